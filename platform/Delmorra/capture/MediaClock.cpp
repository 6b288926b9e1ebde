/*
 * Turns readings of the monotonic clock into media time by keeping the pauses as a list in the
 * order they were made. pause appends an entry with an open end and resume closes it, so no entry
 * but the last can be open. mediaNs walks that list and takes the paused time off. One mutex
 * guards all the state, so a source may ask while another thread pauses.
 */
#include "MediaClock.h"

#include <climits>
#include <ctime>

namespace capture {

int64_t MediaClock::nowNs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

void MediaClock::start(int64_t nStartNs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bStarted = true;
    m_nStartNs = nStartNs;
    m_vecPauses.clear();
}

bool MediaClock::isStarted() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bStarted;
}

void MediaClock::pause(int64_t nNowNs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A second pause without a resume between them changes nothing; the first one's begin stays.
    if (!m_vecPauses.empty() && m_vecPauses.back().nEnd == INT64_MAX)
        return;
    m_vecPauses.push_back({nNowNs, INT64_MAX});
}

void MediaClock::resume(int64_t nNowNs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_vecPauses.empty() && m_vecPauses.back().nEnd == INT64_MAX)
        m_vecPauses.back().nEnd = nNowNs;
}

bool MediaClock::isPaused() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_vecPauses.empty() && m_vecPauses.back().nEnd == INT64_MAX;
}

int64_t MediaClock::mediaNs(int64_t nRealNs, bool *pbInPause) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (pbInPause)
        *pbInPause = false;
    // Half of the lowest value leaves room for a caller to add or subtract without overflow.
    if (!m_bStarted)
        return INT64_MIN / 2;
    int64_t nPaused = 0;
    // With a start at 100 and a pause from 150 to 170, real time 160 gives 50 and 180 gives 60.
    for (const Pause &p : m_vecPauses) {
        if (nRealNs < p.nBegin)
            break;
        if (nRealNs < p.nEnd) {
            if (pbInPause)
                *pbInPause = true;
            return p.nBegin - m_nStartNs - nPaused;
        }
        nPaused += p.nEnd - p.nBegin;
    }
    return nRealNs - m_nStartNs - nPaused;
}

int64_t MediaClock::realNsForMedia(int64_t nMediaNs) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int64_t nPaused = 0;
    for (const Pause &p : m_vecPauses)
        nPaused += (p.nEnd == INT64_MAX ? 0 : p.nEnd - p.nBegin);
    return m_nStartNs + nPaused + nMediaNs;
}

int64_t MediaClock::pausedTotalNs() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int64_t nPaused = 0;
    for (const Pause &p : m_vecPauses)
        nPaused += (p.nEnd == INT64_MAX ? 0 : p.nEnd - p.nBegin);
    return nPaused;
}

} // namespace capture
