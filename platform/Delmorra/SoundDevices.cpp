/*
 * Keeps one shared, cached answer from the sound server about its devices, along with the chosen
 * output and input and the last error of each kind. Choosing a device and testing whether it is
 * usable both look it up through that cache. One non-recursive mutex guards the state, so no
 * method calls another locking one while holding it.
 */
#include "SoundDevices.h"

#include "MediaClock.h"

namespace delmorra {

SoundDevices &SoundDevices::instance()
{
    static SoundDevices devices;
    return devices;
}

capture::PulseSnapshot SoundDevices::devices()
{
    const std::int64_t nNow = capture::MediaClock::nowNs();
    std::uint64_t nGeneration = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A time of 0 means nothing is kept. Unwatched, an answer 400 ms old is still returned,
        // while one 600 ms old is asked for again.
        if (m_nSnapshotNs && (m_bWatched || nNow - m_nSnapshotNs < 500000000LL))
            return m_snapshot;
        nGeneration = m_nGeneration;
    }
    capture::PulseSnapshot snap = capture::PulseDevices::query();
    std::lock_guard<std::mutex> lock(m_mutex);
    // The query ran without the lock; if invalidate() raised the generation from 4 to 5 meanwhile,
    // the caller still gets this answer but it is not kept. A failed connection is not kept
    // either.
    if (nGeneration == m_nGeneration && snap.bConnected) {
        m_snapshot = snap;
        m_nSnapshotNs = nNow;
    }
    return snap;
}

void SoundDevices::invalidate()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nSnapshotNs = 0;
    ++m_nGeneration;
}

void SoundDevices::setWatched(bool bWatched)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bWatched = bWatched;
    m_nSnapshotNs = 0;
    ++m_nGeneration;
}

bool SoundDevices::selectOutput(const std::string &strId)
{
    if (!strId.empty() && !devices().output(strId))
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_strOutput = strId;
    return true;
}

bool SoundDevices::selectInput(const std::string &strId)
{
    if (!strId.empty() && !devices().input(strId))
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_strInput = strId;
    return true;
}

std::string SoundDevices::selectedOutput()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_strOutput;
}

std::string SoundDevices::selectedInput()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_strInput;
}

bool SoundDevices::outputUsable()
{
    return devices().output(selectedOutput()) != nullptr;
}

bool SoundDevices::inputUsable()
{
    return devices().input(selectedInput()) != nullptr;
}

void SoundDevices::setLastError(int kind, ScHResult hr)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (kind == AudioDevice_SystemSound || kind == AudioDevice_Microphone)
        m_hrErrors[kind] = hr;
}

ScHResult SoundDevices::lastError(int kind)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (kind == AudioDevice_SystemSound || kind == AudioDevice_Microphone)
        return m_hrErrors[kind];
    return kHrOk;
}

} // namespace delmorra
