#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>

// Bounds log lines that outside input can repeat at will (a device list, a
// peer's messages): one line per kind per interval; the first line after
// an interval says how many of its kind were left out before it. Safe to
// use from any thread.
class LogLimiter
{
public:
    explicit LogLimiter(std::chrono::milliseconds interval = std::chrono::seconds(10));

    // Whether a line of this kind is written now; nLeftOut: lines of the
    // kind left out since the last one written.
    bool pass(const std::string &strKind, int &nLeftOut);

private:
    struct Kind {
        std::chrono::steady_clock::time_point last;
        int nLeftOut = 0;
    };
    std::chrono::milliseconds m_interval;
    std::mutex m_mutex;
    std::map<std::string, Kind> m_kinds;
};
