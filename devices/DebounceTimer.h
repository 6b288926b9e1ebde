#pragma once

#include <QObject>

class QTimer;

// Gathers a burst of notifications into one: restart() on each, sgFired()
// once the interval has passed without another. It runs on Qt's timers; a
// test may switch every such timer to stepped time, which moves only when
// the test steps it, so a quiet period is proven without waiting for it.
class DebounceTimer : public QObject
{
    Q_OBJECT
public:
    DebounceTimer(int nIntervalMs, QObject *parent);
    ~DebounceTimer() override;

    void restart();
    bool isActive() const;

    // Stepped time for tests: while on, the timers fire only in step(), in
    // the order they fall due, each at its own moment of stepped time.
    static void setSteppedTime(bool bOn);
    static void step(int nMs);
    static qint64 steppedNowMs();

signals:
    void sgFired();

private:
    void fire();

    const int m_nIntervalMs;
    QTimer *m_pTimer;
    qint64 m_nDueMs = -1; // stepped time at which it fires; -1 when idle
};
