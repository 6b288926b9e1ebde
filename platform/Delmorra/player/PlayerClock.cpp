/*
 * Extrapolates media time from a base and the wall time since, folding the elapsed part into the
 * base before speed or running state changes.
 */
#include "PlayerClock.h"

#include <chrono>

namespace delmorra {

std::int64_t PlayerClock::wallUs()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::int64_t PlayerClock::nowUs() const
{
    if (!m_bRunning)
        return m_nBaseUs;
    // At 15 tenths, 2000000 us of wall time advance it by 3000000 us.
    return m_nBaseUs + (wallUs() - m_nBaseWallUs) * m_nTenths / 10;
}

void PlayerClock::set(std::int64_t us)
{
    m_nBaseUs = us;
    m_nBaseWallUs = wallUs();
}

void PlayerClock::setRunning(bool bRunning)
{
    if (bRunning == m_bRunning)
        return;
    set(nowUs());
    m_bRunning = bRunning;
}

void PlayerClock::setTenths(int nTenths)
{
    set(nowUs());
    m_nTenths = nTenths;
}

} // namespace delmorra
