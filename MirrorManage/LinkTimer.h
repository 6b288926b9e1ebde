#pragma once

#include <QObject>

class QTimer;

// A one-shot timer of the USB link. Normally a QTimer; while a test holds
// the link's clock (LinkClock) it fires only when that clock is stepped
// past its time, so delays of seconds are checked without waiting them.
class LinkTimer : public QObject
{
    Q_OBJECT
public:
    explicit LinkTimer(QObject *parent = nullptr);
    ~LinkTimer() override;

    void start(int nMs);
    void stop();
    bool isActive() const;

signals:
    void sgTimeout();

private:
    friend class LinkClock;
    void fire();

    QTimer *m_pTimer;
    qint64 m_nDueMs = -1; // on the stepped clock; -1 when not armed there
};

// The stepped clock tests install: time moves only by advance().
class LinkClock
{
public:
    static void hold(bool bHold);
    static bool isHeld();
    // Moves the clock on and fires (queued, on their threads) the timers due.
    static void advance(int nMs);
    static qint64 now();
    // Timers armed on the held clock.
    static int armedCount();

private:
    friend class LinkTimer;
    static void arm(LinkTimer *pTimer, int nMs);
    static void disarm(LinkTimer *pTimer);
};
