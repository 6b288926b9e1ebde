/*
 * Turns the payloads of one stream into libavcodec frames. open builds the context, frame and
 * packet for a codec, and decode reuses them for each payload, handing frames to the caller's
 * function. decode returns false until open has succeeded.
 */
#include "MirrorDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

#include <cstring>

namespace delmorra {

MirrorDecoder::~MirrorDecoder()
{
    close();
}

void MirrorDecoder::close()
{
    // Each call also nulls its pointer, so closing twice is harmless and isOpen turns false.
    avcodec_free_context(&m_pContext);
    av_frame_free(&m_pFrame);
    av_packet_free(&m_pPacket);
}

bool MirrorDecoder::open(const mirrorwire::StreamInfo &info)
{
    close();
    AVCodecID codecId = AV_CODEC_ID_NONE;
    switch (info.codec) {
    case mirrorwire::CodecH264:
        codecId = AV_CODEC_ID_H264;
        break;
    case mirrorwire::CodecAac:
        codecId = AV_CODEC_ID_AAC;
        break;
    case mirrorwire::CodecPcm16:
        codecId = AV_CODEC_ID_PCM_S16LE;
        break;
    default:
        return false;
    }
    const AVCodec *pCodec = avcodec_find_decoder(codecId);
    if (!pCodec)
        return false;
    m_pContext = avcodec_alloc_context3(pCodec);
    m_pFrame = av_frame_alloc();
    m_pPacket = av_packet_alloc();
    if (!m_pContext || !m_pFrame || !m_pPacket) {
        close();
        return false;
    }
    if (info.codec == mirrorwire::CodecH264) {
        m_pContext->max_pixels = mirrorwire::kMaxPixels;
        m_pContext->flags |= AV_CODEC_FLAG_LOW_DELAY;
        // Frame threading would hold pictures back, one per extra thread.
        m_pContext->thread_count = 1;
    } else {
        // Raw PCM carries no header, so rate and channel count must be set before opening.
        m_pContext->sample_rate = int(info.first);
        av_channel_layout_default(&m_pContext->ch_layout, int(info.second));
    }
    if (avcodec_open2(m_pContext, pCodec, nullptr) < 0) {
        close();
        return false;
    }
    return true;
}

bool MirrorDecoder::decode(const std::uint8_t *pData, std::size_t nSize, std::int64_t nTimeUs,
    const std::function<void(const AVFrame *)> &fnFrame)
{
    if (!m_pContext)
        return false;
    av_packet_unref(m_pPacket);
    // The copy gives the decoder the zeroed padding that it may read past the payload's end.
    if (av_new_packet(m_pPacket, int(nSize)) < 0)
        return false;
    std::memcpy(m_pPacket->data, pData, nSize);
    m_pPacket->pts = nTimeUs;
    const int nSent = avcodec_send_packet(m_pContext, m_pPacket);
    if (nSent < 0 && nSent != AVERROR(EAGAIN))
        return false;
    for (;;) {
        const int nReceived = avcodec_receive_frame(m_pContext, m_pFrame);
        // EAGAIN means more input is needed; a packet that yields no frame still succeeds.
        if (nReceived == AVERROR(EAGAIN) || nReceived == AVERROR_EOF)
            return true;
        if (nReceived < 0)
            return false;
        fnFrame(m_pFrame);
        // The frame is emptied here, so fnFrame must take its own reference to keep it.
        av_frame_unref(m_pFrame);
    }
}

} // namespace delmorra
