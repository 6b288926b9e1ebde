#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

// The longest time the event loop went without running a 2 ms timer.
class StallWatch
{
public:
    StallWatch()
    {
        m_timer.setInterval(2);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_clock.start();
        m_timer.start();
    }
    qint64 longest()
    {
        tick();
        return m_nLongest;
    }

private:
    void tick()
    {
        const qint64 nNow = m_clock.elapsed();
        m_nLongest = qMax(m_nLongest, nNow - m_nLast);
        m_nLast = nNow;
    }
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_nLast = 0;
    qint64 m_nLongest = 0;
};
