/*
 * Converts BGRX pictures to the encoder's format by one of two routes, settled in the constructor.
 * I420 below HD size gets no swscale context, and convert() goes to libyuv when m_pSws is null.
 * newPicture() allocates frames that convert() can then fill again and again.
 */
#include "PictureConverter.h"

#include <cstring>
#include <libyuv.h>

extern "C" {
#include <libswscale/swscale.h>
}

namespace capture {

PictureConverter::PictureConverter(int nWidth, int nHeight, AVPixelFormat nFormat)
    : m_nWidth(nWidth)
    , m_nHeight(nHeight)
    , m_nFormat(nFormat)
{
    const bool bHd = colourSpace(nWidth, nHeight) == AVCOL_SPC_BT709;
    if (nFormat == AV_PIX_FMT_YUV420P && !bHd)
        return; // libyuv: BT.601, limited range
    m_pSws = sws_getContext(
        nWidth, nHeight, AV_PIX_FMT_BGR0, nWidth, nHeight, nFormat, SWS_POINT, nullptr, nullptr, nullptr);
    // RGB8 output stays RGB, so it needs no YUV matrix. The 1 and 0 mean full-range source and
    // limited-range result; 1 << 16 is 1.0 in fixed point, leaving contrast and saturation
    // unchanged.
    if (m_pSws && nFormat != AV_PIX_FMT_RGB8) {
        // Full-range RGB into limited-range YUV of the colour space the
        // encoder tags the pictures with.
        const int *pMatrix = sws_getCoefficients(bHd ? SWS_CS_ITU709 : SWS_CS_ITU601);
        sws_setColorspaceDetails(m_pSws, pMatrix, 1, pMatrix, 0, 0, 1 << 16, 1 << 16);
    }
}

AVColorSpace PictureConverter::colourSpace(int nWidth, int nHeight)
{
    // Either side is enough: 720x1280 counts as HD through its height, 1279x719 does not.
    return nWidth >= 1280 || nHeight >= 720 ? AVCOL_SPC_BT709 : AVCOL_SPC_SMPTE170M;
}

PictureConverter::~PictureConverter()
{
    sws_freeContext(m_pSws);
}

AVFrame *PictureConverter::newPicture() const
{
    AVFrame *pFrame = av_frame_alloc();
    if (!pFrame)
        return nullptr;
    pFrame->format = m_nFormat;
    pFrame->width = m_nWidth;
    pFrame->height = m_nHeight;
    if (av_frame_get_buffer(pFrame, 0) < 0) {
        av_frame_free(&pFrame);
        return nullptr;
    }
    if (m_nFormat == AV_PIX_FMT_YUV420P) {
        // Limited-range black is 16 in luma and 128 in both chroma planes. Chroma rows round up,
        // so a height of 5 has 3.
        for (int p = 0; p < 3; ++p)
            memset(pFrame->data[p], p == 0 ? 16 : 128,
                size_t(pFrame->linesize[p]) * (p == 0 ? m_nHeight : (m_nHeight + 1) / 2));
    } else {
        for (int p = 0; p < AV_NUM_DATA_POINTERS && pFrame->buf[p]; ++p)
            memset(pFrame->buf[p]->data, 0, pFrame->buf[p]->size);
    }
    return pFrame;
}

bool PictureConverter::convert(const uint8_t *pBgrx, int nStride, AVFrame *pDst)
{
    if (av_frame_make_writable(pDst) < 0)
        return false;
    if (m_pSws) {
        const uint8_t *src[1] = {pBgrx};
        const int srcStride[1] = {nStride};
        return sws_scale(m_pSws, src, srcStride, 0, m_nHeight, pDst->data, pDst->linesize) > 0;
    }
    // libyuv names ARGB by its little-endian word, which in memory is B, G, R, A, the same order
    // as BGRX.
    return libyuv::ARGBToI420(pBgrx, nStride, pDst->data[0], pDst->linesize[0], pDst->data[1],
               pDst->linesize[1], pDst->data[2], pDst->linesize[2], m_nWidth, m_nHeight)
        == 0;
}

} // namespace capture
