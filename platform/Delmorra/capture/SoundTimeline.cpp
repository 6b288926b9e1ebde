#include "SoundTimeline.h"

#include "Utility/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace capture {

namespace {
const int64_t kNsPerSec = 1000000000LL;
// Read times jitter by a few milliseconds, and a device's latency report by
// about as much; a larger difference between where a chunk belongs and the
// end of the track counts once it lasts this many chunks: as a gap when the
// device lost that much sound, otherwise as a step for the steering.
const int64_t kJumpNs = 40000000LL;
const int kChunksForJump = 3;
// The flow's floor follows a card that runs slow by up to this share of the
// time (1 %); a shortfall that comes faster is lost sound.
const int64_t kFlowRiseDiv = 100;
// A latency beyond this is a broken report, not a latency.
const int64_t kMaxLatencyNs = 10 * kNsPerSec;
// Where the chunks belong against the end of the track is measured over a
// second of sound (a window), by the chunk that says earliest: a read comes
// late, never early (more so on a busy machine), and so does a latency
// report that has not caught up. The drift is the slope of that offset, the
// compensation taken into account, over up to kDriftWindows windows since
// the last step: jitter of a few milliseconds moves it by a hundredth of a
// percent. On top of the drift an offset is taken out at a share of it per
// second: a few milliseconds (where the first chunk was placed) at a few
// hundredths of a percent, a step of the latency report at up to the bound.
// The compensation never exceeds 1 / kMaxCorrectionDiv (0.5 %): a card's
// drift is a fraction of that, and a pitch moved by more is heard. A
// window's offset that moves by more than kJumpNs is a step, not drift.
const int kDriftWindows = 30;
const int kMinDriftWindows = 5;
const int64_t kOffsetSeconds = 30;
const int kMaxCorrectionDiv = 200;
// A stream opened anew hands over its backlog within this time; what it says
// it heard before it was opened is dropped meanwhile.
const int64_t kBacklogWindowNs = kNsPerSec;
// Sound read before the start is kept this long: a monitor hands out what
// its output plays a little later, so the last chunk before the start may
// be heard after it.
const int64_t kKeptNs = 250000000LL;
// A stalled mixer must not make us hoard sound for ever.
const int64_t kMaxBufferedSec = 10;
} // namespace

SoundTimeline::SoundTimeline(
    MediaClock &clock, int nDeviceRate, int nDeviceChannels, int nOutRate, int nOutChannels, int64_t nDelayNs)
    : m_clock(clock)
    , m_nDeviceRate(nDeviceRate)
    , m_nDeviceChannels(nDeviceChannels)
    , m_nOutRate(nOutRate)
    , m_nOutChannels(nOutChannels)
    , m_nDelayNs(nDelayNs)
{
}

SoundTimeline::~SoundTimeline()
{
    swr_free(&m_pSwr);
}

bool SoundTimeline::init(std::string &strError)
{
    AVChannelLayout in, out;
    av_channel_layout_default(&in, m_nDeviceChannels);
    av_channel_layout_default(&out, m_nOutChannels);
    if (swr_alloc_set_opts2(
            &m_pSwr, &out, AV_SAMPLE_FMT_FLT, m_nOutRate, &in, AV_SAMPLE_FMT_FLT, m_nDeviceRate, 0, nullptr)
        < 0) {
        strError = "cannot set up the resampler";
        return false;
    }
    // Resample even at equal rates: drift is taken out by resampling.
    av_opt_set_int(m_pSwr, "flags", SWR_FLAG_RESAMPLE, 0);
    if (swr_init(m_pSwr) < 0) {
        strError = "cannot set up the resampler";
        return false;
    }
    return true;
}

