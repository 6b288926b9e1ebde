/*
 * Plays the sound of a file through PulseAudio on a thread of its own, which the constructor
 * starts. The thread opens the file and the output stream, reports the outcome, then waits for
 * Play before it decodes, converts and writes one frame after another. Play, Pause and Release
 * only change flags under the mutex, which the thread looks at between frames. Reports to the
 * callback go through a separate queue, and Release ends both the thread and the queue before the
 * object deletes itself.
 */
#include "SoundFilePlayer.h"

#include "EngineLog.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}
#include <pulse/error.h>
#include <pulse/simple.h>

#include <chrono>
#include <memory>
#include <vector>

namespace delmorra {

namespace {

constexpr int kOutChannels = 2;
// What the server keeps queued: short, so that the sound starts soon after
// Play and a release never waits long inside a write.
constexpr int kBufferMs = 100;

// One open sound file with its decoder and the converter to 16-bit stereo.
struct Decoding
{
    AVFormatContext *pFormat = nullptr;
    AVCodecContext *pCodec = nullptr;
    SwrContext *pSwr = nullptr;
    AVPacket *pPacket = av_packet_alloc();
    AVFrame *pFrame = av_frame_alloc();
    int nStream = -1;
    int nRate = 0;

    // Also runs after an open() that stopped halfway: these functions accept null pointers, so
    // whatever was not reached is skipped.
    ~Decoding()
    {
        swr_free(&pSwr);
        avcodec_free_context(&pCodec);
        avformat_close_input(&pFormat);
        av_packet_free(&pPacket);
        av_frame_free(&pFrame);
    }

    bool open(const std::string &strPath)
    {
        if (avformat_open_input(&pFormat, strPath.c_str(), nullptr, nullptr) < 0)
            return false;
        if (avformat_find_stream_info(pFormat, nullptr) < 0)
            return false;
        const AVCodec *pDecoder = nullptr;
        nStream = av_find_best_stream(pFormat, AVMEDIA_TYPE_AUDIO, -1, -1, &pDecoder, 0);
        if (nStream < 0 || !pDecoder)
            return false;
        pCodec = avcodec_alloc_context3(pDecoder);
        if (!pCodec || avcodec_parameters_to_context(pCodec, pFormat->streams[nStream]->codecpar) < 0)
            return false;
        // The rate must be above zero because run() later divides by it to get the position.
        if (avcodec_open2(pCodec, pDecoder, nullptr) < 0 || pCodec->sample_rate <= 0
            || pCodec->sample_rate > 384000)
            return false;
        nRate = pCodec->sample_rate;
        AVChannelLayout outLayout = AV_CHANNEL_LAYOUT_STEREO;
        // A decoder that does not tell its channel count is taken as mono, since the converter
        // needs a layout to start from.
        if (pCodec->ch_layout.nb_channels <= 0)
            av_channel_layout_default(&pCodec->ch_layout, 1);
        // The rate is the same on both sides, so only the sample format and the channels are
        // converted here.
        if (swr_alloc_set_opts2(&pSwr, &outLayout, AV_SAMPLE_FMT_S16, nRate, &pCodec->ch_layout,
                pCodec->sample_fmt, nRate, 0, nullptr)
                < 0
            || swr_init(pSwr) < 0)
            return false;
        return true;
    }

    // The samples of the next frames as 16-bit stereo into out; false at the
    // end of the file (out then holds what the converter still had).
    bool next(std::vector<int16_t> &out, bool &bBroken)
    {
        out.clear();
        for (;;) {
            const int nReceived = avcodec_receive_frame(pCodec, pFrame);
            if (nReceived == 0) {
                convert(pFrame->extended_data, pFrame->nb_samples, out);
                av_frame_unref(pFrame);
                return true;
            }
            if (nReceived == AVERROR_EOF) {
                convert(nullptr, 0, out);
                return false;
            }
            // EAGAIN is not a failure: the decoder wants another packet before it can give a
            // frame.
            if (nReceived != AVERROR(EAGAIN)) {
                bBroken = true;
                return false;
            }
            const int nRead = av_read_frame(pFormat, pPacket);
            if (nRead == AVERROR_EOF) {
                // The null packet puts the decoder into draining, so the loop goes on collecting
                // the frames it still holds until it answers AVERROR_EOF.
                avcodec_send_packet(pCodec, nullptr);
                continue;
            }
            if (nRead < 0) {
                bBroken = true;
                return false;
            }
            if (pPacket->stream_index == nStream)
                avcodec_send_packet(pCodec, pPacket); // a damaged packet is skipped
            // The decoder keeps its own reference to what it needs, so the packet is released here
            // whether it was sent or belonged to another stream.
            av_packet_unref(pPacket);
        }
    }

