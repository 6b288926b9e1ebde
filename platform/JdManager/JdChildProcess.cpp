#include "JdManager/JdChildProcess.h"

#include <sys/prctl.h>

JdChildProcess::JdChildProcess(int nDeathSignal, QObject *parent)
    : QProcess(parent)
    , m_nDeathSignal(nDeathSignal)
{
}

void JdChildProcess::stop(int nGraceMs)
{
    if (state() == NotRunning)
        return;
    terminate();
    if (waitForFinished(nGraceMs))
        return;
    kill();
    waitForFinished(3000);
}

void JdChildProcess::setupChildProcess()
{
    // In the child, between fork and exec.
    ::prctl(PR_SET_PDEATHSIG, m_nDeathSignal);
}
