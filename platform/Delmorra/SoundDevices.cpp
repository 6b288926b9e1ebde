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
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_nSnapshotNs && nNow - m_nSnapshotNs < 500000000LL)
            return m_snapshot;
    }
    capture::PulseSnapshot snap = capture::PulseDevices::query();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_snapshot = snap;
    m_nSnapshotNs = nNow;
    return snap;
}

void SoundDevices::invalidate()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nSnapshotNs = 0;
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
