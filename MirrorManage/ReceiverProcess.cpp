#include "MirrorManage/ReceiverProcess.h"

#include <csignal>
#include <sys/prctl.h>

ReceiverProcess::ReceiverProcess(QObject *parent)
    : QProcess(parent)
{
}

void ReceiverProcess::stop(int nGraceMs)
{
    if (state() == NotRunning)
        return;
    terminate();
    if (waitForFinished(nGraceMs))
        return;
    kill();
    waitForFinished(3000);
}

void ReceiverProcess::setupChildProcess()
{
    // In the child, between fork and exec: SIGTERM lets the receiver take
    // its name off the network when we are gone.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
}
