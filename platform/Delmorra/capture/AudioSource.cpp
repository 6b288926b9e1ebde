#include "AudioSource.h"

#include "ThreadName.h"
#include "ThreadPriority.h"
#include "Utility/Log.h"

#include <algorithm>
#include <cmath>

namespace capture {

namespace {
// Sound is read in chunks of this length: each costs the reader and the
// sound server's client thread a wake-up, while the timeline places the
// sound by its own time whatever the chunk's length.
const int kChunkMs = 40;
// An output's monitor asks for fragments of a chunk's length: the output
// then renders that far ahead of what it plays, and wakes (with the sound
// server) once per fragment. The stream's timing, asked anew once its sound
// flows, places each chunk where it is heard (the recording's tests hold a
// beep to a few ms), so shorter fragments would only cost wake-ups: at
// 10 ms the test server took 3.2 % of a core while a recording read its
// output, against 1.4 % at 40 (median of three 10 s recordings).
const int kMonitorFragmentMs = 40;
// The stream is looked after at least this often; a failure, a change of the
// server's defaults and a stop wake its thread at once.
const int kWatchMs = 1000;
const int kOpenTimeoutMs = 3000;
// A device that is back must answer quickly; a slow one is tried again.
const int kReopenTimeoutMs = 1500;
// How often a lost device is looked for.
const int kRetryMs = 500;
// When the default device goes, the server names the next one; it is
// waited for this many times kRetryMs / 2.
const int kDefaultTries = 4;
const int kSyntheticRate = 48000;
} // namespace

AudioSource::AudioSource(MediaClock &clock, Device device, const std::string &strPulseName,
    bool bFollowDefault, int nDeviceRate, int nDeviceChannels, int nOutRate, int nOutChannels, int nDelayMs,
    const SessionEvents &events)
    : m_device(device)
    , m_strPulseName(strPulseName)
    , m_bFollowDefault(bFollowDefault)
    , m_nDeviceRate(nDeviceRate)
    , m_nDeviceChannels(std::max(1, std::min(8, nDeviceChannels)))
    , m_events(events)
    , m_timeline(clock, nDeviceRate, m_nDeviceChannels, nOutRate, nOutChannels, int64_t(nDelayMs) * 1000000LL)
{
}

AudioSource::AudioSource(MediaClock &clock, Device device, const decltype(SyntheticSources::sound) &sound,
    int nOutRate, int nOutChannels, const SessionEvents &events)
    : AudioSource(clock, device, "synthetic", false, kSyntheticRate, 2, nOutRate, nOutChannels, 0, events)
{
    m_synthetic = sound;
}

AudioSource::~AudioSource()
{
    stop();
}

bool AudioSource::openStream(const std::string &strSource, std::string &strError)
{
    // The stream keeps the format of the first device: the server converts
    // for another one, so the timeline stays as it is.
    return m_stream.open(strSource, m_nDeviceRate, m_nDeviceChannels,
        m_device == System ? kMonitorFragmentMs : kChunkMs,
        m_thread.joinable() ? kReopenTimeoutMs : kOpenTimeoutMs, strError);
}

bool AudioSource::open(std::string &strError)
{
    // The stream delivers from the moment it is open.
    if (!m_timeline.init(strError))
        return false;
    m_strCurrent = m_strPulseName;
    m_nLastMeter = MediaClock::nowNs();
    m_stream.deliverTo(m_nDeviceRate * kChunkMs / 1000,
        [this](const float *pSamples, int nFrames, int64_t nLatency) { deliver(pSamples, nFrames, nLatency); });
    if (!m_synthetic && !openStream(m_strPulseName, strError))
        return false;
    m_bOutputPlaying = m_synthetic || m_stream.monitorsPlayingOutput(kReopenTimeoutMs);
    m_nSeenChanges = m_stream.serverChanges();
    m_thread = std::thread(&AudioSource::run, this);
    return true;
}

void AudioSource::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_stopMutex);
        m_bStop = true;
    }
    m_stopCv.notify_all();
    m_stream.interrupt();
    const bool bRan = m_thread.joinable();
    if (bRan)
        m_thread.join();
    m_stream.disconnect();
    if (bRan)
        Log("Delmorra", 1, "sound stream %s: %lld samples added by drift correction, %lld of gaps, %lld cut",
            m_strCurrent.c_str(), (long long)m_timeline.driftCorrected(), (long long)m_timeline.gapSamples(),
            (long long)m_timeline.cutSamples());
}

