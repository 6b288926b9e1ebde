/*
 * Turns interleaved float samples into encoded packets. prepare() settles codec, rate, format and
 * channels in the codec context, and openCodec() then opens it and builds the converter and the
 * queue around those choices. Each push() converts its samples into the queue, from which
 * encodeFrames() cuts frames of the codec's size and drain() hands the finished packets to the
 * sink. flush() comes last, as the encoder accepts no more sound after it.
 */
#include "AudioEncoder.h"

#include "FormatTable.h"
#include "Utility/Log.h"

#include <algorithm>

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace capture {

namespace {

// Quality levels: 2 low, 3 normal, 4 high, 6 very high; 5 = the bit rate given.
int64_t bitRateFor(const AudioSettings &s, AVCodecID id)
{
    // A given bit rate of 0 or less falls back to 128000.
    if (s.bCbr || s.nQuality == 5)
        return s.nBitRate > 0 ? s.nBitRate : 128000;
    switch (s.nQuality) {
    case 1:
    case 2:
        return 64000;
    case 3:
        return 96000;
    case 4:
        return 128000;
    // Level 6 lands here, and so does every value not listed above.
    default:
        return id == AV_CODEC_ID_AC3 ? 192000 : 160000;
    }
}

// Takes the wanted rate if the codec has it, else 48000, else the first one listed. With 44100 and
// 22050 on offer, a wish for 96000 gives 44100. A codec without a list gets the wanted rate
// unchanged.
int pickRate(const AVCodec *codec, int nWanted)
{
    if (!codec->supported_samplerates)
        return nWanted;
    int nBest = 0;
    for (const int *p = codec->supported_samplerates; *p; ++p) {
        if (*p == nWanted)
            return nWanted;
        if (*p == 48000 || !nBest)
            nBest = *p;
    }
    return nBest;
}

AVSampleFormat pickFormat(const AVCodec *codec)
{
    if (!codec->sample_fmts)
        return AV_SAMPLE_FMT_FLTP;
    static const AVSampleFormat kPreferred[]
        = {AV_SAMPLE_FMT_FLTP, AV_SAMPLE_FMT_FLT, AV_SAMPLE_FMT_S16, AV_SAMPLE_FMT_S16P, AV_SAMPLE_FMT_S32};
    // The order of kPreferred outranks the codec's own: a codec listing S16 before FLT gets FLT,
    // which is closer to the float input. If none of the five is offered, the codec's first format
    // is used.
    for (AVSampleFormat want : kPreferred)
        for (const AVSampleFormat *p = codec->sample_fmts; *p != AV_SAMPLE_FMT_NONE; ++p)
            if (*p == want)
                return want;
    return codec->sample_fmts[0];
}

bool layoutSupported(const AVCodec *codec, const AVChannelLayout &layout)
{
    if (!codec->ch_layouts)
        return true;
    // The list ends with an entry of zero channels.
    for (const AVChannelLayout *p = codec->ch_layouts; p->nb_channels; ++p)
        if (av_channel_layout_compare(p, &layout) == 0)
            return true;
    return false;
}

} // namespace

// Members not yet created are still null and are passed over, so an encoder that got no further
// than prepare() can be destroyed too.
AudioEncoder::~AudioEncoder()
{
    avcodec_free_context(&m_pCtx);
    swr_free(&m_pSwr);
    if (m_pFifo)
        av_audio_fifo_free(m_pFifo);
    av_frame_free(&m_pFrame);
    av_packet_free(&m_pPacket);
}

bool AudioEncoder::open(AVCodecID id, const AudioSettings &s, bool bGlobalHeader, std::string &strError)
{
    return prepare(id, s, bGlobalHeader, strError) && openCodec(strError);
}

bool AudioEncoder::prepare(AVCodecID id, const AudioSettings &s, bool bGlobalHeader, std::string &strError)
{
    const char *szName = FormatTable::audioEncoderName(id);
    const AVCodec *codec = szName ? avcodec_find_encoder_by_name(szName) : nullptr;
    if (!codec) {
        strError = std::string("no encoder ") + (szName ? szName : "?");
        return false;
    }
    m_pCtx = avcodec_alloc_context3(codec);
    m_pCtx->sample_rate = pickRate(codec, s.nSampleRate > 0 ? s.nSampleRate : 48000);
    m_pCtx->sample_fmt = pickFormat(codec);
    av_channel_layout_default(&m_pCtx->ch_layout, s.nChannels > 0 ? s.nChannels : 2);
    // Asking for six channels from a codec that lists only mono and stereo ends in stereo. Callers
    // therefore have to lay out their samples by channels() and rate(), not by what they asked
    // for.
    if (!layoutSupported(codec, m_pCtx->ch_layout)) {
        av_channel_layout_uninit(&m_pCtx->ch_layout);
        av_channel_layout_default(&m_pCtx->ch_layout, 2);
    }
    // One tick is one sample, so at 48000 Hz a timestamp of 48000 is one second.
    m_pCtx->time_base = AVRational{1, m_pCtx->sample_rate};
    const bool bLossless
        = id == AV_CODEC_ID_FLAC || id == AV_CODEC_ID_PCM_S16LE || id == AV_CODEC_ID_PCM_F32LE;
    if (!bLossless)
        m_pCtx->bit_rate = bitRateFor(s, id);
    // Must be set before the codec is opened, because the headers are then put into the context's
    // extradata instead of the stream.
    if (bGlobalHeader)
        m_pCtx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    return true;
}

bool AudioEncoder::openCodec(std::string &strError)
{
    if (!m_pCtx) {
        strError = "no sound encoder prepared";
        return false;
    }
    const int ret = avcodec_open2(m_pCtx, m_pCtx->codec, nullptr);
    if (ret < 0) {
        char msg[128];
        av_strerror(ret, msg, sizeof msg);
        strError = std::string("cannot open ") + m_pCtx->codec->name + ": " + msg;
        return false;
    }
    // Known only once the codec is open. Codecs that take frames of any length, such as PCM,
    // report 0 and get 1024.
    m_nFrameSize = m_pCtx->frame_size > 0 ? m_pCtx->frame_size : 1024;
    AVChannelLayout in;
    av_channel_layout_copy(&in, &m_pCtx->ch_layout);
    // Rate and layout are the same on both sides, so only the sample format changes and no
    // resampling takes place.
    if (swr_alloc_set_opts2(&m_pSwr, &m_pCtx->ch_layout, m_pCtx->sample_fmt, m_pCtx->sample_rate, &in,
            AV_SAMPLE_FMT_FLT, m_pCtx->sample_rate, 0, nullptr)
            < 0
        || swr_init(m_pSwr) < 0) {
        strError = "cannot set up the sample conversion";
        return false;
    }
    av_channel_layout_uninit(&in);
    // Four frames is just the starting capacity; the queue grows when a write needs more.
    m_pFifo = av_audio_fifo_alloc(m_pCtx->sample_fmt, m_pCtx->ch_layout.nb_channels, m_nFrameSize * 4);
    m_pFrame = av_frame_alloc();
    m_pPacket = av_packet_alloc();
    return m_pFifo && m_pFrame && m_pPacket;
}

// nCount is samples per channel: 4800 in stereo means 9600 floats. A push need not produce a
// packet. With frames of 1024, pushes of 480 leave 480, then 960 waiting, and the third makes
// 1440: one frame goes out and 416 stay.
bool AudioEncoder::push(const float *pSamples, int nCount, const PacketSink &sink)
{
    if (nCount <= 0)
        return true;
    uint8_t **converted = nullptr;
    if (av_samples_alloc_array_and_samples(&converted, nullptr, channels(), nCount, m_pCtx->sample_fmt, 0)
        < 0)
        return false;
    const uint8_t *in = reinterpret_cast<const uint8_t *>(pSamples);
    const int nOut = swr_convert(m_pSwr, converted, nCount, &in, nCount);
    if (nOut > 0)
        av_audio_fifo_write(m_pFifo, reinterpret_cast<void **>(converted), nOut);
    // The planes share one block, held by the first pointer, so it is freed before the pointer
    // array.
    av_freep(&converted[0]);
    av_freep(&converted);
    return encodeFrames(false, sink);
}

bool AudioEncoder::encodeFrames(bool bFinal, const PacketSink &sink)
{
    const bool bVariable = m_pCtx->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE;
    const bool bSmallLast = m_pCtx->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME;
    while (av_audio_fifo_size(m_pFifo) >= m_nFrameSize || (bFinal && av_audio_fifo_size(m_pFifo) > 0)) {
        const int nAvail = av_audio_fifo_size(m_pFifo);
        int nTake = std::min(nAvail, m_nFrameSize);
        // With frames of 1024 and 300 samples left at the end, a codec that accepts a short frame
        // gets 300; any other gets 1024, of which 724 are silence.
        int nSize = (nTake < m_nFrameSize && !bVariable && !bSmallLast) ? m_nFrameSize : nTake;
        // The encoder may still hold the last frame's buffer, so each round lets go of it and
        // allocates another. The fields set below determine its size.
        av_frame_unref(m_pFrame);
        m_pFrame->nb_samples = nSize;
        m_pFrame->format = m_pCtx->sample_fmt;
        m_pFrame->sample_rate = m_pCtx->sample_rate;
        av_channel_layout_copy(&m_pFrame->ch_layout, &m_pCtx->ch_layout);
        if (av_frame_get_buffer(m_pFrame, 0) < 0)
            return false;
        // Silence first, sound second: the read overwrites the front and leaves the tail silent.
        if (nSize > nTake)
            av_samples_set_silence(m_pFrame->extended_data, 0, nSize, channels(), m_pCtx->sample_fmt);
        av_audio_fifo_read(m_pFifo, reinterpret_cast<void **>(m_pFrame->extended_data), nTake);
        m_pFrame->pts = m_nPts;
        // Counts real samples only, so padding never enters the timestamps.
        m_nPts += nTake;
        if (avcodec_send_frame(m_pCtx, m_pFrame) < 0)
            return false;
        // Emptying the encoder after each frame is what keeps the next send from being refused
        // with EAGAIN.
        if (!drain(sink))
            return false;
    }
    return true;
}

bool AudioEncoder::flush(const PacketSink &sink)
{
    if (!encodeFrames(true, sink))
        return false;
    // A null frame tells the encoder that the sound has ended, so it releases what it was holding
    // back.
    if (avcodec_send_frame(m_pCtx, nullptr) < 0)
        return false;
    return drain(sink);
}

bool AudioEncoder::drain(const PacketSink &sink)
{
    for (;;) {
        const int ret = avcodec_receive_packet(m_pCtx, m_pPacket);
        // EAGAIN means it wants more sound, EOF that it is fully drained; neither is an error.
        if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF)
            return true;
        if (ret < 0)
            return false;
        // The sink gets a packet of its own and has to free it; m_pPacket is reused for the next
        // one.
        AVPacket *pkt = av_packet_clone(m_pPacket);
        av_packet_unref(m_pPacket);
        if (!sink(pkt))
            return false;
    }
}

} // namespace capture
