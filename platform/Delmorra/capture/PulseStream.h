#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

struct pa_context;
struct pa_operation;
struct pa_stream;
struct pa_threaded_mainloop;

namespace capture {

// One PulseAudio record stream on a connection of its own, read like a file
// but never without a bound: every wait has a deadline and can be cut short
// by interrupt(), so a device that stops answering never holds up a stop.
// The stream stays on the device it was opened on: when that device goes
// away the stream fails (the server does not quietly move it to another
// device), which is how a lost device is noticed. The connection also counts
// changes of the server's defaults.
// One thread uses a stream; interrupt() may come from any thread.
class PulseStream
{
public:
    enum ReadResult { ReadOk, ReadTimeout, ReadFailed };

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

    // Fills pOut with nFrames frames; waits at most nTimeoutMs for them.
    ReadResult read(float *pOut, int nFrames, int nTimeoutMs);
    // How long ago the first sample not yet read was heard, or -1 when the
    // server has not told yet.
    int64_t latencyNs();

    // The source that carries the default output's sound (its monitor), or
    // the default input when it is a real input; empty when there is none
    // or the server does not answer within nTimeoutMs.
    std::string defaultSource(bool bOutputMonitor, int nTimeoutMs);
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
    // Called there when sound came: wakes the reader only once what it
    // waits for is all there.
    void onReadable();

    pa_threaded_mainloop *m_pLoop = nullptr;
    pa_context *m_pContext = nullptr;
    pa_stream *m_pStream = nullptr;
    size_t m_nFrameBytes = 4;

    // The fragment being read, handed out by the server.
    const uint8_t *m_pPeek = nullptr;
    size_t m_nPeekLen = 0;
    size_t m_nPeekIndex = 0;
    // The chunk being filled; kept when a read times out half-way.
    std::vector<uint8_t> m_vecChunk;
    size_t m_nChunkFill = 0;
    // What the waiting reader still needs (under the mainloop's lock).
    size_t m_nWakeBytes = 0;

    std::mutex m_mutex;
    std::condition_variable m_cv;
    uint64_t m_nEvents = 0;
    std::atomic<bool> m_bInterrupted{false};
    std::atomic<uint64_t> m_nServerChanges{0};
};

} // namespace capture
