#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

struct pa_context;
struct pa_operation;
struct pa_stream;
struct pa_threaded_mainloop;

namespace capture {

// One PulseAudio record stream on a connection of its own. Its sound is
// handed out as it comes on the connection's own thread (deliverTo()), so
// that no other thread wakes for it; the thread that uses the stream only
// watch()es it. Every wait has a deadline and can be cut short by
// interrupt(), so a device that stops answering never holds up a stop.
// The stream stays on the device it was opened on: when that device goes
// away the stream fails (the server does not quietly move it to another
// device), which is how a lost device is noticed. The connection also counts
// changes of the server's defaults.
// One thread uses a stream; interrupt() may come from any thread.
class PulseStream
{
public:
    // The latency of a stream whose server has not told it yet.
    static constexpr int64_t kUnknownLatency = INT64_MIN;
    // nFrames frames, and how long ago the first of them was heard; negative
    // when it is still to be heard (an output's monitor hands out what the
    // output will play that much later), kUnknownLatency when the server
    // has not told yet. Called under the connection's lock: it must not
    // call the stream.
    using ChunkFn = std::function<void(const float *pSamples, int nFrames, int64_t nLatencyNs)>;

    PulseStream();
    ~PulseStream();
    PulseStream(const PulseStream &) = delete;
    PulseStream &operator=(const PulseStream &) = delete;

    // Opens a record stream of float samples on the source strDevice,
    // connecting to the server first when needed. Waits at most nTimeoutMs.
    bool open(const std::string &strDevice, int nRate, int nChannels, int nFragmentMs, int nTimeoutMs,
        std::string &strError);
    void close();
    bool isOpen() const { return m_pStream != nullptr; }

    // Streams opened from now on hand every nFrames frames to fn on the
    // connection's thread as soon as they are there, from the moment open()
    // returns. A stream opened without it hands out nothing.
    void deliverTo(int nFrames, ChunkFn fn);
    // The monotonic time at which the stream was open, as deliverTo's fn
    // may read it.
    int64_t openedNs() const { return m_nOpenedNs; }

    // Waits at most nTimeoutMs for news (the stream failed, the server's
    // settings changed, interrupt()); false once the stream has failed or
    // when none is open.
    bool watch(int nTimeoutMs);

    // The source that carries the default output's sound (its monitor), or
    // the default input when it is a real input; empty when there is none
    // or the server does not answer within nTimeoutMs.
    std::string defaultSource(bool bOutputMonitor, int nTimeoutMs);
    // Whether the open stream is an output's monitor and that output plays
    // something now (a stream of some player runs on it); false for an
    // input, or when the server does not answer within nTimeoutMs.
    bool monitorsPlayingOutput(int nTimeoutMs);
    // Grows whenever the server's settings (its defaults among them) change.
    uint64_t serverChanges() const { return m_nServerChanges; }

    // Ends the waits now and makes every later one return at once: the
    // stream is about to be shut down.
    void interrupt();
    // Closes the stream and the connection.
    void disconnect();

private:
    using Deadline = std::chrono::steady_clock::time_point;

    bool connect(Deadline deadline, std::string &strError);
    // Waits (the mainloop unlocked) until something happened after nSeen or
    // the deadline; false when the deadline passed or interrupt() was called.
    bool waitEvent(uint64_t nSeen, Deadline deadline);
    // Waits for a query to end; cancels it at the deadline.
    bool waitOperation(pa_operation *op, Deadline deadline);
    uint64_t eventCount();
    // Called on the mainloop's thread whenever the server told us something.
    void signal();
    // Called there when sound came (nReadable bytes are there): hands out
    // the chunks that are complete.
    void onReadable(size_t nReadable);
    // Under the mainloop's lock: moves what the server handed over into the
    // chunk until it holds nNeed bytes; false when the stream failed.
    bool fillChunk(size_t nNeed);
    void pushChunks();
    // Under the mainloop's lock: asks the server for the stream's timing
    // once; its answer hands out what waited for it.
    void askTiming();
    // Under the mainloop's lock: how long ago the first sample not yet
    // handed out was heard (negative: how long until it is), or
    // kUnknownLatency when the server has not told yet.
    int64_t latencyLocked();

    pa_threaded_mainloop *m_pLoop = nullptr;
    pa_context *m_pContext = nullptr;
    pa_stream *m_pStream = nullptr;
    size_t m_nFrameBytes = 4;
    int m_nRate = 48000;
    ChunkFn m_fnChunk;
    int m_nChunkFrames = 0;
    // Under the mainloop's lock: the stream is open and hands out its sound
    // (there is someone to hand it to).
    bool m_bDelivering = false;
    int64_t m_nOpenedNs = 0;
    // Under the mainloop's lock: whether the server's timing is from after
    // the first sound (asked for when it came).
    enum Timing { TimingNone, TimingAsked, TimingFresh };
    Timing m_nTiming = TimingNone;

    // The fragment being read, handed out by the server.
    const uint8_t *m_pPeek = nullptr;
    size_t m_nPeekLen = 0;
    size_t m_nPeekIndex = 0;
    // The chunk being filled: the server's fragments need not end where a
    // chunk does.
    std::vector<uint8_t> m_vecChunk;
    size_t m_nChunkFill = 0;

    std::mutex m_mutex;
    std::condition_variable m_cv;
    uint64_t m_nEvents = 0;
    std::atomic<bool> m_bInterrupted{false};
    std::atomic<uint64_t> m_nServerChanges{0};
};

} // namespace capture
