#include "Utility/Log.h"
#include "Utility/LocalTimeStamp.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string>
#include <sys/time.h>
#include <utility>
#include <vector>

namespace {

std::mutex g_mutex;
FILE *g_file = nullptr;
int g_level = 1;
// Lines held until the log file is chosen (HoldLogLines), at most this many,
// with their levels.
bool g_bHolding = false;
std::vector<std::pair<int, std::string>> g_vecHeld;
const size_t kMaxHeldLines = 500;

// With g_mutex held. Lines below nMinLevel are dropped.
void releaseHeld(FILE *out, int nMinLevel)
{
    for (const auto &line : g_vecHeld) {
        if (line.first >= nMinLevel)
            fputs(line.second.c_str(), out);
    }
    fflush(out);
    g_vecHeld.clear();
    g_bHolding = false;
}

// A process that ended before it chose its log file (a second start that
// handed over to the running one) keeps the terminal to what matters.
void releaseHeldAtExit()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_bHolding)
        releaseHeld(g_file ? g_file : stderr, g_file ? 0 : 2);
}

} // namespace

void HoldLogLines()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_bHolding || g_file)
        return;
    static bool bRegistered = false;
    if (!bRegistered)
        bRegistered = std::atexit(releaseHeldAtExit) == 0;
    g_bHolding = true;
}

void SetLogLevel(int level)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_level = level;
}

void SetLogfile(const char *path)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_file)
        fclose(g_file);
    g_file = (path && *path) ? fopen(path, "a") : nullptr;
    if (g_bHolding)
        releaseHeld(g_file ? g_file : stderr, 0);
}

void Log(const char *tag, int level, const char *format, ...)
{
    char message[4096];
    va_list args;
    va_start(args, format);
    vsnprintf(message, sizeof message, format ? format : "", args);
    va_end(args);

    const std::string stamp = localTimeStamp("%Y-%m-%d %H:%M:%S");
    std::lock_guard<std::mutex> lock(g_mutex);
    if (level < g_level)
        return;
    if (g_bHolding && !g_file) {
        if (g_vecHeld.size() < kMaxHeldLines)
            g_vecHeld.emplace_back(
                level, stamp + " [" + (tag ? tag : "") + "] [" + std::to_string(level) + "] " + message + "\n");
        return;
    }
    FILE *out = g_file ? g_file : stderr;
    fprintf(out, "%s [%s] [%d] %s\n", stamp.c_str(), tag ? tag : "", level, message);
    fflush(out);
}
