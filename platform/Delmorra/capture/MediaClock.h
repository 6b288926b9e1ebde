#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

namespace capture {

// The one clock every source of a recording stamps against: CLOCK_MONOTONIC in
// nanoseconds. Media time is real time since the start minus every pause, so
// timestamps stay continuous across pauses. Thread-safe.
class MediaClock
{
public:
    static int64_t nowNs();

    void start(int64_t nStartNs);
    bool isStarted() const;
    void pause(int64_t nNowNs);
    void resume(int64_t nNowNs);
    bool isPaused() const;

    // Media time of real time nRealNs. bInPause (optional) tells whether that
    // instant fell inside a pause; the result is then the media time at
    // which the pause began. Before the start the result is negative.
    int64_t mediaNs(int64_t nRealNs, bool *pbInPause = nullptr) const;
    int64_t mediaNow() const { return mediaNs(nowNs()); }
    // Real time at which media time nMediaNs will be reached, assuming no
    // further pause.
    int64_t realNsForMedia(int64_t nMediaNs) const;
    // Total of finished pauses, in ns.
    int64_t pausedTotalNs() const;

private:
    struct Pause
    {
        int64_t nBegin;
        int64_t nEnd; // INT64_MAX while running
    };
    mutable std::mutex m_mutex;
    bool m_bStarted = false;
    int64_t m_nStartNs = 0;
    std::vector<Pause> m_vecPauses;
};

} // namespace capture
