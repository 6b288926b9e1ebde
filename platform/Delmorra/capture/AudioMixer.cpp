#include "AudioMixer.h"

#include "ThreadName.h"
#include "Utility/Log.h"

#include <algorithm>

namespace capture {

namespace {
// How long a source may lag the clock, beyond the age its sound has when it
// comes, before its missing part is silence. Monitors of busy outputs can
// run half a second behind.
const int64_t kStaleNs = 1200000000LL;
// A source that has given nothing yet may be one that hands over its sound
// in blocks of seconds (some USB and Bluetooth devices, a server's made-up
// source): its first block is waited for this much longer. Taken as silence
// sooner, the block's start would come after the silence and be cut.
const int64_t kFirstBlockNs = 2500000000LL;
// At the end, a source is given this long to deliver the sound up to the
// end, or until its next block is due when that is later, up to
// kMostFinalWaitNs.
const int64_t kFinalWaitNs = 700000000LL;
const int64_t kMostFinalWaitNs = 3000000000LL;
// The mixer looks for new sound this often. Each round wakes the mixer and
// the writer once; the sound waits in the sources' timelines meanwhile, and
// a stop mixes up to its end at once.
const int kMixEveryMs = 100;
} // namespace

AudioMixer::AudioMixer(MediaClock &clock, AudioEncoder &encoder, std::vector<Input> inputs, PacketsSink sink,
    const SessionEvents &events)
    : m_clock(clock)
    , m_encoder(encoder)
    , m_vecInputs(std::move(inputs))
    , m_sink(std::move(sink))
    , m_events(events)
{
    m_collect = [this](AVPacket *pkt) {
        m_vecPackets.push_back(pkt);
        return true;
    };
}

AudioMixer::~AudioMixer()
{
    if (m_thread.joinable()) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bFinish = true;
            m_nEndPos = std::min<int64_t>(m_nEndPos, m_nMixed);
        }
        m_cv.notify_all();
        m_thread.join();
    }
    for (AVPacket *pkt : m_vecPackets)
        av_packet_free(&pkt);
}

void AudioMixer::start()
{
    m_thread = std::thread(&AudioMixer::run, this);
}

void AudioMixer::endAt(int64_t nEndMediaNs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nEndPos = std::max<int64_t>(0, nEndMediaNs) * m_encoder.rate() / 1000000000LL;
}

void AudioMixer::finish()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bFinish = true;
        if (m_nEndPos == INT64_MAX)
            m_nEndPos = std::max<int64_t>(0, m_clock.mediaNow()) * m_encoder.rate() / 1000000000LL;
    }
    m_cv.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void AudioMixer::mixTo(int64_t nPos)
{
    const int nChannels = m_encoder.channels();
    const int64_t nChunk = m_encoder.rate() / 10;
    while (!m_bFailed && m_nMixed < nPos) {
        const int nCount = int(std::min(nChunk, nPos - m_nMixed));
        m_vecMix.assign(size_t(nCount) * nChannels, 0.0f);
        for (const Input &in : m_vecInputs)
            in.pSource->mixInto(m_nMixed, nCount, in.volume ? in.volume() : 1.0f, m_vecMix.data());
        for (float &s : m_vecMix)
            s = std::max(-1.0f, std::min(1.0f, s));
        if (!m_encoder.push(m_vecMix.data(), nCount, m_collect) || !handOver()) {
            m_bFailed = true;
            Log("Delmorra", 1, "sound encoding failed");
            if (m_events.onError)
                m_events.onError(ErrEncode);
        }
        m_nMixed += nCount;
    }
}

bool AudioMixer::handOver()
{
    return m_vecPackets.empty() || m_sink(m_vecPackets);
}

void AudioMixer::run()
{
    nameThisThread("rec-mix");
    const int nRate = m_encoder.rate();
    for (;;) {
        int64_t nEnd = 0;
        bool bFinish = false;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_cv.wait_for(lock, std::chrono::milliseconds(kMixEveryMs), [this] { return m_bFinish; });
            bFinish = m_bFinish;
            nEnd = m_nEndPos;
        }
        if (bFinish) {
            // Give late sources a moment to deliver the end, then take the
            // rest as silence. A source that has already told what it heard
            // up to the end (or into a pause there) has nothing more to give:
            // its track may lag the end by the steering of its latency, and
            // waiting for it would only run to the deadline.
            const int64_t nEndNs = nEnd * 1000000000LL / nRate;
            const int64_t nFrom = MediaClock::nowNs();
            for (const Input &in : m_vecInputs) {
                // A source that hands over its sound in blocks is waited
                // for until its next block is due; one that has fallen
                // silent for longer is not.
                const int64_t nDeadline = std::max(nFrom + kFinalWaitNs,
                    std::min(nFrom + kMostFinalWaitNs, in.pSource->dueNs() + kFinalWaitNs / 2));
                while (!in.pSource->hasFailed() && in.pSource->endPos() < nEnd
                    && in.pSource->heardNs() < nEndNs && MediaClock::nowNs() < nDeadline)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            for (const Input &in : m_vecInputs)
                in.pSource->padTo(nEnd);
            mixTo(nEnd);
            if (!m_bFailed && !(m_encoder.flush(m_collect) && handOver()) && m_events.onError)
                m_events.onError(ErrEncode);
            return;
        }
        const int64_t nNowNs = m_clock.mediaNow();
        const int64_t nNow = std::min<int64_t>(nEnd, nNowNs * nRate / 1000000000LL);
        int64_t nReady = nNow;
        for (const Input &in : m_vecInputs) {
            const int64_t nLag = in.pSource->lagNs();
            const int64_t nStale = std::min<int64_t>(
                nNow, (nNowNs - kStaleNs - (nLag < 0 ? kFirstBlockNs : nLag)) * nRate / 1000000000LL);
            if (in.pSource->hasFailed())
                in.pSource->padTo(nNow - kStaleNs * nRate / 1000000000LL);
            else if (in.pSource->endPos() < nStale)
                in.pSource->padTo(nStale);
            nReady = std::min(nReady, in.pSource->endPos());
        }
        if (nReady > m_nMixed)
            mixTo(nReady);
    }
}

} // namespace capture