bool AudioSource::waitFirstSound(int64_t nDeadlineNs)
{
    std::unique_lock<std::mutex> lock(m_stopMutex);
    const int64_t nWait = std::max<int64_t>(0, nDeadlineNs - MediaClock::nowNs());
    return m_stopCv.wait_for(
        lock, std::chrono::nanoseconds(nWait), [this] { return m_bDelivered || m_bWaitEnded || m_bStop.load(); })
        && m_bDelivered;
}

void AudioSource::endFirstSoundWait()
{
    {
        std::lock_guard<std::mutex> lock(m_stopMutex);
        m_bWaitEnded = true;
    }
    m_stopCv.notify_all();
}

bool AudioSource::sleepFor(int ms)
{
    std::unique_lock<std::mutex> lock(m_stopMutex);
    m_stopCv.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_bStop.load(); });
    return !m_bStop;
}

void AudioSource::report(const std::function<void(int)> &event)
{
    if (event && !m_bStop)
        event(m_device);
}

void AudioSource::tellSwitching()
{
    // A switch that fails on its way and is tried again is one switch.
    if (m_told != ToldSwitching)
        report(m_events.onAudioReinitialize);
    m_told = ToldSwitching;
}

void AudioSource::tellLost()
{
    if (m_told != ToldLost)
        report(m_events.onAudioDisconnected);
    m_told = ToldLost;
}

void AudioSource::run()
{
    nameThisThread(m_device == System ? "rec-sound-sys" : "rec-sound-mic");
    if (m_synthetic) {
        runSynthetic();
        return;
    }
    while (!m_bStop) {
        if (!m_stream.isOpen()) {
            tryAgain();
            continue;
        }
        if (m_bFollowDefault && m_stream.serverChanges() != m_nSeenChanges) {
            followDefault();
            continue;
        }
        if (!m_stream.watch(kWatchMs) && !m_bStop)
            onStreamFailed();
    }
}

// Made-up sound arrives like a sound card's: a chunk once its time has passed.
void AudioSource::runSynthetic()
{
    const int nFrames = m_nDeviceRate * kChunkMs / 1000;
    std::vector<float> in(size_t(nFrames) * m_nDeviceChannels);
    const int64_t nStart = MediaClock::nowNs();
    for (int64_t nChunk = 1; !m_bStop; ++nChunk) {
        const int64_t nDue = nStart + nChunk * kChunkMs * 1000000LL;
        const int64_t nWait = nDue - MediaClock::nowNs();
        if (nWait > 0 && !sleepFor(int((nWait + 999999) / 1000000)))
            return;
        m_synthetic(m_device, in.data(), nFrames, (nChunk - 1) * nFrames);
        deliver(in.data(), nFrames, 0);
    }
}

void AudioSource::setPitch(int nPitch)
{
    m_pPitch.reset();
    if (nPitch != 0)
        m_pPitch = std::make_unique<PitchShifter>(m_nDeviceRate, m_nDeviceChannels, nPitch);
}

