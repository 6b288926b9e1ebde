#pragma once

#include <atomic>

#include "CaptureTypes.h"
#include "CpuBudget.h"

#include <functional>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace capture {

// One video encoder: pictures in its own format (PictureConverter makes them
// from the screen's) in, compressed packets out. Packets carry timestamps in
// 1/fps.
class VideoEncoder
{
public:
    using PacketSink = std::function<bool(AVPacket *pkt)>;

    // Which encoder a recording takes: the graphics card's (VA-API) when
    // asked for, the codec has one here and a render node is there, else
    // the software one; and why, for the log.
    struct Choice
    {
        std::string strEncoder; // e.g. "h264_vaapi", "libx264"
        std::string strRenderNode; // the device, for a hardware encoder
        std::string strWhy;
        bool hardware() const { return !strRenderNode.empty(); }
    };
    static Choice choose(AVCodecID id, bool bWantHardware, const std::string &strRenderNodes);

    // cpus: how many CPUs the process may use (threads and speed are sized
    // from it); a test puts in its own count.
    explicit VideoEncoder(std::function<int()> cpus = [] { return CpuBudget::usableCpus(); });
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
    // The format of the pictures encode() takes (the context's own, or the
    // one uploaded to the graphics card).
    AVPixelFormat pictureFormat() const;
    // The encoder opened, and why it was taken.
    const Choice &choice() const { return m_choice; }
    AVRational timeBase() const { return m_pCtx->time_base; }

    // Encodes one picture of the context's format and size (PictureConverter
    // makes them); bKey forces a key frame that starts a closed group (a new
    // segment file begins there). The picture may be encoded again at a later
    // timestamp (constant frame rate).
    bool encode(AVFrame *pPicture, int64_t nPts, bool bKey, const PacketSink &sink);
    bool flush(const PacketSink &sink);
    // After the flush: the encoder's own memory goes; the context (and what
    // it describes) stays.
    void close();
    // Runs a few throw-away pictures through encoders that are slow on their
    // first ones, so that the frame clock does not pay for it. Call after
    // open and before the first encode, on any one thread. It ends early once
    // bEnd is set: the real pictures are waiting then.
    void warmUp(const std::atomic<bool> &bEnd);

private:
    bool drain(const PacketSink &sink);
    // Sets the context up for the graphics card; false (with the reason)
    // when the device or its picture pool cannot be had.
    bool prepareHardware(AVPixelFormat nSoftware, std::string &strWhy);
    bool prepareEncoder(const VideoSettings &settings, AVCodecID id, bool bGlobalHeader, std::string &strError);
    void configureHardwareQuality(const VideoSettings &settings);
    void logChoice() const;
    void configureQuality(const VideoSettings &settings, AVDictionary **ppOpts);

    std::function<int()> m_cpus;
    const AVCodec *m_pCodec = nullptr;
    AVCodecContext *m_pCtx = nullptr;
    AVDictionary *m_pOpts = nullptr; // between prepare and openCodec
    AVPacket *m_pPacket = nullptr;
    Choice m_choice;
    AVBufferRef *m_pDevice = nullptr; // VA-API device, hardware only
    AVFrame *m_pUpload = nullptr; // the picture on the card, hardware only
    // Timestamps the warm-up pictures took: the real ones come after them.
    int64_t m_nPtsShift = 0;
    // Set after a warm-up: the first real picture must not lean on the
    // throw-away ones.
    bool m_bKeyPending = false;
};

} // namespace capture
