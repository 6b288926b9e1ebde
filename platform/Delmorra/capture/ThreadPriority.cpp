#include "ThreadPriority.h"

#include "Utility/Log.h"

#include <algorithm>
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

// Nice values belong to single threads on Linux; threads started from this
// one later inherit it.
bool ThreadPriority::niceAtBest(const char *szName, int nBest)
{
    const id_t tid = id_t(syscall(SYS_gettid));
    // RLIMIT_NICE may allow part of the way.
    for (int nNice : {nBest, nBest / 2, -1}) {
        if (nNice < 0 && setpriority(PRIO_PROCESS, tid, nNice) == 0) {
            Log("Delmorra", 1, "%s runs at nice %d", szName, nNice);
            return true;
        }
    }
    Log("Delmorra", 1, "%s runs at normal priority (no right to raise it)", szName);
    return false;
}

} // namespace capture