    // Sizes out for the most the converter may return, then cuts it to what came. With room for
    // 1200 samples and 1152 converted, out shrinks from 2400 to 2304 values. A null input fetches
    // the converter's remainder; a failed conversion leaves out empty.
    void convert(uint8_t **ppInput, int nSamples, std::vector<int16_t> &out)
    {
        const int nMax = swr_get_out_samples(pSwr, nSamples);
        if (nMax <= 0)
            return;
        out.resize(size_t(nMax) * kOutChannels);
        auto *pOut = reinterpret_cast<uint8_t *>(out.data());
        const int nDone = swr_convert(pSwr, &pOut, nMax, const_cast<const uint8_t **>(ppInput), nSamples);
        out.resize(size_t(nDone > 0 ? nDone : 0) * kOutChannels);
    }
};

ScHResult streamError(int nPulseError)
{
    switch (nPulseError) {
    case PA_ERR_NOENTITY:
        return kHrAudioDeviceInvalidated;
    case PA_ERR_CONNECTIONREFUSED:
    case PA_ERR_CONNECTIONTERMINATED:
        return kHrNotFound;
    case PA_ERR_BUSY:
        return kHrAudioExclusiveUse;
    default:
        return kHrFail;
    }
}

} // namespace

SoundFilePlayer::SoundFilePlayer(CVLCPlayerCallback *callback, const std::string &strPath, const std::string &strSink)
    : m_pCallback(callback)
    , m_strPath(strPath)
    , m_strSink(strSink)
{
    // Started in the body, when all members are already constructed, because the thread uses them
    // at once.
    m_thread = std::thread([this] { run(); });
}

SoundFilePlayer::~SoundFilePlayer() = default;

// The last call on the object, which must come from the heap. It must not run on the player's own
// thread, which cannot join itself. The queue is stopped after the join, when nothing can post to
// it any more.
void SoundFilePlayer::Release()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    m_callbacks.stop();
    delete this;
}

void SoundFilePlayer::report(const std::function<void(CVLCPlayerCallback *)> &call)
{
    CVLCPlayerCallback *pCallback = m_pCallback;
    // The pointer and the call are captured by value, so the queued function does not touch the
    // player.
    if (pCallback)
        m_callbacks.post([pCallback, call] { call(pCallback); });
}

bool SoundFilePlayer::waitPlaying()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Returns at once while playing; a stop also ends the wait, and wins over playing in the
    // result.
    m_wake.wait(lock, [this] { return m_bPlaying || m_bStopping; });
    return !m_bStopping;
}

bool SoundFilePlayer::waitForRoom(pa_simple *pStream)
{
    // The server may take far more than asked before a write blocks; what
    // is queued is kept short here so that a release is never held up by it.
    for (;;) {
        int nError = 0;
        const pa_usec_t nQueued = pa_simple_get_latency(pStream, &nError);
        // When the latency cannot be read, writing goes ahead, and a broken stream then shows up
        // as a failed write. Otherwise less than 100 ms must be queued.
        if (nQueued == pa_usec_t(-1) || nQueued < pa_usec_t(kBufferMs) * 1000)
            return true;
        std::unique_lock<std::mutex> lock(m_mutex);
        // Waits on the condition instead of sleeping, so that Release cuts the pause short.
        if (m_wake.wait_for(lock, std::chrono::milliseconds(10), [this] { return m_bStopping; }))
            return false;
    }
}

