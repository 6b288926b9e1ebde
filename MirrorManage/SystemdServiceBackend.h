#pragma once

#include "MirrorManage/ServiceBackend.h"

#include <QByteArray>
#include <QStringList>

// The real service backend: systemd's "systemctl" for the state and the
// start (polkit asks the user), PackageKit's session interface over D-Bus
// for the installation. Without systemd the discovery daemon is asked on
// the system bus. Waits run a local event loop, so the window keeps
// painting, and end at the time limit.
class SystemdServiceBackend : public ServiceBackend
{
public:
    int query(const QString &strUnit, int nTimeoutMs) override;
    bool start(const QString &strUnit, int nTimeoutMs) override;
    void install(const QString &strPackage) override;

    // The state in "systemctl show" output of LoadState and ActiveState;
    // -1 when neither says enough.
    static int stateFromShow(const QByteArray &output);
    static QStringList queryArguments(const QString &strUnit);
    // The state where systemd does not run: the discovery daemon's program
    // and its name on the system bus; -1 for any other unit.
    static int stateWithoutSystemd(const QString &strUnit);

private:
    // Runs systemctl; false when it did not end in time or could not start.
    static bool runSystemctl(const QStringList &args, int nTimeoutMs, QByteArray *pOutput, int *pExitCode);
};
