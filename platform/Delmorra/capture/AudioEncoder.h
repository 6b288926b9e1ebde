#pragma once

#include "CaptureTypes.h"

#include <functional>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
}

struct AVAudioFifo;
struct SwrContext;

namespace capture {

// One sound encoder: interleaved float samples in, packets out, timestamps
// in samples (1/rate) counted from the first sample.
class AudioEncoder
{
public:
    using PacketSink = std::function<bool(AVPacket *pkt)>;

    AudioEncoder() = default;
    ~AudioEncoder();
    AudioEncoder(const AudioEncoder &) = delete;
    AudioEncoder &operator=(const AudioEncoder &) = delete;

    // nRate / nChannels: asked for; the encoder may settle on others
    // (rate() and channels() tell).
    bool open(AVCodecID id, const AudioSettings &settings, bool bGlobalHeader, std::string &strError);
    // open() in two steps: prepare() settles the codec, rate and channels
    // (quick); openCodec() opens the encoder, which takes a while and can be
    // left to a thread of its own. Nothing is pushed before it returns true.
    bool prepare(AVCodecID id, const AudioSettings &settings, bool bGlobalHeader, std::string &strError);
    bool openCodec(std::string &strError);
    AVCodecContext *context() const { return m_pCtx; }
    int rate() const { return m_pCtx->sample_rate; }
    int channels() const { return m_pCtx->ch_layout.nb_channels; }

    bool push(const float *pSamples, int nCount, const PacketSink &sink);
    // Encodes what is left (padded to a whole frame where the codec needs it)
    // and drains the encoder.
    bool flush(const PacketSink &sink);

private:
    bool encodeFrames(bool bFinal, const PacketSink &sink);
    bool drain(const PacketSink &sink);

    AVCodecContext *m_pCtx = nullptr;
    SwrContext *m_pSwr = nullptr;
    AVAudioFifo *m_pFifo = nullptr;
    AVFrame *m_pFrame = nullptr;
    AVPacket *m_pPacket = nullptr;
    int m_nFrameSize = 1024;
    int64_t m_nPts = 0;
};

} // namespace capture
