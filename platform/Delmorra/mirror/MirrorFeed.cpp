#include "MirrorFeed.h"

#include "EngineLog.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>

namespace delmorra {

namespace {

constexpr int kChannels = 2;
// The phone's sound comes in packets: a recording starts taking it once
// this much is waiting, so that a late packet is not a gap.
constexpr int kPrimeFrames = MirrorFeed::kRate / 10;
// More than this waiting (the phone's clock runs fast, or a burst came
// after a stall) and the oldest is dropped down to the priming amount, so
// the sound stays with the picture.
constexpr int kMaxFrames = MirrorFeed::kRate / 2;
// Bytes the scaler may write after a picture's last pixel.
constexpr std::size_t kScalerSlack = 256;

std::mutex s_liveMutex;
std::shared_ptr<MirrorFeed> s_pLive;

} // namespace

MirrorFeed::~MirrorFeed()
{
    av_frame_free(&m_pPicture);
    sws_freeContext(m_pSws);
    swr_free(&m_pSwr);
}

std::shared_ptr<MirrorFeed> MirrorFeed::live()
{
    std::lock_guard<std::mutex> lock(s_liveMutex);
    return s_pLive;
}

void MirrorFeed::setLive(const std::shared_ptr<MirrorFeed> &pFeed)
{
    std::lock_guard<std::mutex> lock(s_liveMutex);
    s_pLive = pFeed;
}

void MirrorFeed::clearLive(const MirrorFeed *pFeed)
{
    std::lock_guard<std::mutex> lock(s_liveMutex);
    if (s_pLive.get() == pFeed)
        s_pLive.reset();
}

void MirrorFeed::putPicture(const AVFrame *pFrame)
{
    std::lock_guard<std::mutex> lock(m_pictureMutex);
    if (!m_pPicture)
        m_pPicture = av_frame_alloc();
    av_frame_unref(m_pPicture);
    if (av_frame_ref(m_pPicture, pFrame) == 0)
        ++m_nSerial;
}

void MirrorFeed::paint(std::uint8_t *pBgrx, int nStride, int nWidth, int nHeight)
{
    std::lock_guard<std::mutex> lock(m_pictureMutex);
    const bool bSame = m_nPaintedSerial == m_nSerial && m_nPaintedWidth == nWidth && m_nPaintedHeight == nHeight;
    if (!bSame) {
        // The scaler's vector code writes whole blocks of pixels: a row
        // whose width is not a multiple of its block runs past its end, and
        // the last row past the buffer's. Room after it takes that.
        m_painted.assign(std::size_t(nWidth) * nHeight * 4 + kScalerSlack, 0);
        m_nPaintedSerial = m_nSerial;
        m_nPaintedWidth = nWidth;
        m_nPaintedHeight = nHeight;
        const AVFrame *p = m_pPicture;
        if (p && p->width > 0 && p->height > 0) {
            // The largest even rectangle of the picture's proportions.
            int nW = nWidth;
            int nH = int(std::int64_t(nWidth) * p->height / p->width);
            if (nH > nHeight) {
                nH = nHeight;
                nW = int(std::int64_t(nHeight) * p->width / p->height);
            }
            nW = std::max(2, std::min(nWidth, nW) & ~1);
            nH = std::max(2, std::min(nHeight, nH) & ~1);
            m_pSws = sws_getCachedContext(m_pSws, p->width, p->height, AVPixelFormat(p->format), nW, nH,
                AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
            if (m_pSws) {
                const int nX = (nWidth - nW) / 2;
                const int nY = (nHeight - nH) / 2;
                std::uint8_t *pDst[4] = {m_painted.data() + (std::size_t(nY) * nWidth + nX) * 4, nullptr, nullptr,
                    nullptr};
                int nDstStride[4] = {nWidth * 4, 0, 0, 0};
                sws_scale(m_pSws, p->data, p->linesize, 0, p->height, pDst, nDstStride);
            }
        }
    }
    for (int nRow = 0; nRow < nHeight; ++nRow)
        std::memcpy(pBgrx + std::size_t(nRow) * nStride, m_painted.data() + std::size_t(nRow) * nWidth * 4,
            std::size_t(nWidth) * 4);
}

void MirrorFeed::listen(bool bOn)
{
    m_nListeners.fetch_add(bOn ? 1 : -1);
    if (m_nListeners.load() <= 0) {
        std::lock_guard<std::mutex> lock(m_soundMutex);
        m_sound.clear();
        m_bPrimed = false;
    }
}

void MirrorFeed::putSound(const AVFrame *pFrame)
{
    if (m_nListeners.load() <= 0 || pFrame->nb_samples <= 0)
        return;
    if (!m_pSwr || pFrame->sample_rate != m_nInRate || pFrame->format != m_nInFormat
        || pFrame->ch_layout.nb_channels != m_nInChannels) {
        swr_free(&m_pSwr);
        AVChannelLayout outLayout;
        av_channel_layout_default(&outLayout, kChannels);
        if (swr_alloc_set_opts2(&m_pSwr, &outLayout, AV_SAMPLE_FMT_FLT, kRate,
                const_cast<AVChannelLayout *>(&pFrame->ch_layout), AVSampleFormat(pFrame->format),
                pFrame->sample_rate, 0, nullptr)
                < 0
            || swr_init(m_pSwr) < 0) {
            swr_free(&m_pSwr);
            m_nInFormat = -1;
            return;
        }
        m_nInRate = pFrame->sample_rate;
        m_nInFormat = pFrame->format;
        m_nInChannels = pFrame->ch_layout.nb_channels;
    }
    const int nOut = swr_get_out_samples(m_pSwr, pFrame->nb_samples);
    if (nOut <= 0)
        return;
    m_converted.resize(std::size_t(nOut) * kChannels);
    std::uint8_t *pOut = reinterpret_cast<std::uint8_t *>(m_converted.data());
    const int nConverted = swr_convert(
        m_pSwr, &pOut, nOut, const_cast<const std::uint8_t **>(pFrame->extended_data), pFrame->nb_samples);
    if (nConverted <= 0)
        return;
    std::lock_guard<std::mutex> lock(m_soundMutex);
    m_sound.insert(m_sound.end(), m_converted.begin(), m_converted.begin() + std::size_t(nConverted) * kChannels);
    const std::size_t nMax = std::size_t(kMaxFrames) * kChannels;
    if (m_sound.size() > nMax)
        m_sound.erase(m_sound.begin(), m_sound.end() - std::ptrdiff_t(kPrimeFrames) * kChannels);
}

void MirrorFeed::readSound(float *pSamples, int nFrames)
{
    const std::size_t nWanted = std::size_t(std::max(0, nFrames)) * kChannels;
    std::size_t nTaken = 0;
    {
        std::lock_guard<std::mutex> lock(m_soundMutex);
        if (!m_bPrimed && m_sound.size() >= std::size_t(kPrimeFrames) * kChannels)
            m_bPrimed = true;
        if (m_bPrimed) {
            nTaken = std::min(nWanted, m_sound.size());
            std::copy(m_sound.begin(), m_sound.begin() + std::ptrdiff_t(nTaken), pSamples);
            m_sound.erase(m_sound.begin(), m_sound.begin() + std::ptrdiff_t(nTaken));
            // Ran dry: wait for a cushion again before taking more.
            if (nTaken < nWanted)
                m_bPrimed = false;
        }
    }
    std::fill(pSamples + nTaken, pSamples + nWanted, 0.0f);
}

} // namespace delmorra
