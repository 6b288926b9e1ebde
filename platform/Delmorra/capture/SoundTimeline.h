#pragma once

#include "MediaClock.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

struct SwrContext;

namespace capture {

// Places one sound stream on the recording's media timeline. Chunks come in
// as the device delivers them, with the time they were read and the latency
// the device reported; they are converted to the recording's rate and
// channels and laid end to end, so the sample count is the timeline and the
// read times only steer it:
// - data from before the start or from a pause is dropped; a stream that
//   starts late gets silence ahead;
// - the sound card's clock runs a little fast or slow against the monotonic
//   clock; that drift is taken out by resampling slightly (never by gaps or
//   cuts), so the track keeps the length of the recording;
// - a real gap is filled with silence, once it has lasted a few chunks; a gap
//   is real only when the device delivered less sound than the time between
//   reads holds (it stopped, or lost sound to an overrun), or after a
//   restart(), where an overlap is cut as well;
// - the steering never moves the pitch by more than half a percent: the
//   drift is measured as the slope of where the chunks belong against the
//   end of the track over many seconds (read times and latency reports
//   jitter, and a device that hands over its sound in blocks gives it all
//   at one read time), and only an offset is taken out on top of it,
//   slowly (a few milliseconds at a few hundredths of a percent);
// - a lasting change of the latency report while the sound keeps coming (a
//   server that lowers a monitor's latency when a player starts) is such an
//   offset: steered out within that bound, never by gaps or cuts;
// - an unknown or absurd latency falls back to the last good one.
// add() is called by one thread, the other calls by another.
class SoundTimeline
{
public:
    SoundTimeline(MediaClock &clock, int nDeviceRate, int nDeviceChannels, int nOutRate, int nOutChannels,
        int64_t nDelayNs);
    ~SoundTimeline();
    SoundTimeline(const SoundTimeline &) = delete;
    SoundTimeline &operator=(const SoundTimeline &) = delete;

    bool init(std::string &strError);

    // nFrames interleaved float samples at the device's rate, read from the
    // device at nReadNs (monotonic clock) with nLatencyNs still inside the
    // device (negative: still to be heard, as an output's monitor tells;
    // beyond ten seconds either way: the device could not tell).
    void add(const float *pSamples, int nFrames, int64_t nReadNs, int64_t nLatencyNs);

    // The stream was opened anew at nOpenedNs (its device came back, or
    // another device took over): the next chunk goes where its own time
    // says, with silence in the gap or the overlap cut, and the drift
    // steering starts over. Sound the new stream says it heard before it was
    // opened (a device's backlog) is dropped. Called by the adding thread.
    void restart(int64_t nOpenedNs);

    // Timeline position (in output samples) up to which samples are there.
    int64_t endPos();
    // Media time up to which the device has told what it heard (its last
    // chunk's end); a chunk heard in a pause counts as reaching the pause's
    // start. Once past the end of a recording, nothing more will come for it.
    int64_t heardNs() const { return m_nHeardNs; }
    // Adds nCount samples from position nFrom, times fVolume, into pOut
    // (interleaved); missing samples count as silence. Drops what was read.
    void mixInto(int64_t nFrom, int nCount, float fVolume, float *pOut);
    // Declares silence up to nPos when the stream has fallen silent.
    void padTo(int64_t nPos);

    // What the steering did so far, in output samples: added (+) or removed
    // (-) by resampling, silence put into gaps, input cut at overlaps.
    int64_t driftCorrected() const { return m_nCorrected; }
    // The age of the oldest sound a chunk brought when it came (its
    // latency and its length), the largest so far, in ns; -1 before the
    // first chunk with a known latency.
    int64_t lagNs() const { return m_nLagNs; }
    // The monotonic time by which the next chunk is due at the latest: the
    // last one's read time plus lagNs(); 0 before the first.
    int64_t dueNs() const { return m_nDueNs; }
    int64_t gapSamples() const { return m_nGapSamples; }
    int64_t cutSamples() const { return m_nCutSamples; }

private:
    void place(const float *pSamples, int nCount, int64_t nCaptureNs);
    // Before the start: keeps the newest converted chunks (nReadNs: the
    // read time less the chunk's length); once started, places them ahead
    // of the first chunk after the start.
    void keepBeforeStart(const float *pSamples, int nCount, int64_t nReadNs);
    void placeKept();
    // After a restart: drops what was heard before the stream was opened;
    // false when nothing of the chunk is left.
    bool skipBacklog(const float *&pSamples, int &nFrames, int64_t &nCaptureNs);
    // Follows how much sound the device delivered against the time between
    // reads; a lasting shortfall is sound it lost.
    void followFlow(int nFrames, int64_t nReadNs);
    // The offset from the end at which a chunk that measured nErr goes: 0,
    // or the gap once a loss of sound has lasted.
    int64_t track(int64_t nErr, int nCount);
    void correctDrift();
    // The drift (samples per window) that the windows since the last step
    // show, from their offsets and the compensation applied.
    void measureDrift(int64_t nOffset, int64_t nDistance);

    MediaClock &m_clock;
    const int m_nDeviceRate, m_nDeviceChannels;
    const int m_nOutRate, m_nOutChannels;
    const int64_t m_nDelayNs;
    SwrContext *m_pSwr = nullptr;
    std::vector<float> m_vecConverted;
    int64_t m_nLatencyNs = 0; // the last good one
    bool m_bLatencyWarned = false;
    bool m_bLatencyKnown = false;

    // Steering, on the adding thread.
    int m_nOutliers = 0;
    int m_nOutlierSign = 0;
    int64_t m_nSkipPending = 0;
    int64_t m_nErrMin = INT64_MAX; // of the window
    int64_t m_nErrCount = 0;
    int64_t m_nWindowSamples = 0;
    int64_t m_nCorrected = 0;
    // Each window's offset plus the compensation applied before it, and
    // the window's end (samples placed since the last step); its slope is
    // the drift.
    struct Window
    {
        double dAt;
        double dOffset;
    };
    std::deque<Window> m_dequeWindows;
    double m_dPlaced = 0;
    double m_dDrift = 0; // samples per output sample
    int64_t m_nGapSamples = 0;
    int64_t m_nCutSamples = 0;

    // Sound flow, on the adding thread: read time minus the time the sound
    // delivered so far lasts (from a reference), its lowest recent value
    // (reads wake up late, never early) and how far above that it is now.
    bool m_bFlowStarted = false;
    int64_t m_nFlowRefNs = 0;
    int64_t m_nFlowFrames = 0;
    int64_t m_nFlowNs = 0;
    int64_t m_nFlowFloorNs = 0;
    int64_t m_nLostNs = 0;
    int m_nLossChunks = 0;

    std::atomic<int64_t> m_nHeardNs{INT64_MIN};
    std::atomic<int64_t> m_nLagNs{-1};
    std::atomic<int64_t> m_nDueNs{0};

    // Chunks read before the start, on the adding thread.
    struct Kept
    {
        std::vector<float> vecSamples;
        int64_t nReadNs;
    };
    std::deque<Kept> m_dequeKept;
    int64_t m_nKeptSamples = 0;

    std::mutex m_mutex;
    std::vector<float> m_vecBuf; // interleaved, starting at m_nBase
    int64_t m_nBase = 0;
    bool m_bAnchored = false;
    bool m_bRestart = false;
    int64_t m_nNotBeforeNs = 0; // after a restart, on the adding thread
};

} // namespace capture
