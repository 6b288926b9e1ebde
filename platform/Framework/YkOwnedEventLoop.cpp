#include "YkOwnedEventLoop.h"

#include <QTimer>

YkOwnedEventLoop::YkOwnedEventLoop(QObject *pOwner)
    : m_pOwner(pOwner)
{
    if (pOwner)
        connect(pOwner, &QObject::destroyed, this, &QEventLoop::quit);
}

bool YkOwnedEventLoop::run(QEventLoop::ProcessEventsFlags flags)
{
    if (!m_pOwner)
        return false;
    // Once its thread is told to quit, every loop on it answers -1 at once
    // without running anything: a wait that went on would spin.
    const bool bThreadEnding = exec(flags) == -1;
    return !bThreadEnding && ownerAlive();
}

bool YkOwnedEventLoop::waitMs(QObject *pOwner, int nMs)
{
    YkOwnedEventLoop loop(pOwner);
    QTimer::singleShot(nMs, &loop, &QEventLoop::quit);
    return loop.run();
}