void AudioSource::deliver(const float *pSamples, int nFrames, int64_t nLatency)
{
    // A thread that comes late loses sound the server could not keep: the
    // connection's thread (a new one with each connection) is raised once.
    static thread_local bool bRaised = false;
    if (!bRaised)
        ThreadPriority::raiseForClock(m_device == System ? "system sound reader" : "microphone reader");
    bRaised = true;
    // Only an output's monitor has its sound ahead of hearing it; an input
    // told so (a made-up source that sent a backlog faster than real time)
    // heard it just now.
    if (m_device == Microphone && nLatency < 0 && nLatency != PulseStream::kUnknownLatency)
        nLatency = 0;
    if (m_pPitch) {
        // As many frames come out as went in, a fixed time late: the
        // timeline places them that much earlier.
        m_pPitch->process(pSamples, nFrames, m_vecPitched);
        pSamples = m_vecPitched.data();
        if (nLatency != PulseStream::kUnknownLatency)
            nLatency += m_pPitch->latencyNs();
    }
    const int64_t nRead = MediaClock::nowNs();
    if (m_pending != PendingNone) {
        // The stream that took over delivers: the device is usable again.
        // Its sound goes where its own time says.
        m_timeline.restart(m_stream.openedNs());
        m_bFailed = false;
        Log("Delmorra", 1, "sound device %s delivers", m_strCurrent.c_str());
        if (m_pending == PendingReinitialized)
            tellSwitching(); // another device than the one lost took over
        report(
            m_pending == PendingReconnected ? m_events.onAudioReconnected : m_events.onAudioReinitializeOk);
        m_pending = PendingNone;
        m_told = ToldFine;
    }
    for (int i = 0; i < nFrames * m_nDeviceChannels; ++i)
        m_fPeak = std::max(m_fPeak, std::fabs(pSamples[i]));
    if (m_bMeter && nRead - m_nLastMeter >= 100000000LL) {
        if (m_events.onAudioMeter)
            m_events.onAudioMeter(m_device, std::min(1.0f, m_fPeak));
        m_fPeak = 0;
        m_nLastMeter = nRead;
    } else if (!m_bMeter) {
        m_fPeak = 0;
    }
    m_timeline.add(pSamples, nFrames, nRead, nLatency);
    // The stream is ready for the start once it tells where its sound is.
    if (!m_bFirstTold && nLatency != PulseStream::kUnknownLatency) {
        m_bFirstTold = true;
        {
            std::lock_guard<std::mutex> lock(m_stopMutex);
            m_bDelivered = true;
        }
        m_stopCv.notify_all();
    }
}

std::string AudioSource::currentDefault()
{
    return m_stream.defaultSource(m_device == System, kReopenTimeoutMs);
}

void AudioSource::onStreamFailed()
{
    Log("Delmorra", 1, "sound device %s is gone; its sound is silence until it is back",
        m_strCurrent.c_str());
    m_stream.close();
    m_bFailed = true;
    m_pending = PendingNone;
    m_bRetryLogged = false;
    if (m_bFollowDefault) {
        // Whatever the server names next takes over.
        tellSwitching();
        for (int i = 0; i < kDefaultTries && sleepFor(kRetryMs / 2); ++i) {
            const std::string strSource = currentDefault();
            std::string strError;
            if (!strSource.empty() && strSource != m_strCurrent
                && reopen(strSource, PendingReinitialized, strError)) {
                Log("Delmorra", 1, "sound now from the default %s", strSource.c_str());
                return;
            }
        }
    }
    tellLost();
}

void AudioSource::tryAgain()
{
    if (!sleepFor(kRetryMs))
        return;
    // The same device by its name; or, following the default, whichever is
    // the default now.
    const std::string strSource = m_bFollowDefault ? currentDefault() : m_strPulseName;
    if (strSource.empty())
        return;
    // Another default than the one lost: the recording moves over.
    const Pending pending = strSource == m_strCurrent ? PendingReconnected : PendingReinitialized;
    std::string strError;
    if (!reopen(strSource, pending, strError)) {
        if (!m_bRetryLogged)
            Log("Delmorra", 1, "sound device not back yet: %s", strError.c_str());
        m_bRetryLogged = true;
        return;
    }
    Log("Delmorra", 1, "sound device %s opened again", strSource.c_str());
}

bool AudioSource::reopen(const std::string &strSource, Pending pending, std::string &strError)
{
    // The new stream delivers on the connection's thread as soon as it is
    // open: what its first sound tells is set before.
    const std::string strBefore = m_strCurrent;
    m_strCurrent = strSource;
    m_pending = pending;
    if (!openStream(strSource, strError)) {
        m_strCurrent = strBefore;
        m_pending = PendingNone;
        return false;
    }
    m_nSeenChanges = m_stream.serverChanges();
    return true;
}

void AudioSource::followDefault()
{
    m_nSeenChanges = m_stream.serverChanges();
    const std::string strSource = currentDefault();
    if (strSource.empty() || strSource == m_strCurrent)
        return; // no default (the stream fails by itself if its device went), or the same one
    Log("Delmorra", 1, "the default device changed from %s to %s", m_strCurrent.c_str(), strSource.c_str());
    m_stream.close();
    m_bFailed = true;
    tellSwitching();
    std::string strError;
    if (!reopen(strSource, PendingReinitialized, strError)) {
        Log("Delmorra", 1, "%s", strError.c_str());
        m_strCurrent = strSource; // it is the default now: its return is a reconnection
        m_bRetryLogged = true;
        tellLost();
    }
}

} // namespace capture
