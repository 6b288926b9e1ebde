#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>
#include <QTest>

// Proves that a quiet period has passed without sleeping: a marker is queued
// behind every event posted so far, and the wait ends when it is delivered.
// Whatever those events were to cause has then happened, so a check that
// nothing happened can follow.
inline bool waitForPostedEvents(int nTimeoutMs = 5000)
{
    bool bDelivered = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&bDelivered] { bDelivered = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([&bDelivered] { return bDelivered; }, nTimeoutMs);
}

// Proves that the timers of this thread due within nMs from now have fired:
// the event loop runs timers in the order they are due, and a marker timer
// due after them is waited for. Give a margin over the interval under test
// (coarse timers may fire a little late).
inline bool waitPastTimers(int nMs, int nTimeoutMs = 5000)
{
    bool bFired = false;
    QTimer::singleShot(nMs, Qt::PreciseTimer, QCoreApplication::instance(), [&bFired] { bFired = true; });
    return QTest::qWaitFor([&bFired] { return bFired; }, nTimeoutMs);
}
