#include "JdManager/JdChildProcess.h"

#include <csignal>
#include <unistd.h>

#include <sys/prctl.h>

JdChildProcess::JdChildProcess(int nDeathSignal, QObject *parent)
    : QProcess(parent)
    , m_nDeathSignal(nDeathSignal)
    , m_nParentPid(::getpid())
{
}

void JdChildProcess::stop(int nGraceMs)
{
    if (state() == NotRunning)
        return;
    // Until it has started the program it is still a copy of ours: the
    // stop is for the program, so it waits (briefly) for the start.
    if (state() == Starting)
        waitForStarted(1000);
    terminate();
    if (waitForFinished(nGraceMs))
        return;
    kill();
    waitForFinished(3000);
}

void JdChildProcess::setupChildProcess()
{
    // In the child, between fork and exec: it is still a copy of the
    // program holding every one of its sockets and files. A stop that comes
    // now must end it at once, not run the program's own handlers (a crash
    // reporter would keep those copies open for seconds).
    for (int nSignal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGPIPE})
        ::signal(nSignal, SIG_DFL);
    ::prctl(PR_SET_PDEATHSIG, m_nDeathSignal);
    // The program may have ended before the line above took effect.
    if (::getppid() != m_nParentPid)
        ::_exit(127);
}
