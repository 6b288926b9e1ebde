/*
 * Raises the scheduling priority of the calling thread, or of threads found by name, as far as the
 * system permits. The clock thread tries real-time scheduling first and falls back to a nice
 * value; encoder threads use nice values only. Both ways end in raiseThread, and a refusal is not
 * an error: the thread carries on at its normal priority.
 */
#include "ThreadPriority.h"

#include "Utility/Log.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <string>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace capture {

void ThreadPriority::raiseForClock(const char *szName)
{
    sched_param param{};
    param.sched_priority = std::max(1, sched_get_priority_min(SCHED_RR));
    // The reset flag keeps threads started from this one from inheriting real-time scheduling.
    if (pthread_setschedparam(pthread_self(), SCHED_RR | SCHED_RESET_ON_FORK, &param) == 0) {
        Log("Delmorra", 1, "%s runs at real-time priority %d", szName, param.sched_priority);
        return;
    }
    niceAtBest(szName, -10);
}

void ThreadPriority::raiseForEncoder(const char *szName)
{
    niceAtBest(szName, -5);
}

void ThreadPriority::raiseEncoderThreads(const char *szThreadName)
{
    DIR *pTasks = opendir("/proc/self/task");
    if (!pTasks)
        return;
    int nRaised = 0, nNice = 0;
    while (const dirent *pEntry = readdir(pTasks)) {
        // The entries "." and ".." parse to 0 and are skipped.
        const long nTid = std::strtol(pEntry->d_name, nullptr, 10);
        if (nTid <= 0)
            continue;
        std::ifstream comm("/proc/self/task/" + std::to_string(nTid) + "/comm");
        std::string strName;
        // The whole name must match, and Linux keeps only 15 characters of it. A thread that ended
        // since the listing fails the read and is passed over.
        if (!std::getline(comm, strName) || strName != szThreadName)
            continue;
        if (const int nGot = raiseThread(nTid, -5)) {
            ++nRaised;
            nNice = nGot;
        }
    }
    closedir(pTasks);
    if (nRaised > 0)
        Log("Delmorra", 1, "%d thread(s) of the video encoder run at nice %d", nRaised, nNice);
}

// Nice values belong to single threads on Linux; threads started from this
// one later inherit it.
bool ThreadPriority::niceAtBest(const char *szName, int nBest)
{
    if (const int nNice = raiseThread(long(syscall(SYS_gettid)), nBest)) {
        Log("Delmorra", 1, "%s runs at nice %d", szName, nNice);
        return true;
    }
    Log("Delmorra", 1, "%s runs at normal priority (no right to raise it)", szName);
    return false;
}

int ThreadPriority::raiseThread(long nTid, int nBest)
{
    // RLIMIT_NICE may allow part of the way.
    for (int nNice : {nBest, nBest / 2, -1}) {
        // For -10 the tries are -10, -5, -1; for -5 they are -5, -2, -1. Only negative values are
        // tried, so a return of 0 can stand for failure.
        if (nNice < 0 && setpriority(PRIO_PROCESS, id_t(nTid), nNice) == 0)
            return nNice;
    }
    return 0;
}

} // namespace capture
