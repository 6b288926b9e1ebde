#pragma once

#include <cstdint>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

struct SwsContext;

namespace capture {

// Screen pictures (BGRX) into an encoder's picture format: 8-bit I420 of
// small pictures through libyuv (BT.601), HD pictures, 10-bit ones and the
// palette format of GIF through libswscale. Converted pictures
// are a third of a screen picture's size, so they are what waits between
// the frame clock and the encoder. One thread converts at a time.
class PictureConverter
{
public:
    PictureConverter(int nWidth, int nHeight, AVPixelFormat nFormat);

    // The YUV colour space pictures of this size are converted into, and
    // tagged with: BT.709 from HD sizes on (1280 wide or 720 high), as
    // players take such pictures; BT.601 below. Limited range either way.
    static AVColorSpace colourSpace(int nWidth, int nHeight);
    ~PictureConverter();
    PictureConverter(const PictureConverter &) = delete;
    PictureConverter &operator=(const PictureConverter &) = delete;

    // A black picture of the format and size, its memory touched now rather
    // than on the frame clock; null when out of memory. av_frame_free it.
    AVFrame *newPicture() const;
    // Into pDst, which may still be held by an encoder (it then gets memory
    // of its own first).
    bool convert(const uint8_t *pBgrx, int nStride, AVFrame *pDst);

private:
    int m_nWidth;
    int m_nHeight;
    AVPixelFormat m_nFormat;
    SwsContext *m_pSws = nullptr;
};

} // namespace capture
