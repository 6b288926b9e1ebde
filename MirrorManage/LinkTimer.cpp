/*
 * Runs each timer on one of two clocks: its own QTimer, or a shared held clock that advance()
 * moves by hand. start() picks the clock. On the held one, arm() records the due time, advance()
 * posts fire() to the timers that are due, and fire() emits sgTimeout. One mutex guards the shared
 * state.
 */
#include "MirrorManage/LinkTimer.h"

#include <QMutex>
#include <QPointer>
#include <QSet>
#include <QTimer>

namespace {

struct HeldClock {
    QMutex mutex;
    bool bHeld = false;
    qint64 nNowMs = 0;
    QSet<LinkTimer *> armed;
};

HeldClock &held()
{
    static HeldClock s_clock;
    return s_clock;
}

} // namespace

LinkTimer::LinkTimer(QObject *parent)
    : QObject(parent)
    , m_pTimer(new QTimer(this))
{
    m_pTimer->setSingleShot(true);
    m_pTimer->setTimerType(Qt::PreciseTimer);
    connect(m_pTimer, &QTimer::timeout, this, &LinkTimer::sgTimeout);
}

LinkTimer::~LinkTimer()
{
    LinkClock::disarm(this);
}

void LinkTimer::start(int nMs)
{
    if (LinkClock::isHeld()) {
        m_pTimer->stop();
        LinkClock::arm(this, nMs);
        return;
    }
    m_pTimer->start(nMs);
}

void LinkTimer::stop()
{
    m_pTimer->stop();
    LinkClock::disarm(this);
}

bool LinkTimer::isActive() const
{
    QMutexLocker lock(&held().mutex);
    return m_pTimer->isActive() || held().armed.contains(const_cast<LinkTimer *>(this));
}

void LinkTimer::fire()
{
    {
        // The lock ends with this block: a slot that calls start() or stop() takes the same mutex,
        // which is not recursive.
        QMutexLocker lock(&held().mutex);
        // Stopped or started again since it fell due.
        if (!held().armed.contains(this) || m_nDueMs > held().nNowMs)
            return;
        held().armed.remove(this);
    }
    emit sgTimeout();
}

// Both holding and letting go forget the armed timers; the clock's time is kept.
void LinkClock::hold(bool bHold)
{
    QMutexLocker lock(&held().mutex);
    held().bHeld = bHold;
    held().armed.clear();
}

bool LinkClock::isHeld()
{
    QMutexLocker lock(&held().mutex);
    return held().bHeld;
}

qint64 LinkClock::now()
{
    QMutexLocker lock(&held().mutex);
    return held().nNowMs;
}

int LinkClock::armedCount()
{
    QMutexLocker lock(&held().mutex);
    return held().armed.size();
}

void LinkClock::advance(int nMs)
{
    QList<QPointer<LinkTimer>> due;
    {
        // A timer started with 5000 at time 0 stays armed after advance(3000) and falls due after
        // a further advance(2000). Posting waits until the lock is released.
        QMutexLocker lock(&held().mutex);
        held().nNowMs += nMs;
        for (LinkTimer *pTimer : qAsConst(held().armed)) {
            if (pTimer->m_nDueMs <= held().nNowMs)
                due << QPointer<LinkTimer>(pTimer);
        }
    }
    for (const QPointer<LinkTimer> &pTimer : qAsConst(due)) {
        if (pTimer)
            QMetaObject::invokeMethod(pTimer, [pTimer] { if (pTimer) pTimer->fire(); }, Qt::QueuedConnection);
    }
}

void LinkClock::arm(LinkTimer *pTimer, int nMs)
{
    QMutexLocker lock(&held().mutex);
    pTimer->m_nDueMs = held().nNowMs + nMs;
    held().armed.insert(pTimer);
}

void LinkClock::disarm(LinkTimer *pTimer)
{
    QMutexLocker lock(&held().mutex);
    held().armed.remove(pTimer);
}