void SoundTimeline::add(const float *pSamples, int nFrames, int64_t nReadNs, int64_t nLatencyNs)
{
    if (nFrames <= 0)
        return;
    if (nLatencyNs >= -kMaxLatencyNs && nLatencyNs <= kMaxLatencyNs) {
        m_nLatencyNs = nLatencyNs;
        m_bLatencyKnown = true;
    } else if (!m_bLatencyWarned && (m_bLatencyKnown || nLatencyNs != INT64_MIN)) {
        // (A stream's first sound comes before its server has told the
        // latency: no news.)
        m_bLatencyWarned = true;
        Log("Delmorra", 1, "sound device gave no usable latency (%lld ns); the last good one is used",
            (long long)nLatencyNs);
    }
    // The first sample of this chunk was heard this long before we got it.
    const int64_t nAge = m_nLatencyNs + int64_t(nFrames) * kNsPerSec / m_nDeviceRate;
    int64_t nCapture = nReadNs - nAge + m_nDelayNs;
    if (m_bLatencyKnown && nAge > m_nLagNs)
        m_nLagNs = std::min(nAge, kMaxLatencyNs);
    if (m_bLatencyKnown)
        m_nDueNs = nReadNs + m_nLagNs;
    followFlow(nFrames, nReadNs);
    if (m_nNotBeforeNs && nReadNs - m_nNotBeforeNs > kBacklogWindowNs)
        m_nNotBeforeNs = 0;
    if (m_nNotBeforeNs && !skipBacklog(pSamples, nFrames, nCapture))
        return;

    const int nMax = swr_get_out_samples(m_pSwr, nFrames) + nFrames / 50 + 64;
    m_vecConverted.resize(size_t(nMax) * m_nOutChannels);
    uint8_t *pOut = reinterpret_cast<uint8_t *>(m_vecConverted.data());
    const uint8_t *pIn = reinterpret_cast<const uint8_t *>(pSamples);
    const int nOut = swr_convert(m_pSwr, &pOut, nMax, &pIn, nFrames);
    if (nOut > 0 && !m_clock.isStarted()) {
        keepBeforeStart(m_vecConverted.data(), nOut, nReadNs - int64_t(nFrames) * kNsPerSec / m_nDeviceRate);
    } else if (nOut > 0) {
        placeKept();
        place(m_vecConverted.data(), nOut, nCapture);
    }
    // Told only once the chunk is in place: whoever reads it may end the
    // track there.
    if (m_clock.isStarted()) {
        const int64_t nHeard = m_clock.mediaNs(nReadNs - m_nLatencyNs + m_nDelayNs);
        if (nHeard > m_nHeardNs)
            m_nHeardNs = nHeard;
    }
    if (m_nLossChunks >= 2 * kChunksForJump) {
        // The reads were late but the sound is all there (a backlog read
        // after a stall): the flow's new level is the normal one.
        m_nFlowFloorNs = m_nFlowNs;
        m_nLossChunks = 0;
    }
}

void SoundTimeline::followFlow(int nFrames, int64_t nReadNs)
{
    const int64_t nChunkNs = int64_t(nFrames) * kNsPerSec / m_nDeviceRate;
    if (!m_bFlowStarted) {
        m_bFlowStarted = true;
        m_nFlowRefNs = nReadNs - nChunkNs;
        m_nFlowFrames = 0;
        m_nFlowFloorNs = 0;
        m_nLossChunks = 0;
    }
    m_nFlowFrames += nFrames;
    while (m_nFlowFrames >= m_nDeviceRate) {
        m_nFlowFrames -= m_nDeviceRate;
        m_nFlowRefNs += kNsPerSec;
    }
    m_nFlowNs = nReadNs - m_nFlowRefNs - m_nFlowFrames * kNsPerSec / m_nDeviceRate;
    if (m_nFlowNs < m_nFlowFloorNs)
        m_nFlowFloorNs = m_nFlowNs;
    else
        m_nFlowFloorNs += std::min(m_nFlowNs - m_nFlowFloorNs, nChunkNs / kFlowRiseDiv);
    m_nLostNs = m_nFlowNs - m_nFlowFloorNs;
    m_nLossChunks = m_nLostNs > kJumpNs ? m_nLossChunks + 1 : 0;
}

