#include "Utility/Log.h"
#include "Utility/LocalTimeStamp.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>
#include <sys/time.h>

namespace {

std::mutex g_mutex;
FILE *g_file = nullptr;
int g_level = 1;

} // namespace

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
    FILE *out = g_file ? g_file : stderr;
    fprintf(out, "%s [%s] [%d] %s\n", stamp.c_str(), tag ? tag : "", level, message);
    fflush(out);
}
