#pragma once

#include "CaptureTypes.h"
#include "MediaClock.h"
#include "SoundTimeline.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

struct pa_simple;

namespace capture {

// One PulseAudio capture stream (an output's monitor or an input) on its own
// thread. Its samples go onto the media timeline through a SoundTimeline
// (converted to the recording's rate and channels, laid end to end, steered
// by the read times and the stream's latency against the monotonic clock).
class AudioSource
{
public:
    enum Device { System = 0, Microphone = 1 };

    AudioSource(MediaClock &clock, Device device, const std::string &strPulseName, int nDeviceRate,
        int nDeviceChannels, int nOutRate, int nOutChannels, int nDelayMs, const SessionEvents &events);
    ~AudioSource();

    // Opens the stream and starts reading at once ("armed"): samples before
    // the recording starts are read and thrown away, so the stream is past its
    // start-up latency when the clock starts.
    bool open(std::string &strError);
    void stop();

    Device device() const { return m_device; }
    // Timeline position (in output samples) up to which samples are there.
    int64_t endPos() { return m_timeline.endPos(); }
    // Adds nCount samples from position nFrom, times fVolume, into pOut
    // (interleaved); missing samples count as silence. Drops what was read.
    void mixInto(int64_t nFrom, int nCount, float fVolume, float *pOut)
    {
        m_timeline.mixInto(nFrom, nCount, fVolume, pOut);
    }
    // Declares silence up to nPos when the stream has fallen silent.
    void padTo(int64_t nPos) { m_timeline.padTo(nPos); }
    bool hasFailed() const { return m_bFailed; }
    void setMeter(bool bOn) { m_bMeter = bOn; }

private:
    void run();
    // The stream's latency, or -1 when it cannot tell.
    int64_t latencyNs();

    Device m_device;
    std::string m_strPulseName;
    int m_nDeviceRate, m_nDeviceChannels;
    SessionEvents m_events;
    SoundTimeline m_timeline;
    pa_simple *m_pStream = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bFailed{false};
    std::atomic<bool> m_bMeter{false};
};

} // namespace capture
