#pragma once

#include <pthread.h>

namespace capture {

// Names the calling thread (at most 15 characters), so that a thread list
// (top -H, a debugger, the benchmark's CPU split) tells the pipeline's
// threads apart.
inline void nameThisThread(const char *szName)
{
    pthread_setname_np(pthread_self(), szName);
}

} // namespace capture
