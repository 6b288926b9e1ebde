#pragma once

#include "CaptureTypes.h"

#include <string>

namespace capture {

// Still pictures of the screen: grabs an area (with the pointer when asked)
// and writes it as PNG (0), JPEG (1), BMP (2), GIF (3) or TIFF (4); the hidden
// windows are taken out as in a recording.
class SnapshotWriter
{
public:
    static bool write(int x, int y, int nWidth, int nHeight, bool bCursor, int nImageFormat,
        const std::string &strPath, std::string &strError, const HiddenWindowsFn &fnHidden = {});
    // Encodes a BGRX picture into a new file: where the name is taken (by
    // a link too) nothing is written and false is returned.
    static bool encode(const unsigned char *pBgrx, int nStride, int nWidth, int nHeight, int nImageFormat,
        const std::string &strPath, std::string &strError);
};

} // namespace capture
