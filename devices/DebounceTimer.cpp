/*
 * Holds back a burst of restart() calls until a whole interval passes without one, then emits
 * sgFired(). Normally a single-shot QTimer does the waiting; in stepped mode restart() records a
 * due time on a process-wide clock, and step() moves that clock and fires what falls due. Clock,
 * mode and set of live timers are globals without a lock, so the code relies on one thread.
 */
#include "devices/DebounceTimer.h"

#include <QSet>
#include <QTimer>

namespace {

bool g_bStepped = false;
qint64 g_nSteppedNowMs = 0;

QSet<DebounceTimer *> &liveTimers()
{
    static QSet<DebounceTimer *> timers;
    return timers;
}

} // namespace

DebounceTimer::DebounceTimer(int nIntervalMs, QObject *parent)
    : QObject(parent)
    , m_nIntervalMs(nIntervalMs)
    , m_pTimer(new QTimer(this))
{
    m_pTimer->setSingleShot(true);
    m_pTimer->setTimerType(Qt::PreciseTimer);
    connect(m_pTimer, &QTimer::timeout, this, &DebounceTimer::fire);
    liveTimers().insert(this);
}

DebounceTimer::~DebounceTimer()
{
    liveTimers().remove(this);
}

void DebounceTimer::restart()
{
    if (g_bStepped)
        m_nDueMs = g_nSteppedNowMs + m_nIntervalMs;
    else
        m_pTimer->start(m_nIntervalMs);
}

bool DebounceTimer::isActive() const
{
    return m_nDueMs >= 0 || m_pTimer->isActive();
}

void DebounceTimer::fire()
{
    // Cleared before the signal, so that a due time set by a receiver's restart() survives.
    m_nDueMs = -1;
    emit sgFired();
}

void DebounceTimer::setSteppedTime(bool bOn)
{
    g_bStepped = bOn;
    g_nSteppedNowMs = 0;
    for (DebounceTimer *timer : liveTimers()) {
        timer->m_pTimer->stop();
        timer->m_nDueMs = -1;
    }
}

// With an interval of 1000, restarts at 0 and 600 leave the due time at 1600; step(1000) from 600
// then fires with steppedNowMs() at 1600.
void DebounceTimer::step(int nMs)
{
    const qint64 nTargetMs = g_nSteppedNowMs + nMs;
    for (;;) {
        // A fired timer's receiver may restart or delete timers: look again
        // after each.
        DebounceTimer *next = nullptr;
        for (DebounceTimer *timer : liveTimers())
            if (timer->m_nDueMs >= 0 && timer->m_nDueMs <= nTargetMs && (!next || timer->m_nDueMs < next->m_nDueMs))
                next = timer;
        if (!next)
            break;
        g_nSteppedNowMs = next->m_nDueMs;
        next->fire();
    }
    g_nSteppedNowMs = nTargetMs;
}

qint64 DebounceTimer::steppedNowMs()
{
    return g_nSteppedNowMs;
}
