/*
 * Formats each message with a local time stamp and appends it to the log file, or to stderr while
 * no file is open; one mutex guards the file.
 */
#include "EngineLog.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <thread>

namespace delmorra {

namespace {

std::mutex g_mutex;
FILE *g_pFile = nullptr;

} // namespace

void openEngineLog(const std::string &folder)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_pFile) {
        fclose(g_pFile);
        g_pFile = nullptr;
    }
    if (folder.empty())
        return;
    std::string path = folder;
    // "/tmp/log" and "/tmp/log/" both lead to "/tmp/log/Screencast0.log".
    if (path.back() != '/')
        path += '/';
    path += "Screencast0.log";
    g_pFile = fopen(path.c_str(), "a");
}

void closeEngineLog()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_pFile) {
        fclose(g_pFile);
        g_pFile = nullptr;
    }
}

void engineLog(const char *format, ...)
{
    char text[2048];
    va_list args;
    va_start(args, format);
    // Longer messages are cut to 2047 characters.
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);

    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const int millis
        = int(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[32];
    std::strftime(stamp, sizeof(stamp), "%Y-%m-%d %H:%M:%S", &local);

    // Held through the write, so lines do not mix and closeEngineLog() cannot close the file
    // midway.
    std::lock_guard<std::mutex> lock(g_mutex);
    FILE *out = g_pFile ? g_pFile : stderr;
    fprintf(out, "%s.%03d [Delmorra] %s\n", stamp, millis, text);
    // Flushed per line, so the last messages survive a crash.
    fflush(out);
}

} // namespace delmorra
