#pragma once

#include "CaptureTypes.h"
#include "MediaClock.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

struct pa_simple;
struct SwrContext;

namespace capture {

// One PulseAudio capture stream (an output's monitor or an input) on its own
// thread. Its samples are converted with libswresample to the recording's
// rate and channels and placed on the media timeline by sample count,
// anchored to the monotonic clock: data from before the start or from a pause
// is dropped, a gap of more than a few tens of milliseconds is filled with
// silence (never closed up), and an overlap is cut.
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
    int64_t endPos();
    // Adds nCount samples from position nFrom, times fVolume, into pOut
    // (interleaved); missing samples count as silence. Drops what was read.
    void mixInto(int64_t nFrom, int nCount, float fVolume, float *pOut);
    // Declares silence up to nPos when the stream has fallen silent.
    void padTo(int64_t nPos);
    bool hasFailed() const { return m_bFailed; }
    void setMeter(bool bOn) { m_bMeter = bOn; }

private:
    void run();
    void place(const float *pSamples, int nCount, int64_t nCaptureNs);

    MediaClock &m_clock;
    Device m_device;
    std::string m_strPulseName;
    int m_nDeviceRate, m_nDeviceChannels;
    int m_nOutRate, m_nOutChannels;
    int64_t m_nDelayNs;
    SessionEvents m_events;
    pa_simple *m_pStream = nullptr;
    SwrContext *m_pSwr = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bFailed{false};
    std::atomic<bool> m_bMeter{false};

    std::mutex m_mutex;
    std::vector<float> m_vecBuf; // interleaved, starting at m_nBase
    int64_t m_nBase = 0;
    bool m_bAnchored = false;
};

} // namespace capture
