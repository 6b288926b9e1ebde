#pragma once

#include <cstdio>
#include <ctime>
#include <string>
#include <sys/time.h>

// The local time now with milliseconds, e.g. "2026-12-14 19:27:36.183" for
// the format "%Y-%m-%d %H:%M:%S". Header-only: the statistics library is
// loaded on its own and links nothing of the program's.
inline std::string localTimeStamp(const char *pszDateTimeFormat)
{
    timeval tv{};
    gettimeofday(&tv, nullptr);
    tm local{};
    localtime_r(&tv.tv_sec, &local);
    char buf[48];
    const size_t n = strftime(buf, sizeof buf, pszDateTimeFormat, &local);
    snprintf(buf + n, sizeof buf - n, ".%03ld", static_cast<long>(tv.tv_usec / 1000));
    return buf;
}
