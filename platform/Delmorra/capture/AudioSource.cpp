#include "AudioSource.h"

#include "Utility/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <pulse/error.h>
#include <pulse/simple.h>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace capture {

namespace {
const int kChunkMs = 10;
// Jitter of the read times stays well below this; a larger jump is a real
// gap (or overlap) in the stream.
const int64_t kToleranceNs = 40000000LL;
// A stalled mixer must not make us hoard sound for ever.
const int64_t kMaxBufferedSec = 10;
} // namespace

AudioSource::AudioSource(MediaClock &clock, Device device, const std::string &strPulseName, int nDeviceRate,
    int nDeviceChannels, int nOutRate, int nOutChannels, int nDelayMs, const SessionEvents &events)
    : m_clock(clock)
    , m_device(device)
    , m_strPulseName(strPulseName)
    , m_nDeviceRate(nDeviceRate)
    , m_nDeviceChannels(std::max(1, std::min(8, nDeviceChannels)))
    , m_nOutRate(nOutRate)
    , m_nOutChannels(nOutChannels)
    , m_nDelayNs(int64_t(nDelayMs) * 1000000LL)
    , m_events(events)
{
}

AudioSource::~AudioSource()
{
    stop();
    swr_free(&m_pSwr);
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
    AVChannelLayout in, out;
    av_channel_layout_default(&in, m_nDeviceChannels);
    av_channel_layout_default(&out, m_nOutChannels);
    if (swr_alloc_set_opts2(
            &m_pSwr, &out, AV_SAMPLE_FMT_FLT, m_nOutRate, &in, AV_SAMPLE_FMT_FLT, m_nDeviceRate, 0, nullptr)
            < 0
        || swr_init(m_pSwr) < 0) {
        strError = "cannot set up the resampler";
        return false;
    }
    m_thread = std::thread(&AudioSource::run, this);
    return true;
}

void AudioSource::stop()
{
    m_bStop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_pStream) {
        pa_simple_free(m_pStream);
        m_pStream = nullptr;
    }
}

void AudioSource::run()
{
    const int nFrames = m_nDeviceRate * kChunkMs / 1000;
    std::vector<float> in(size_t(nFrames) * m_nDeviceChannels);
    std::vector<float> out;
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
        const pa_usec_t nLatency = pa_simple_get_latency(m_pStream, &nErr);
        // The first sample of this chunk was heard this long before we got it.
        const int64_t nCapture
            = nRead - int64_t(nLatency) * 1000 - int64_t(nFrames) * 1000000000LL / m_nDeviceRate + m_nDelayNs;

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

        const int nMax = swr_get_out_samples(m_pSwr, nFrames);
        out.resize(size_t(std::max(0, nMax)) * m_nOutChannels);
        uint8_t *pOut = reinterpret_cast<uint8_t *>(out.data());
        const uint8_t *pIn = reinterpret_cast<const uint8_t *>(in.data());
        const int nOut = swr_convert(m_pSwr, &pOut, nMax, &pIn, nFrames);
        if (nOut > 0)
            place(out.data(), nOut, nCapture);
    }
}

void AudioSource::place(const float *pSamples, int nCount, int64_t nCaptureNs)
{
    bool bInPause = false;
    const int64_t nMedia = m_clock.mediaNs(nCaptureNs, &bInPause);
    if (!m_clock.isStarted() || bInPause)
        return;
    int64_t nPos = nMedia * m_nOutRate / 1000000000LL;
    const int64_t nTolerance = kToleranceNs * m_nOutRate / 1000000000LL;
    std::lock_guard<std::mutex> lock(m_mutex);
    const int64_t nEnd = m_nBase + int64_t(m_vecBuf.size()) / m_nOutChannels;
    if (!m_bAnchored) {
        // The first sound after the start: the track begins at 0, with
        // silence ahead when the stream is late.
        if (nPos + nCount <= 0)
            return;
        m_bAnchored = true;
    } else if (std::llabs(nPos - nEnd) <= nTolerance) {
        nPos = nEnd; // the sample count is the timeline; read times only jitter
    }
    int nSkip = 0;
    if (nPos < nEnd)
        nSkip = int(std::min<int64_t>(nCount, nEnd - nPos));
    if (nPos > nEnd)
        m_vecBuf.resize(m_vecBuf.size() + size_t(nPos - nEnd) * m_nOutChannels, 0.0f);
    m_vecBuf.insert(m_vecBuf.end(), pSamples + size_t(nSkip) * m_nOutChannels,
        pSamples + size_t(nCount) * m_nOutChannels);
    const size_t nMax = size_t(kMaxBufferedSec * m_nOutRate) * m_nOutChannels;
    if (m_vecBuf.size() > nMax) {
        const size_t nDrop = (m_vecBuf.size() - nMax) / m_nOutChannels;
        m_vecBuf.erase(m_vecBuf.begin(), m_vecBuf.begin() + nDrop * m_nOutChannels);
        m_nBase += int64_t(nDrop);
    }
}

int64_t AudioSource::endPos()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nBase + int64_t(m_vecBuf.size()) / m_nOutChannels;
}

void AudioSource::padTo(int64_t nPos)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const int64_t nEnd = m_nBase + int64_t(m_vecBuf.size()) / m_nOutChannels;
    if (nPos > nEnd)
        m_vecBuf.resize(m_vecBuf.size() + size_t(nPos - nEnd) * m_nOutChannels, 0.0f);
    m_bAnchored = true;
}

void AudioSource::mixInto(int64_t nFrom, int nCount, float fVolume, float *pOut)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const int64_t nEnd = m_nBase + int64_t(m_vecBuf.size()) / m_nOutChannels;
    for (int64_t p = std::max(nFrom, m_nBase); p < std::min(nFrom + nCount, nEnd); ++p) {
        const float *src = &m_vecBuf[size_t(p - m_nBase) * m_nOutChannels];
        float *dst = pOut + size_t(p - nFrom) * m_nOutChannels;
        for (int c = 0; c < m_nOutChannels; ++c)
            dst[c] += src[c] * fVolume;
    }
    const int64_t nConsumed = std::min(nFrom + nCount, nEnd) - m_nBase;
    if (nConsumed > 0) {
        m_vecBuf.erase(m_vecBuf.begin(), m_vecBuf.begin() + size_t(nConsumed) * m_nOutChannels);
        m_nBase += nConsumed;
    }
}

} // namespace capture
