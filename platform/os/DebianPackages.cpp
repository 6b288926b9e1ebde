/*
 * Answers whether a Debian package is installed by running dpkg-query and reading its status
 * words, and passes install requests to PackageKit over the session bus. Both paths first check
 * names with isValidName(), so an unfit name reaches neither the process nor the bus. The query
 * blocks its caller up to a time limit, while the install request returns at once with a pending
 * call.
 */
#include "os/DebianPackages.h"

#include "Utility/Log.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {
const char *const kTag = "DebianPackages";
constexpr int kMaxOutput = 4096;
// PackageKit waits for the user and the download: its answer may take long.
constexpr int kInstallCallTimeoutMs = 60 * 60 * 1000;
} // namespace

bool DebianPackages::isValidName(const QString &strPackage)
{
    static const QRegularExpression name("^[a-z0-9][a-z0-9+.-]+$");
    return strPackage.size() <= 200 && name.match(strPackage).hasMatch();
}

bool DebianPackages::isInstalled(const QString &strPackage, int nTimeoutMs)
{
    if (!isValidName(strPackage))
        return false;
    const QString strProgram = QStandardPaths::findExecutable(QStringLiteral("dpkg-query"));
    if (strProgram.isEmpty())
        return false;
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    // Arguments go to the program as a list, so ${Status} arrives literally for dpkg-query to fill
    // in. The "--" ends the options.
    process.start(strProgram, {QStringLiteral("-W"), QStringLiteral("-f=${Status}"), QStringLiteral("--"), strPackage},
        QIODevice::ReadOnly);
    // Also false when the process could not be started at all.
    if (!process.waitForFinished(nTimeoutMs)) {
        Log(kTag, 1, "dpkg-query %s gave no answer in time", qUtf8Printable(strPackage));
        process.kill();
        // Gives the killed process up to a second to be collected before the QProcess is
        // destroyed.
        process.waitForFinished(1000);
        return false;
    }
    // dpkg-query exits with an error code for a package it does not know.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return false;
    // "install ok installed"; a package removed but with its settings kept
    // reads "deinstall ok config-files".
    const QList<QByteArray> words = process.readAllStandardOutput().left(kMaxOutput).simplified().split(' ');
    // value() gives an empty array past the end of the list, so short or empty output simply
    // compares as not installed.
    return words.value(0) == "install" && words.value(2) == "installed";
}

QDBusPendingCall DebianPackages::askToInstall(const QStringList &lstPackages)
{
    bool bValid = !lstPackages.isEmpty();
    // One unfit name refuses the whole list, and so does an empty list.
    for (const QString &strPackage : lstPackages)
        bValid = bValid && isValidName(strPackage);
    if (!bValid) {
        Log(kTag, 1, "no package installer asked: a name is not a Debian package name");
        // Returns a call that has already failed, so callers handle this like any other error
        // reply.
        return QDBusPendingCall::fromError(QDBusMessage::createError(
            QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"), QStringLiteral("not a package name")));
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.PackageKit"),
        QStringLiteral("/org/freedesktop/PackageKit"), QStringLiteral("org.freedesktop.PackageKit.Modify"),
        QStringLiteral("InstallPackageNames"));
    // No parent window (0); the installer shows its own, and closes it when
    // done.
    call << uint(0) << lstPackages << QStringLiteral("hide-finished");
    Log(kTag, 1, "the package installer is asked for %s", qUtf8Printable(lstPackages.join(' ')));
    return QDBusConnection::sessionBus().asyncCall(call, kInstallCallTimeoutMs);
}
