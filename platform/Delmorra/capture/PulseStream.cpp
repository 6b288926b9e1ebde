#include "PulseStream.h"

#include "MediaClock.h"

#include <algorithm>
#include <cstring>
#include <pulse/pulseaudio.h>

namespace capture {

namespace {

// Holds the mainloop's lock for a scope.
class LoopLock
{
public:
    explicit LoopLock(pa_threaded_mainloop *loop)
        : m_pLoop(loop)
    {
        pa_threaded_mainloop_lock(m_pLoop);
    }
    ~LoopLock() { pa_threaded_mainloop_unlock(m_pLoop); }
    LoopLock(const LoopLock &) = delete;
    LoopLock &operator=(const LoopLock &) = delete;

private:
    pa_threaded_mainloop *m_pLoop;
};

} // namespace

PulseStream::PulseStream() = default;

PulseStream::~PulseStream()
{
    disconnect();
}

void PulseStream::signal()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_nEvents;
    }
    m_cv.notify_all();
}

void PulseStream::onReadable(size_t nReadable)
{
    // The server sends sound in small fragments, each of which lands here.
    // They are left with the server's library until a chunk is complete:
    // the fragments taken are given back to the server in one message
    // once this thread is done, so taking each as it comes would cost a
    // message (and a wake-up of the server) per fragment.
    // Bytes of the fragment in hand that were taken already are counted in
    // nReadable as well.
    if (m_bDelivering && m_nChunkFill + nReadable >= size_t(m_nChunkFrames) * m_nFrameBytes + m_nPeekIndex)
        pushChunks();
}

uint64_t PulseStream::eventCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nEvents;
}

void PulseStream::deliverTo(int nFrames, ChunkFn fn)
{
    m_nChunkFrames = std::max(1, nFrames);
    m_fnChunk = std::move(fn);
}

void PulseStream::pushChunks()
{
    askTiming();
    if (m_nTiming != TimingFresh)
        return;
    const size_t nNeed = size_t(m_nChunkFrames) * m_nFrameBytes;
    // Everything there is goes out at once: one wake-up of this thread for
    // all the fragments the server sent since the last.
    while (fillChunk(nNeed) && m_nChunkFill == nNeed) {
        m_nChunkFill = 0;
        m_fnChunk(reinterpret_cast<const float *>(m_vecChunk.data()), m_nChunkFrames, latencyLocked());
    }
}

void PulseStream::askTiming()
{
    // The timing the server sent when the stream opened is from before its
    // first sound: a monitor that waited for its output's next burst is
    // told hundreds of ms late. It is asked anew once the sound flows, and
    // the sound stays with the library until the answer: a device that
    // hands over seconds at once (a made-up source, a network one) would
    // otherwise have all of it placed as heard when it was read.
    if (m_nTiming != TimingNone)
        return;
    m_nTiming = TimingAsked;
    pa_operation *op = pa_stream_update_timing_info(
        m_pStream,
        [](pa_stream *pStream, int bSuccess, void *user) {
            PulseStream *self = static_cast<PulseStream *>(user);
            if (pStream != self->m_pStream || self->m_nTiming != TimingAsked)
                return; // an answer for a stream closed since
            self->m_nTiming = bSuccess ? TimingFresh : TimingNone;
            if (self->m_bDelivering && bSuccess)
                self->pushChunks();
        },
        this);
    if (op)
        pa_operation_unref(op);
    else
        m_nTiming = TimingFresh; // no way to ask: what the server tells anyway
}

void PulseStream::interrupt()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bInterrupted = true;
    }
    m_cv.notify_all();
}

bool PulseStream::waitEvent(uint64_t nSeen, Deadline deadline)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_cv.wait_until(lock, deadline, [&] { return m_nEvents != nSeen || m_bInterrupted; });
    return m_nEvents != nSeen && !m_bInterrupted;
}

