#pragma once

#include <QDBusPendingCall>
#include <QString>
#include <QStringList>

// Debian packages: whether one is installed (dpkg-query), and the desktop's
// software installer asked to install some (PackageKit's session interface
// on the session bus, which asks the user and installs). No shell is used,
// and only names of Debian's own form are passed on.
class DebianPackages
{
public:
    // A package name as Debian allows it: lower-case letters, digits, "+",
    // "-" and ".", starting with a letter or digit, at least two long.
    static bool isValidName(const QString &strPackage);
    // True when dpkg says the package is installed; false for an invalid
    // name, an unknown package, or no answer within the time limit.
    static bool isInstalled(const QString &strPackage, int nTimeoutMs = 3000);
    // Asks the desktop's installer for the packages (all names valid, else
    // nothing is asked and the call is an error). The reply comes when the
    // installer is done, or with an error when the user refused, the
    // installer failed or none is on the bus; callers that only ask need
    // not wait for it.
    static QDBusPendingCall askToInstall(const QStringList &lstPackages);
};
