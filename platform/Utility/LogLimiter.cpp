/*
 * Keeps a time and a count per kind under one mutex, on a clock that wall-time changes do not
 * affect.
 */
#include "Utility/LogLimiter.h"

LogLimiter::LogLimiter(std::chrono::milliseconds interval)
    : m_interval(interval)
{
}

bool LogLimiter::pass(const std::string &strKind, int &nLeftOut)
{
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_kinds.find(strKind);
    if (it == m_kinds.end()) {
        // A bounded number of kinds: the caller's own names, never input.
        m_kinds[strKind].last = now;
        nLeftOut = 0;
        return true;
    }
    Kind &kind = it->second;
    // Example with 10 s: calls at 0, 3, 7 and 12 s pass, fail, fail, and pass with nLeftOut 2.
    if (now - kind.last < m_interval) {
        ++kind.nLeftOut;
        return false;
    }
    nLeftOut = kind.nLeftOut;
    kind.nLeftOut = 0;
    kind.last = now;
    return true;
}
