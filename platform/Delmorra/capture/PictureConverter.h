#pragma once

#include <cstdint>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

struct SwsContext;

namespace capture {

// Screen pictures (BGRX) into an encoder's picture format: I420 through
// libyuv, the palette format of GIF through libswscale. Converted pictures
// are a third of a screen picture's size, so they are what waits between
// the frame clock and the encoder. One thread converts at a time.
class PictureConverter
{
public:
    PictureConverter(int nWidth, int nHeight, AVPixelFormat nFormat);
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