void SoundTimeline::place(const float *pSamples, int nCount, int64_t nCaptureNs)
{
    bool bInPause = false;
    const int64_t nMedia = m_clock.mediaNs(nCaptureNs, &bInPause);
    if (!m_clock.isStarted() || bInPause)
        return;
    int64_t nPos = nMedia * m_nOutRate / kNsPerSec;
    std::lock_guard<std::mutex> lock(m_mutex);
    const int64_t nEnd = m_nBase + int64_t(m_vecBuf.size()) / m_nOutChannels;
    if (!m_bAnchored) {
        // The first sound after the start: the track begins at 0, with
        // silence ahead when the stream is late.
        if (nPos + nCount <= 0)
            return;
        m_bAnchored = true;
        m_bRestart = false;
    } else if (m_bRestart) {
        // A new stream: its place comes from its own time. What it heard
        // before the start is no part of the recording: left out, it
        // leaves the place to the next chunk (as an overlap it would cut
        // as much of the sound that follows).
        if (nPos + nCount <= 0)
            return;
        m_bRestart = false;
    } else if (m_nSkipPending > 0) {
        // Cutting an overlap: this input was heard before the end of the track.
        const int64_t nSkip = std::min<int64_t>(nCount, m_nSkipPending);
        m_nSkipPending -= nSkip;
        m_nCutSamples += nSkip;
        nPos = nEnd - nSkip;
    } else {
        nPos = nEnd + track(nPos - nEnd, nCount);
    }
    int nSkip = 0;
    if (nPos < nEnd) {
        nSkip = int(std::min<int64_t>(nCount, nEnd - nPos));
        if (nEnd - nPos > nCount && m_bAnchored)
            m_nSkipPending += nEnd - nPos - nCount;
    }
    if (nPos > nEnd) {
        m_vecBuf.resize(m_vecBuf.size() + size_t(nPos - nEnd) * m_nOutChannels, 0.0f);
        if (nEnd > 0)
            m_nGapSamples += nPos - nEnd;
    }
    m_vecBuf.insert(m_vecBuf.end(), pSamples + size_t(nSkip) * m_nOutChannels,
        pSamples + size_t(nCount) * m_nOutChannels);
    const size_t nMaxBuf = size_t(kMaxBufferedSec * m_nOutRate) * m_nOutChannels;
    if (m_vecBuf.size() > nMaxBuf) {
        const size_t nDrop = (m_vecBuf.size() - nMaxBuf) / m_nOutChannels;
        m_vecBuf.erase(m_vecBuf.begin(), m_vecBuf.begin() + nDrop * m_nOutChannels);
        m_nBase += int64_t(nDrop);
    }
}

void SoundTimeline::keepBeforeStart(const float *pSamples, int nCount, int64_t nReadNs)
{
    m_dequeKept.push_back(
        {std::vector<float>(pSamples, pSamples + size_t(nCount) * m_nOutChannels), nReadNs});
    m_nKeptSamples += nCount;
    while (m_nKeptSamples - int64_t(m_dequeKept.front().vecSamples.size() / m_nOutChannels)
        >= kKeptNs * m_nOutRate / kNsPerSec) {
        m_nKeptSamples -= int64_t(m_dequeKept.front().vecSamples.size() / m_nOutChannels);
        m_dequeKept.pop_front();
    }
}

void SoundTimeline::placeKept()
{
    // Placed by the latency known now: the first chunks of a stream come
    // before its server has told it.
    for (const Kept &kept : m_dequeKept)
        place(kept.vecSamples.data(), int(kept.vecSamples.size() / m_nOutChannels),
            kept.nReadNs - m_nLatencyNs + m_nDelayNs);
    m_dequeKept.clear();
    m_nKeptSamples = 0;
}

bool SoundTimeline::skipBacklog(const float *&pSamples, int &nFrames, int64_t &nCaptureNs)
{
    const int64_t nEarly = m_nNotBeforeNs + m_nDelayNs - nCaptureNs;
    if (nEarly <= 0)
        return true;
    const int64_t nSkip = nEarly * m_nDeviceRate / kNsPerSec;
    if (nSkip >= nFrames)
        return false;
    pSamples += nSkip * m_nDeviceChannels;
    nFrames -= int(nSkip);
    nCaptureNs += nSkip * kNsPerSec / m_nDeviceRate;
    return true;
}

void SoundTimeline::restart(int64_t nOpenedNs)
{
    m_nNotBeforeNs = nOpenedNs;
    // What the old stream left in the resampler is dropped with it.
    swr_set_compensation(m_pSwr, 0, 0);
    swr_init(m_pSwr);
    m_nOutliers = m_nOutlierSign = 0;
    m_nErrCount = m_nWindowSamples = 0;
    m_nErrMin = INT64_MAX;
    m_dequeWindows.clear();
    m_bFlowStarted = false;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nSkipPending = 0;
    m_bRestart = true;
}

