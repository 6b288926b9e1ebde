#include "AudioSource.h"

#include "ThreadName.h"
#include "Utility/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <pulse/error.h>
#include <pulse/simple.h>

namespace capture {

namespace {
const int kChunkMs = 10;
} // namespace

AudioSource::AudioSource(MediaClock &clock, Device device, const std::string &strPulseName, int nDeviceRate,
    int nDeviceChannels, int nOutRate, int nOutChannels, int nDelayMs, const SessionEvents &events)
    : m_device(device)
    , m_strPulseName(strPulseName)
    , m_nDeviceRate(nDeviceRate)
    , m_nDeviceChannels(std::max(1, std::min(8, nDeviceChannels)))
    , m_events(events)
    , m_timeline(clock, nDeviceRate, m_nDeviceChannels, nOutRate, nOutChannels, int64_t(nDelayMs) * 1000000LL)
{
}

AudioSource::~AudioSource()
{
    stop();
}

bool AudioSource::open(std::string &strError)
{
    pa_sample_spec fmtDesc;
    fmtDesc.format = PA_SAMPLE_FLOAT32LE;
    fmtDesc.rate = uint32_t(m_nDeviceRate);
    fmtDesc.channels = uint8_t(m_nDeviceChannels);
    pa_buffer_attr attr;
    memset(&attr, 0xff, sizeof attr);
    attr.fragsize = uint32_t(pa_usec_to_bytes(kChunkMs * 1000, &fmtDesc));
    int nErr = 0;
    m_pStream = pa_simple_new(nullptr, "Delmorra", PA_STREAM_RECORD, m_strPulseName.c_str(),
        m_device == System ? "system sound" : "microphone", &fmtDesc, nullptr, &attr, &nErr);
    if (!m_pStream) {
        strError = "cannot open " + m_strPulseName + ": " + pa_strerror(nErr);
        return false;
    }
    if (!m_timeline.init(strError))
        return false;
    m_thread = std::thread(&AudioSource::run, this);
    return true;
}

void AudioSource::stop()
{
    m_bStop = true;
    if (m_thread.joinable()) {
        m_thread.join();
        Log("Delmorra", 1, "sound stream %s: %lld samples added by drift correction, %lld of gaps, %lld cut",
            m_strPulseName.c_str(), (long long)m_timeline.driftCorrected(),
            (long long)m_timeline.gapSamples(), (long long)m_timeline.cutSamples());
    }
    if (m_pStream) {
        pa_simple_free(m_pStream);
        m_pStream = nullptr;
    }
}

int64_t AudioSource::latencyNs()
{
    int nErr = 0;
    const pa_usec_t nLatency = pa_simple_get_latency(m_pStream, &nErr);
    // (pa_usec_t)-1 is the failure value; taken as a number it would put the
    // chunk hundreds of thousands of years back.
    if (nLatency == pa_usec_t(-1))
        return -1;
    return int64_t(std::min<pa_usec_t>(nLatency, pa_usec_t(INT64_MAX / 1000)) * 1000);
}

void AudioSource::run()
{
    nameThisThread(m_device == System ? "rec-sound-sys" : "rec-sound-mic");
    const int nFrames = m_nDeviceRate * kChunkMs / 1000;
    std::vector<float> in(size_t(nFrames) * m_nDeviceChannels);
    float fPeak = 0;
    int64_t nLastMeter = MediaClock::nowNs();
    while (!m_bStop) {
        int nErr = 0;
        if (pa_simple_read(m_pStream, in.data(), in.size() * sizeof(float), &nErr) < 0) {
            Log("Delmorra", 1, "sound stream %s failed: %s", m_strPulseName.c_str(), pa_strerror(nErr));
            m_bFailed = true;
            if (m_events.onAudioDisconnected)
                m_events.onAudioDisconnected(m_device);
            return;
        }
        const int64_t nRead = MediaClock::nowNs();
        const int64_t nLatency = latencyNs();

        for (float s : in)
            fPeak = std::max(fPeak, std::fabs(s));
        if (m_bMeter && nRead - nLastMeter >= 100000000LL) {
            if (m_events.onAudioMeter)
                m_events.onAudioMeter(m_device, std::min(1.0f, fPeak));
            fPeak = 0;
            nLastMeter = nRead;
        } else if (!m_bMeter) {
            fPeak = 0;
        }
        m_timeline.add(in.data(), nFrames, nRead, nLatency);
    }
}

} // namespace capture
