#pragma once

#include "CaptureTypes.h"

#include <functional>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
}

struct SwsContext;

namespace capture {

// One video encoder: BGRX screen pictures in, compressed packets out.
// Conversion to I420 goes through libyuv; the palette formats (GIF) through
// libswscale. Packets carry timestamps in 1/fps.
class VideoEncoder
{
public:
    using PacketSink = std::function<bool(AVPacket *pkt)>;

    VideoEncoder() = default;
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder &) = delete;
    VideoEncoder &operator=(const VideoEncoder &) = delete;

    bool open(const VideoSettings &settings, AVCodecID id, bool bGlobalHeader, std::string &strError);
    // open() in two steps: prepare() finds the encoder and sets up its
    // context (quick); openCodec() opens it (a large picture takes a tenth
    // of a second and more), after which encoding can begin.
    bool prepare(const VideoSettings &settings, AVCodecID id, bool bGlobalHeader, std::string &strError);
    bool openCodec(std::string &strError);
    AVCodecContext *context() const { return m_pCtx; }
    AVRational timeBase() const { return m_pCtx->time_base; }

    // Encodes one picture; bKey forces a key frame that starts a closed group
    // (a new segment file begins there).
    bool encode(const uint8_t *pBgrx, int nStride, int64_t nPts, bool bKey, const PacketSink &sink);
    // Encodes the last picture again at nPts (constant frame rate).
    bool repeat(int64_t nPts, const PacketSink &sink);
    bool flush(const PacketSink &sink);
    // Runs a few throw-away pictures through encoders that are slow on their
    // first ones, so that the frame clock does not pay for it. Call after
    // open and before the first encode, on any one thread.
    void warmUp();

private:
    bool drain(const PacketSink &sink);
    void configureQuality(const VideoSettings &settings, AVDictionary **ppOpts);

    const AVCodec *m_pCodec = nullptr;
    AVCodecContext *m_pCtx = nullptr;
    AVDictionary *m_pOpts = nullptr; // between prepare and openCodec
    AVFrame *m_pFrame = nullptr;
    AVPacket *m_pPacket = nullptr;
    SwsContext *m_pSws = nullptr;
    // Set after a warm-up: the first real picture must not lean on the
    // throw-away ones.
    bool m_bKeyPending = false;
};

} // namespace capture