int64_t SoundTimeline::track(int64_t nErr, int nCount)
{
    const int64_t nJump = kJumpNs * m_nOutRate / kNsPerSec;
    if (std::llabs(nErr) > nJump) {
        const int nSign = nErr > 0 ? 1 : -1;
        m_nOutliers = nSign == m_nOutlierSign ? std::min(m_nOutliers + 1, kChunksForJump) : 1;
        m_nOutlierSign = nSign;
        if (m_nOutliers < kChunksForJump)
            return 0; // a spike of the read time or of the latency report
        const int64_t nLost = m_nLostNs * m_nOutRate / kNsPerSec;
        if (nErr > 0 && nLost > nJump && m_nLossChunks >= kChunksForJump) {
            // The device lost sound: a gap of what was lost; anything
            // beyond that is a step of the latency report, steered below.
            const int64_t nGap = std::min(nErr, nLost);
            m_nOutliers = 0;
            m_nErrCount = m_nWindowSamples = 0;
            m_nErrMin = INT64_MAX;
            m_nFlowFloorNs += nGap * kNsPerSec / m_nOutRate;
            m_nLostNs = 0;
            m_nLossChunks = 0;
            Log("Delmorra", 2, "sound stream lost %lld samples", (long long)nGap);
            return nGap;
        }
        // The sound keeps coming but the latency report moved for good.
    } else {
        m_nOutliers = 0;
    }
    m_nErrMin = std::min(m_nErrMin, nErr);
    ++m_nErrCount;
    m_nWindowSamples += nCount;
    if (m_nWindowSamples >= m_nOutRate)
        correctDrift();
    return 0;
}

void SoundTimeline::correctDrift()
{
    // Positive: the chunks belong later than the end of the track, the device
    // runs slow; stretch. Negative: it runs fast; squeeze.
    const int64_t nOffset = m_nErrCount > 0 ? m_nErrMin : 0;
    const int64_t nDistance = m_nWindowSamples;
    m_nErrCount = m_nWindowSamples = 0;
    m_nErrMin = INT64_MAX;
    measureDrift(nOffset, nDistance);
    const double dLimit = double(nDistance) / kMaxCorrectionDiv;
    const double dWanted = m_dDrift * double(nDistance)
        + double(nOffset) * double(nDistance) / double(kOffsetSeconds * m_nOutRate);
    const int64_t nDelta = int64_t(std::llround(std::max(-dLimit, std::min(dLimit, dWanted))));
    if (nDelta == 0 || swr_set_compensation(m_pSwr, int(nDelta), int(nDistance)) < 0) {
        swr_set_compensation(m_pSwr, 0, 0);
        return;
    }
    m_nCorrected += nDelta;
}

void SoundTimeline::measureDrift(int64_t nOffset, int64_t nDistance)
{
    // What the offset would be without the compensation so far.
    const double dOffset = double(nOffset + m_nCorrected);
    m_dPlaced += double(nDistance);
    const int64_t nJump = kJumpNs * m_nOutRate / kNsPerSec;
    if (!m_dequeWindows.empty()) {
        const Window &last = m_dequeWindows.back();
        const double dExpected = last.dOffset + m_dDrift * (m_dPlaced - last.dAt);
        if (std::fabs(dOffset - dExpected) > double(nJump))
            m_dequeWindows.clear(); // a step: the drift is measured anew after it
    }
    m_dequeWindows.push_back({m_dPlaced, dOffset});
    if (int(m_dequeWindows.size()) > kDriftWindows)
        m_dequeWindows.pop_front();
    if (int(m_dequeWindows.size()) < kMinDriftWindows)
        return;
    // The least-squares slope of the offsets.
    double dMeanAt = 0, dMeanOffset = 0;
    for (const Window &w : m_dequeWindows) {
        dMeanAt += w.dAt;
        dMeanOffset += w.dOffset;
    }
    dMeanAt /= double(m_dequeWindows.size());
    dMeanOffset /= double(m_dequeWindows.size());
    double dCov = 0, dVar = 0;
    for (const Window &w : m_dequeWindows) {
        dCov += (w.dAt - dMeanAt) * (w.dOffset - dMeanOffset);
        dVar += (w.dAt - dMeanAt) * (w.dAt - dMeanAt);
    }
    if (dVar > 0)
        m_dDrift = std::max(-1.0 / kMaxCorrectionDiv, std::min(1.0 / kMaxCorrectionDiv, dCov / dVar));
}

int64_t SoundTimeline::endPos()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nBase + int64_t(m_vecBuf.size()) / m_nOutChannels;
}

void SoundTimeline::padTo(int64_t nPos)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const int64_t nEnd = m_nBase + int64_t(m_vecBuf.size()) / m_nOutChannels;
    if (nPos > nEnd)
        m_vecBuf.resize(m_vecBuf.size() + size_t(nPos - nEnd) * m_nOutChannels, 0.0f);
    // A stream that had given nothing yet: its first sound goes where its
    // own time says, after the silence.
    if (!m_bAnchored)
        m_bRestart = true;
    m_bAnchored = true;
}

void SoundTimeline::mixInto(int64_t nFrom, int nCount, float fVolume, float *pOut)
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
