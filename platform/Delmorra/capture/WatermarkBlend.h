#pragma once

#include "CaptureTypes.h"

#include <cstdint>

namespace capture {

// Blends the watermark over a BGRX frame of nWidth x nHeight (nStride bytes
// a line); the part of the picture outside the frame is left out.
void blendWatermark(uint8_t *pFrame, int nStride, int nWidth, int nHeight, const WatermarkPicture &mark);

} // namespace capture
