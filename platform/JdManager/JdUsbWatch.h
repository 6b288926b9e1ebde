#pragma once

#include "JdManager/JdUsbRules.h"

#include <QObject>

class JdDeviceSink;
class QSocketNotifier;
class QThread;

// The USB hot-plug watch over libudev: on a thread of its own it lists the
// USB devices present, then follows udev's add and remove events, and
// hands what it reads to JdUsbRules. Without udev (no libudev at build
// time, or no netlink socket) it logs once and stays quiet.
class JdUsbWatch : public QObject
{
    Q_OBJECT
public:
    explicit JdUsbWatch(JdDeviceSink *pSink);
    ~JdUsbWatch() override;

private:
    Q_INVOKABLE void startWatch();
    Q_INVOKABLE void stopWatch();
    void onReadable();

    JdUsbRules m_rules;
    QThread *m_pThread;
    QSocketNotifier *m_pNotifier = nullptr;
    void *m_pUdev = nullptr;
    void *m_pMonitor = nullptr;
};
