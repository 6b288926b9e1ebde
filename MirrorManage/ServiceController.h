#pragma once

#include <QObject>
#include <QString>

class ServiceBackend;

// The state of a system service, its start and its installation. The
// iPhone's discovery service ("Bonjour Service") is the avahi daemon here.
// Made for one operation and discarded.
class ServiceController : public QObject
{
    Q_OBJECT
public:
    enum State { StateMissing = 0, StateRunning = 1, StateStopped = 2 };
    static constexpr int kWaitMs = 30000;

    explicit ServiceController(const QString &serviceName);

    // The state; the previous one (missing at first) when no answer came.
    int query();
    // True when the service manager carried the start out.
    bool start();
    void installBonjour();

    // The unit and package behind a service name.
    static QString unitFor(const QString &serviceName);
    static QString packageFor(const QString &serviceName);

    // Tests put a stand-in here (not owned); nullptr restores the real one.
    static void setBackend(ServiceBackend *pBackend);
    static ServiceBackend *backend();

private:
    QString m_strServiceName;
    int m_nState = StateMissing;
};
