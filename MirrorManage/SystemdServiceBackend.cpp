/*
 * Answers service questions by running systemctl as a child process and reading its output or exit
 * code. A state query falls back to looking for the discovery daemon itself when systemctl is
 * absent, or when it fails without printing anything. A start has no such fallback and counts only
 * with exit code 0. Installation is handed to the desktop's installer without waiting for the
 * outcome.
 */
#include "MirrorManage/SystemdServiceBackend.h"

#include "Utility/Log.h"
#include "os/DebianPackages.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace {

constexpr int kMaxOutput = 64 * 1024;

} // namespace

QStringList SystemdServiceBackend::queryArguments(const QString &strUnit)
{
    // The "--" ends the options, so a unit name that begins with a dash is still read as a name.
    return {QStringLiteral("show"), QStringLiteral("--property=LoadState,ActiveState"), QStringLiteral("--"),
        strUnit};
}

int SystemdServiceBackend::stateFromShow(const QByteArray &output)
{
    QByteArray loadState;
    QByteArray activeState;
    for (const QByteArray &line : output.left(kMaxOutput).split('\n')) {
        // Lines are matched by prefix, so their order does not matter; 10 and 12 are the lengths
        // of the two prefixes.
        const QByteArray trimmed = line.trimmed();
        if (trimmed.startsWith("LoadState="))
            loadState = trimmed.mid(10);
        else if (trimmed.startsWith("ActiveState="))
            activeState = trimmed.mid(12);
    }
    // A masked unit cannot be started, so it counts as missing just like one that was not found.
    if (loadState == "not-found" || loadState == "masked")
        return 0;
    if (loadState != "loaded")
        return -1;
    // Anything but "active" is stopped: "LoadState=loaded" with "ActiveState=activating" gives 2.
    return activeState == "active" ? 1 : 2;
}

// True means only that systemctl ran to a normal end; a non-zero exit code still returns true, and
// the caller judges it. The two outputs are written only in that case.
bool SystemdServiceBackend::runSystemctl(
    const QStringList &args, int nTimeoutMs, QByteArray *pOutput, int *pExitCode)
{
    const QString strProgram = QStandardPaths::findExecutable(QStringLiteral("systemctl"));
    if (strProgram.isEmpty())
        return false;
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    process.start(strProgram, args, QIODevice::ReadOnly);
    limit.start(nTimeoutMs);
    // A start that failed at once has already sent its signal, and a quit before exec() is lost,
    // so the loop is entered only while the process lives. User input is held back meanwhile, so a
    // click cannot start a second operation inside this wait.
    if (process.state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (process.state() != QProcess::NotRunning) {
        Log("ServiceController", 1, "systemctl %s did not end in time", qUtf8Printable(args.value(0)));
        process.kill();
        // Reaps the killed child before the QProcess on the stack is destroyed.
        process.waitForFinished(1000);
        return false;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.error() == QProcess::FailedToStart)
        return false;
    *pOutput = process.readAllStandardOutput().left(kMaxOutput);
    *pExitCode = process.exitCode();
    return true;
}

int SystemdServiceBackend::query(const QString &strUnit, int nTimeoutMs)
{
    QByteArray output;
    int nExit = 0;
    const bool bRan = runSystemctl(queryArguments(strUnit), nTimeoutMs, &output, &nExit);
    if (bRan && output.trimmed().isEmpty() && nExit != 0) {
        // systemctl without systemd (a container, another init): the
        // daemon itself is asked.
        const int nState = stateWithoutSystemd(strUnit);
        Log("ServiceController", 1, "no service manager; %s state %d", qUtf8Printable(strUnit), nState);
        return nState;
    }
    // A missing systemctl leads to the daemon check; one that is present but timed out or crashed
    // gives -1, no answer.
    if (!bRan)
        return QStandardPaths::findExecutable(QStringLiteral("systemctl")).isEmpty() ? stateWithoutSystemd(strUnit) : -1;
    Log("ServiceController", 1, "ServiceController process %s", output.simplified().constData());
    return stateFromShow(output);
}

int SystemdServiceBackend::stateWithoutSystemd(const QString &strUnit)
{
    // Only the discovery daemon is known here: installed when its program
    // is there, running when it holds its name on the system bus (where
    // the AirPlay receiver announces itself through it).
    if (strUnit != QLatin1String("avahi-daemon.service"))
        return -1;
    const QStringList dirs{QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/usr/local/sbin")};
    if (QStandardPaths::findExecutable(QStringLiteral("avahi-daemon"), dirs).isEmpty())
        return 0;
    QDBusConnection bus = QDBusConnection::systemBus();
    // A bus that cannot be reached counts as not running, so an installed daemon is then reported
    // as 2.
    const bool bRunning = bus.isConnected() && bus.interface()
        && bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.Avahi")).value();
    return bRunning ? 1 : 2;
}

bool SystemdServiceBackend::start(const QString &strUnit, int nTimeoutMs)
{
    QByteArray output;
    int nExit = -1;
    const bool bRan = runSystemctl({QStringLiteral("start"), QStringLiteral("--"), strUnit}, nTimeoutMs, &output, &nExit);
    return bRan && nExit == 0;
}

void SystemdServiceBackend::install(const QString &strPackage)
{
    // The desktop's software installer asks the user and installs; the
    // wizard polls the service until it appears.
    const QDBusPendingCall call = DebianPackages::askToInstall({strPackage});
    // Only a failure known immediately is logged; a call still pending is left to run.
    if (call.isFinished() && call.isError())
        Log("ServiceController", 1, "the package installer could not be asked for %s", qUtf8Printable(strPackage));
}
