#include "PictureConverter.h"

#include <algorithm>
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
    if (nFormat != AV_PIX_FMT_YUV420P)
        m_pSws = sws_getContext(
            nWidth, nHeight, AV_PIX_FMT_BGR0, nWidth, nHeight, nFormat, SWS_POINT, nullptr, nullptr, nullptr);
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
    return libyuv::ARGBToI420(pBgrx, nStride, pDst->data[0], pDst->linesize[0], pDst->data[1], pDst->linesize[1],
               pDst->data[2], pDst->linesize[2], m_nWidth, m_nHeight)
        == 0;
}

bool PictureConverter::convertRects(
    const uint8_t *pBgrx, int nStride, const std::vector<AreaRect> &vecRects, AVFrame *pDst)
{
    if (m_pSws)
        return false;
    for (const AreaRect &r : vecRects) {
        const int x = r.x & ~1, y = r.y & ~1;
        const int w = std::min(m_nWidth, r.x + r.nWidth) - x, h = std::min(m_nHeight, r.y + r.nHeight) - y;
        if (w <= 0 || h <= 0)
            continue;
        uint8_t *pY = pDst->data[0] + size_t(y) * pDst->linesize[0] + x;
        uint8_t *pU = pDst->data[1] + size_t(y / 2) * pDst->linesize[1] + x / 2;
        uint8_t *pV = pDst->data[2] + size_t(y / 2) * pDst->linesize[2] + x / 2;
        if (libyuv::ARGBToI420(pBgrx + size_t(y) * nStride + size_t(x) * 4, nStride, pY, pDst->linesize[0], pU,
                pDst->linesize[1], pV, pDst->linesize[2], w, h)
            != 0)
            return false;
    }
    return true;
}

bool PictureConverter::copy(const AVFrame *pSrc, AVFrame *pDst)
{
    return av_frame_make_writable(pDst) >= 0 && av_frame_copy(pDst, pSrc) >= 0;
}

} // namespace capture