bool PulseStream::connect(Deadline deadline, std::string &strError)
{
    if (m_pContext) {
        pa_context_state_t st;
        {
            LoopLock lock(m_pLoop);
            st = pa_context_get_state(m_pContext);
        }
        if (st == PA_CONTEXT_READY)
            return true;
        disconnect(); // a connection that broke is made anew
    }
    m_pLoop = pa_threaded_mainloop_new();
    if (!m_pLoop) {
        strError = "cannot make a sound server connection";
        return false;
    }
    m_pContext = pa_context_new(pa_threaded_mainloop_get_api(m_pLoop), "Delmorra");
    if (!m_pContext) {
        strError = "cannot make a sound server connection";
        disconnect();
        return false;
    }
    pa_context_set_state_callback(
        m_pContext, [](pa_context *, void *user) { static_cast<PulseStream *>(user)->signal(); }, this);
    pa_context_set_subscribe_callback(
        m_pContext,
        [](pa_context *, pa_subscription_event_type_t type, uint32_t, void *user) {
            PulseStream *self = static_cast<PulseStream *>(user);
            if ((type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) == PA_SUBSCRIPTION_EVENT_SERVER)
                ++self->m_nServerChanges;
            self->signal();
        },
        this);
    if (pa_context_connect(m_pContext, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0
        || pa_threaded_mainloop_start(m_pLoop) < 0) {
        strError = std::string("cannot reach the sound server: ") + pa_strerror(pa_context_errno(m_pContext));
        disconnect();
        return false;
    }
    for (;;) {
        const uint64_t nSeen = eventCount();
        pa_context_state_t st;
        {
            LoopLock lock(m_pLoop);
            st = pa_context_get_state(m_pContext);
            if (st == PA_CONTEXT_READY) {
                pa_operation *op
                    = pa_context_subscribe(m_pContext, PA_SUBSCRIPTION_MASK_SERVER, nullptr, nullptr);
                if (op)
                    pa_operation_unref(op);
                return true;
            }
            if (st == PA_CONTEXT_FAILED || st == PA_CONTEXT_TERMINATED)
                strError = std::string("cannot reach the sound server: ")
                    + pa_strerror(pa_context_errno(m_pContext));
        }
        if (st == PA_CONTEXT_FAILED || st == PA_CONTEXT_TERMINATED)
            break;
        if (!waitEvent(nSeen, deadline)) {
            strError = "the sound server does not answer";
            break;
        }
    }
    disconnect();
    return false;
}

void PulseStream::disconnect()
{
    close();
    if (m_pLoop)
        pa_threaded_mainloop_stop(m_pLoop);
    if (m_pContext) {
        pa_context_set_state_callback(m_pContext, nullptr, nullptr);
        pa_context_set_subscribe_callback(m_pContext, nullptr, nullptr);
        pa_context_disconnect(m_pContext);
        pa_context_unref(m_pContext);
        m_pContext = nullptr;
    }
    if (m_pLoop) {
        pa_threaded_mainloop_free(m_pLoop);
        m_pLoop = nullptr;
    }
}

bool PulseStream::open(const std::string &strDevice, int nRate, int nChannels, int nFragmentMs,
    int nTimeoutMs, std::string &strError)
{
    close();
    const Deadline deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
    if (!connect(deadline, strError))
        return false;
    pa_sample_spec sampleFormat;
    sampleFormat.format = PA_SAMPLE_FLOAT32LE;
    sampleFormat.rate = uint32_t(nRate);
    sampleFormat.channels = uint8_t(nChannels);
    if (!pa_sample_spec_valid(&sampleFormat)) {
        strError = "unusable sample format";
        return false;
    }
    m_nFrameBytes = pa_frame_size(&sampleFormat);
    m_nRate = nRate;
    pa_buffer_attr attr;
    memset(&attr, 0xff, sizeof attr);
    attr.fragsize = uint32_t(pa_usec_to_bytes(pa_usec_t(nFragmentMs) * 1000, &sampleFormat));
    // The stream must not follow the server elsewhere when its device goes:
    // it fails, and the recording takes that as the device lost. Its clock
    // may go back: kept from going back, the interpolated time runs on
    // while a monitor waits for its output's next burst, then stands still
    // once the sound comes, and the latency told is hundreds of ms off for
    // the first half second.
    const pa_stream_flags_t flags = pa_stream_flags_t(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_ADJUST_LATENCY
        | PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_DONT_MOVE | PA_STREAM_NOT_MONOTONIC);
    {
        LoopLock lock(m_pLoop);
        m_bDelivering = false;
        m_pStream = pa_stream_new(m_pContext, "recording", &sampleFormat, nullptr);
        if (!m_pStream) {
            strError = pa_strerror(pa_context_errno(m_pContext));
            return false;
        }
        auto wake = [](pa_stream *, void *user) { static_cast<PulseStream *>(user)->signal(); };
        pa_stream_set_state_callback(m_pStream, wake, this);
        pa_stream_set_read_callback(
            m_pStream,
            [](pa_stream *, size_t nReadable, void *user) {
                static_cast<PulseStream *>(user)->onReadable(nReadable);
            },
            this);
        if (pa_stream_connect_record(m_pStream, strDevice.c_str(), &attr, flags) < 0)
            strError = pa_strerror(pa_context_errno(m_pContext));
    }
    while (strError.empty()) {
        const uint64_t nSeen = eventCount();
        pa_stream_state_t st;
        {
            LoopLock lock(m_pLoop);
            st = pa_stream_get_state(m_pStream);
            if (st == PA_STREAM_FAILED || st == PA_STREAM_TERMINATED)
                strError = pa_strerror(pa_context_errno(m_pContext));
            if (st == PA_STREAM_READY) {
                // A chunk's size in bytes follows the stream's format.
                m_vecChunk.resize(size_t(m_nChunkFrames) * m_nFrameBytes);
                m_nChunkFill = 0;
                m_nTiming = TimingNone;
                m_nOpenedNs = MediaClock::nowNs();
                m_bDelivering = bool(m_fnChunk);
                // What came before is handed out now, on the connection's
                // thread: a device that hands over its sound in blocks sends
                // its next fragment only seconds later.
                pa_mainloop_api_once(
                    pa_threaded_mainloop_get_api(m_pLoop),
                    [](pa_mainloop_api *, void *user) {
                        PulseStream *self = static_cast<PulseStream *>(user);
                        if (self->m_pStream && self->m_bDelivering)
                            self->onReadable(pa_stream_readable_size(self->m_pStream));
                    },
                    this);
                return true;
            }
        }
        if (strError.empty() && !waitEvent(nSeen, deadline))
            strError = "the device does not answer";
    }
    strError = "cannot open " + strDevice + ": " + strError;
    close();
    return false;
}

void PulseStream::close()
{
    if (!m_pStream)
        return;
    {
        LoopLock lock(m_pLoop);
        m_bDelivering = false;
        m_nTiming = TimingNone; // an answer still on its way is for this stream
        pa_stream_set_state_callback(m_pStream, nullptr, nullptr);
        pa_stream_set_read_callback(m_pStream, nullptr, nullptr);
        pa_stream_disconnect(m_pStream);
        pa_stream_unref(m_pStream);
    }
    m_pStream = nullptr;
    m_pPeek = nullptr;
    m_nPeekLen = m_nPeekIndex = 0;
    m_nChunkFill = 0;
}

bool PulseStream::fillChunk(size_t nNeed)
{
    while (m_nChunkFill < nNeed) {
        if (!m_pPeek) {
            const void *pData = nullptr;
            size_t nLen = 0;
            if (pa_stream_peek(m_pStream, &pData, &nLen) < 0)
                return false;
            if (nLen == 0)
                return true; // nothing more yet
            if (!pData) {
                pa_stream_drop(m_pStream); // a hole in the stream
                continue;
            }
            m_pPeek = static_cast<const uint8_t *>(pData);
            m_nPeekLen = nLen;
            m_nPeekIndex = 0;
        }
        const size_t n = std::min(nNeed - m_nChunkFill, m_nPeekLen - m_nPeekIndex);
        memcpy(m_vecChunk.data() + m_nChunkFill, m_pPeek + m_nPeekIndex, n);
        m_nChunkFill += n;
        m_nPeekIndex += n;
        if (m_nPeekIndex == m_nPeekLen) {
            pa_stream_drop(m_pStream);
            m_pPeek = nullptr;
            m_nPeekLen = m_nPeekIndex = 0;
        }
    }
    return true;
}

bool PulseStream::watch(int nTimeoutMs)
{
    if (!m_pStream)
        return false;
    const Deadline deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
    auto usable = [this] {
        LoopLock lock(m_pLoop);
        return pa_stream_get_state(m_pStream) == PA_STREAM_READY;
    };
    const uint64_t nSeen = eventCount();
    if (!usable())
        return false;
    waitEvent(nSeen, deadline);
    return usable();
}

int64_t PulseStream::latencyLocked()
{
    pa_usec_t nLatency = 0;
    int bNegative = 0;
    if (m_nTiming != TimingFresh || pa_stream_get_latency(m_pStream, &nLatency, &bNegative) < 0)
        return kUnknownLatency;
    // The latency is that of the first sample the library still holds: the
    // start of the fragment in hand (it counts as read once dropped), of
    // which the part taken is younger by its length.
    const size_t nTaken = m_pPeek ? m_nPeekIndex : 0;
    return (bNegative ? -1 : 1) * int64_t(nLatency) * 1000
        - int64_t(nTaken / m_nFrameBytes) * 1000000000LL / m_nRate;
}

bool PulseStream::monitorsPlayingOutput(int nTimeoutMs)
{
    if (!m_pStream)
        return false;
    const Deadline deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
    struct Query
    {
        PulseStream *self;
        uint32_t nSink;
        bool bRunning;
    } q{this, PA_INVALID_INDEX, false};
    pa_operation *op = nullptr;
    {
        LoopLock lock(m_pLoop);
        op = pa_context_get_source_info_by_index(
            m_pContext, pa_stream_get_device_index(m_pStream),
            [](pa_context *, const pa_source_info *info, int eol, void *user) {
                Query *pq = static_cast<Query *>(user);
                if (!eol && info)
                    pq->nSink = info->monitor_of_sink;
                pq->self->signal();
            },
            &q);
    }
    if (!waitOperation(op, deadline) || q.nSink == PA_INVALID_INDEX)
        return false;
    {
        LoopLock lock(m_pLoop);
        op = pa_context_get_sink_info_by_index(
            m_pContext, q.nSink,
            [](pa_context *, const pa_sink_info *info, int eol, void *user) {
                Query *pq = static_cast<Query *>(user);
                if (!eol && info)
                    pq->bRunning = info->state == PA_SINK_RUNNING;
                pq->self->signal();
            },
            &q);
    }
    return waitOperation(op, deadline) && q.bRunning;
}

bool PulseStream::waitOperation(pa_operation *op, Deadline deadline)
{
    if (!op)
        return false;
    bool bDone = false;
    for (;;) {
        const uint64_t nSeen = eventCount();
        {
            LoopLock lock(m_pLoop);
            bDone = pa_operation_get_state(op) != PA_OPERATION_RUNNING;
        }
        if (bDone || !waitEvent(nSeen, deadline))
            break;
    }
    LoopLock lock(m_pLoop);
    if (!bDone)
        pa_operation_cancel(op); // its callback will not run any more
    pa_operation_unref(op);
    return bDone;
}

std::string PulseStream::defaultSource(bool bOutputMonitor, int nTimeoutMs)
{
    const Deadline deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
    std::string strError;
    if (!connect(deadline, strError))
        return std::string();
    struct Query
    {
        PulseStream *self;
        bool bMonitor;
        std::string strDefault;
        std::string strSource;
    } q{this, bOutputMonitor, {}, {}};

    pa_operation *op = nullptr;
    {
        LoopLock lock(m_pLoop);
        op = pa_context_get_server_info(
            m_pContext,
            [](pa_context *, const pa_server_info *info, void *user) {
                Query *pq = static_cast<Query *>(user);
                const char *name = !info ? nullptr
                    : pq->bMonitor       ? info->default_sink_name
                                         : info->default_source_name;
                pq->strDefault = name ? name : "";
                pq->self->signal();
            },
            &q);
    }
    if (!waitOperation(op, deadline) || q.strDefault.empty())
        return std::string();
    {
        LoopLock lock(m_pLoop);
        if (bOutputMonitor) {
            op = pa_context_get_sink_info_by_name(
                m_pContext, q.strDefault.c_str(),
                [](pa_context *, const pa_sink_info *info, int eol, void *user) {
                    Query *pq = static_cast<Query *>(user);
                    if (!eol && info && info->monitor_source_name)
                        pq->strSource = info->monitor_source_name;
                    pq->self->signal();
                },
                &q);
        } else {
            // A default input that is some output's monitor is no microphone.
            op = pa_context_get_source_info_by_name(
                m_pContext, q.strDefault.c_str(),
                [](pa_context *, const pa_source_info *info, int eol, void *user) {
                    Query *pq = static_cast<Query *>(user);
                    if (!eol && info && info->monitor_of_sink == PA_INVALID_INDEX)
                        pq->strSource = info->name;
                    pq->self->signal();
                },
                &q);
        }
    }
    if (!waitOperation(op, deadline))
        return std::string();
    return q.strSource;
}

} // namespace capture
