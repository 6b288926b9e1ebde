#pragma once

#include "os/PowerControl.h"

#include <QDBusConnection>
#include <QString>

// Power requests to systemd-logind over D-Bus
// (org.freedesktop.login1.Manager PowerOff, Reboot, Suspend). The requests
// are not interactive: no authentication prompt is raised, and logind refuses
// what the user may not do alone.
class LogindPowerControl : public PowerControl
{
public:
    // On the system bus.
    LogindPowerControl();
    // On the given bus (a test bus that carries a stand-in login manager).
    explicit LogindPowerControl(const QDBusConnection &connection);

    bool powerOff() override;
    bool reboot() override;
    bool suspend() override;

    // The error of the last failed request ("" after a success).
    QString lastError() const { return m_strLastError; }

private:
    bool call(const char *pszMethod);

    QDBusConnection m_connection;
    bool m_bSystemBus;
    QString m_strLastError;
};
