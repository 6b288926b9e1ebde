#include "Quenby/Quenby.h"
#include "Utility/LocalTimeStamp.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

std::timed_mutex g_mutex;
// Closing waits this long at most for an event still being written.
const auto kCloseWait = std::chrono::seconds(3);
FILE *g_file = nullptr;

std::string eventsFilePath()
{
    if (const char *explicitPath = getenv("QUENBY_EVENTS_FILE"); explicitPath && *explicitPath)
        return explicitPath;
    std::string base;
    if (const char *dataHome = getenv("XDG_DATA_HOME"); dataHome && *dataHome)
        base = dataHome;
    else if (const char *home = getenv("HOME"); home && *home)
        base = std::string(home) + "/.local/share";
    else
        return std::string();
    return base + "/Tessaryn/statistics/events.log";
}

void makeParents(const std::string &path)
{
    for (size_t pos = path.find('/', 1); pos != std::string::npos; pos = path.find('/', pos + 1))
        mkdir(path.substr(0, pos).c_str(), 0700);
}

FILE *openEvents()
{
    if (g_file)
        return g_file;
    const std::string path = eventsFilePath();
    if (path.empty())
        return nullptr;
    makeParents(path);
    g_file = fopen(path.c_str(), "a");
    return g_file;
}

// Tabs and line ends inside a text would break the one-line-per-event form.
std::string oneField(const char *text)
{
    std::string field = text ? text : "";
    for (char &c : field) {
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    }
    return field;
}

} // namespace

void QuenbyInitialize(const char *credential, int reserved1, int reserved2)
{
    (void)credential; // identifies the sender to a server; nothing is sent, so it is not kept
    (void)reserved1;
    (void)reserved2;
    std::lock_guard<std::timed_mutex> lock(g_mutex);
    openEvents();
}

void QuenbyCoreEvent(const char *category, const char *action, const char *label, int value)
{
    std::lock_guard<std::timed_mutex> lock(g_mutex);
    FILE *file = openEvents();
    if (!file)
        return;
    fprintf(file, "%s\t%d\t%s\t%s\t%s\t%d\n", localTimeStamp("%Y-%m-%dT%H:%M:%S").c_str(),
        static_cast<int>(getpid()), oneField(category).c_str(), oneField(action).c_str(),
        oneField(label).c_str(), value);
    fflush(file);
}

void QuenbyClose()
{
    std::unique_lock<std::timed_mutex> lock(g_mutex, std::defer_lock);
    if (!lock.try_lock_for(kCloseWait))
        return; // a write that hangs (a stuck disk) does not hold the exit
    if (g_file)
        fclose(g_file);
    g_file = nullptr;
}
