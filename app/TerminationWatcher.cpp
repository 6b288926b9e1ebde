#include "app/TerminationWatcher.h"

#include "Utility/Log.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

int TerminationWatcher::s_fds[2] = {-1, -1};

TerminationWatcher::TerminationWatcher(QObject *parent)
    : QObject(parent)
{
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, s_fds) != 0)
        return;
    m_pNotifier = new QSocketNotifier(s_fds[1], QSocketNotifier::Read, this);
    connect(m_pNotifier, &QSocketNotifier::activated, this, &TerminationWatcher::onSignalArrived);
    struct sigaction action
    {
    };
    action.sa_handler = &TerminationWatcher::handleSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signalNumber, &action, nullptr);
}

TerminationWatcher::~TerminationWatcher()
{
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP})
        signal(signalNumber, SIG_DFL);
    for (int &fd : s_fds) {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
}

void TerminationWatcher::handleSignal(int signalNumber)
{
    const char byte = char(signalNumber);
    if (s_fds[0] >= 0) {
        ssize_t written = write(s_fds[0], &byte, 1);
        (void)written;
    }
}

void TerminationWatcher::onSignalArrived()
{
    char byte = 0;
    if (read(s_fds[1], &byte, 1) != 1)
        return;
    Log("MAIN", 1, "end requested by signal %d", int(byte));
    m_bRequested = true;
    QCoreApplication::exit(0);
}
