/*
 * Composites the watermark's premultiplied pixels onto the frame in place, row by row, over the
 * overlap of the two rectangles.
 */
#include "WatermarkBlend.h"

#include <algorithm>

namespace capture {

void blendWatermark(uint8_t *pFrame, int nStride, int nWidth, int nHeight, const WatermarkPicture &mark)
{
    if (!pFrame || mark.nWidth <= 0 || mark.nHeight <= 0
        || mark.vecPixels.size() < size_t(mark.nWidth) * size_t(mark.nHeight) * 4)
        return;
    // A mark 50 wide at x = -10 gives x0 = 0 and x1 = 40, and each source row starts at its pixel
    // 10.
    const int x0 = std::max(0, mark.x), y0 = std::max(0, mark.y);
    const int x1 = std::min(nWidth, mark.x + mark.nWidth), y1 = std::min(nHeight, mark.y + mark.nHeight);
    for (int y = y0; y < y1; ++y) {
        const uint8_t *s = mark.vecPixels.data() + (size_t(y - mark.y) * mark.nWidth + (x0 - mark.x)) * 4;
        uint8_t *d = pFrame + size_t(y) * nStride + size_t(x0) * 4;
        for (int x = x0; x < x1; ++x, s += 4, d += 4) {
            const unsigned a = s[3];
            if (a == 0)
                continue;
            const unsigned keep = 255 - a;
            // Premultiplied "over": the source plus what of the frame shows
            // through, with a rounding division by 255.
            for (int c = 0; c < 3; ++c) {
                // Frame value 200 under alpha 128: t = 200 * 127 + 128 = 25528, and (25528 + 99)
                // >> 8 = 100.
                const unsigned t = d[c] * keep + 128;
                d[c] = uint8_t(std::min(255u, s[c] + ((t + (t >> 8)) >> 8)));
            }
        }
    }
}

} // namespace capture