void SoundFilePlayer::run()
{
    Decoding decoding;
    if (!decoding.pPacket || !decoding.pFrame || !decoding.open(m_strPath)) {
        engineLog("SoundFilePlayer: cannot open \"%s\"", m_strPath.c_str());
        report([](CVLCPlayerCallback *p) { p->OnFileOpen(kHrPlayerOpenFailed); });
        return;
    }
    pa_sample_spec sampleFormat{PA_SAMPLE_S16LE, uint32_t(decoding.nRate), kOutChannels};
    pa_buffer_attr attr;
    attr.maxlength = uint32_t(-1);
    // For 48000 Hz, 100 ms of 16-bit stereo is 4800 frames of 4 bytes, so 19200 bytes. The fields
    // set to -1 leave the choice to the server.
    attr.tlength = uint32_t(pa_usec_to_bytes(kBufferMs * 1000, &sampleFormat));
    attr.prebuf = uint32_t(-1);
    attr.minreq = uint32_t(-1);
    attr.fragsize = uint32_t(-1);
    int nError = 0;
    pa_simple *pStream = pa_simple_new(nullptr, "Delmorra", PA_STREAM_PLAYBACK,
        m_strSink.empty() ? nullptr : m_strSink.c_str(), "Preview", &sampleFormat, nullptr, &attr, &nError);
    // The file counts as open only once the output stream exists too, so a missing device is
    // reported through OnFileOpen.
    if (!pStream) {
        const ScHResult hr = streamError(nError);
        engineLog("SoundFilePlayer: no output stream on \"%s\": %s", m_strSink.c_str(), pa_strerror(nError));
        report([hr](CVLCPlayerCallback *p) { p->OnFileOpen(hr); });
        return;
    }
    report([](CVLCPlayerCallback *p) { p->OnFileOpen(kHrOk); });
    std::vector<int16_t> samples;
    std::uint64_t nFrames = 0;
    bool bBroken = false;
    bool bMore = true;
    // The order matters: after a long pause the queue is measured anew, just before the next frame
    // is decoded.
    while (bMore && waitPlaying() && waitForRoom(pStream)) {
        bMore = decoding.next(samples, bBroken);
        // The last call of next() can return false and still deliver samples, so they are written
        // before bMore ends the loop. The size is in bytes, two per value.
        if (!samples.empty() && pa_simple_write(pStream, samples.data(), samples.size() * 2, &nError) < 0) {
            engineLog("SoundFilePlayer: playing broke off: %s", pa_strerror(nError));
            bBroken = true;
            break;
        }
        nFrames += samples.size() / kOutChannels;
        // Whole seconds, rounded down: 100000 frames at 44100 Hz give 2.
        m_nPositionSeconds = std::uint32_t(nFrames / std::uint64_t(decoding.nRate));
    }
    bool bStopping = false;
    {
        // Read again after the loop, since a stop may arrive during the last write; it then takes
        // precedence over both reports.
        std::lock_guard<std::mutex> lock(m_mutex);
        bStopping = m_bStopping;
    }
    if (bStopping) {
        // Drops what is still queued, so that Release, waiting in its join, is not held up by
        // sound nobody needs.
        pa_simple_flush(pStream, nullptr);
    } else if (bBroken) {
        report([](CVLCPlayerCallback *p) { p->OnPlayerError(kHrFail); });
    } else {
        // Blocks until the queued rest has been heard, so completion is not reported while sound
        // is still playing.
        pa_simple_drain(pStream, nullptr);
        report([](CVLCPlayerCallback *p) { p->OnPlayerCompleted(); });
    }
    pa_simple_free(pStream);
}

void SoundFilePlayer::Play()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bPlaying = true;
    }
    m_wake.notify_all();
}

void SoundFilePlayer::Pause()
{
    // No wake-up is needed, as the thread waits only for playing or stopping. It notices the pause
    // before its next frame, and what is already queued still sounds.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bPlaying = false;
}

std::uint32_t SoundFilePlayer::GetPosition()
{
    // Counts what was handed to the server, so it runs slightly ahead of what is heard.
    return m_nPositionSeconds;
}

// Pictures, seeking, volume and speed belong to the video player.
int SoundFilePlayer::Snapshot(const char16_t[kScFilePathLen])
{
    return -1;
}
void SoundFilePlayer::Seek(std::uint32_t) {}
void SoundFilePlayer::Prepare(int) {}
void SoundFilePlayer::SetVolume(int) {}
void SoundFilePlayer::SetRate(int) {}
void SoundFilePlayer::SetVideoWindow(ScWindow, ScRect) {}
void SoundFilePlayer::SetVideoRect(ScRect) {}
void SoundFilePlayer::ShowVideo(bool) {}

} // namespace delmorra
