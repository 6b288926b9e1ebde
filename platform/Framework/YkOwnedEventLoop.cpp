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
    exec(flags);
    return ownerAlive();
}

bool YkOwnedEventLoop::waitMs(QObject *pOwner, int nMs)
{
    YkOwnedEventLoop loop(pOwner);
    QTimer::singleShot(nMs, &loop, &QEventLoop::quit);
    return loop.run();
}
