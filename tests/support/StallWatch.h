#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <time.h>

// The longest time the event loop went without running a 2 ms timer, and
// the most CPU time the thread spent in any one such gap: its own work. On
// a loaded machine a gap also holds the time the thread waited for a CPU
// or for another process (the X server); the work does not.
class StallWatch
{
public:
    StallWatch()
    {
        m_timer.setInterval(2);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_clock.start();
        m_nLastCpuUs = threadCpuUs();
        m_timer.start();
    }
    qint64 longest()
    {
        tick();
        return m_nLongest;
    }
    qint64 mostWorkMs()
    {
        tick();
        return m_nMostWorkUs / 1000;
    }

private:
    static qint64 threadCpuUs()
    {
        timespec ts;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return qint64(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
    }
    void tick()
    {
        const qint64 nNow = m_clock.elapsed();
        m_nLongest = qMax(m_nLongest, nNow - m_nLast);
        m_nLast = nNow;
        const qint64 nCpuUs = threadCpuUs();
        m_nMostWorkUs = qMax(m_nMostWorkUs, nCpuUs - m_nLastCpuUs);
        m_nLastCpuUs = nCpuUs;
    }
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_nLast = 0;
    qint64 m_nLongest = 0;
    qint64 m_nLastCpuUs = 0;
    qint64 m_nMostWorkUs = 0;
};
