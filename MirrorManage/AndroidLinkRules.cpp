/*
 * Decides from adb text and device states alone, without touching a phone or keeping state between
 * calls. The version functions chain: installedVersion cuts a version out of the dump,
 * versionParts splits it into numbers and needsInstall compares two such lists. A package that
 * isn't found passes through as an empty string and an empty list, and so ends as an install.
 */
#include "MirrorManage/AndroidLinkRules.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringList>

namespace AndroidLinkRules {

QList<int> parseVendorIds(const QString &strList)
{
    QList<int> ids;
    // Empty parts are kept so that each id holds its place: "18d1,,2717" gives 0x18d1, 0, 0x2717,
    // and an empty string gives a single 0.
    for (const QString &strPart : strList.split(QLatin1Char(','), Qt::KeepEmptyParts)) {
        bool bOk = false;
        const int nId = strPart.trimmed().toInt(&bOk, 16);
        ids << (bOk ? nId : 0);
    }
    return ids;
}

QList<int> versionParts(const QString &strVersion)
{
    QList<int> parts;
    if (strVersion.isEmpty())
        return parts;
    // A part that isn't a plain number counts as 0, so "1.2b" gives 1, 0.
    for (const QString &strPart : strVersion.split(QLatin1Char('.')))
        parts << strPart.toInt();
    return parts;
}

QString installedVersion(const QString &strDump, const QString &strAppId)
{
    static const QRegularExpression s_reRun(QStringLiteral("[0-9\\.]+"));
    const QString strHead = QStringLiteral("Package [") + strAppId + QLatin1Char(']');
    QStringList lines = strDump.split(QLatin1Char('\n'));
    // Text after the last line feed is not a whole line.
    lines.removeLast();
    bool bInPackage = false;
    for (const QString &strLine : qAsConst(lines)) {
        if (!bInPackage) {
            bInPackage = strLine.trimmed().startsWith(strHead);
            continue;
        }
        // The match starts at the key itself and takes the first run of digits and dots, so
        // "versionName=1.4.2-beta" gives "1.4.2".
        const int nAt = strLine.lastIndexOf(QLatin1String("versionName="));
        if (nAt < 0)
            continue;
        return s_reRun.match(strLine, nAt).captured(0);
    }
    return QString();
}

bool needsInstall(const QList<int> &installed, const QList<int> &required)
{
    if (installed.isEmpty())
        return true;
    // The first differing part decides, as numbers and not as text: 1.10 installed against 1.9
    // required stays, since 10 is above 9.
    for (int i = 0; i < installed.size() && i < required.size(); ++i) {
        if (installed.at(i) != required.at(i))
            return installed.at(i) < required.at(i);
    }
    return false;
}

int installResult(const QString &strOutput, int nResult)
{
    for (const char *pText : {"INSTALL_FAILED_ABORTED", "INSTALL_FAILED_USER_RESTRICTED", "INSTALL_CANCELED_BY_USER",
             "Failure"}) {
        if (strOutput.contains(QLatin1String(pText)))
            return InstallFailed;
    }
    for (const char *pText : {"not enough space", "INSTALL_FAILED_INSUFFICIENT_STORAGE", "No space left"}) {
        if (strOutput.contains(QLatin1String(pText)))
            return InstallNoSpace;
    }
    // Output that matches neither list leaves the caller's result standing, so an earlier error
    // isn't lost.
    return nResult;
}

int eventForState(int nState)
{
    switch (nState) {
    case StateAttached:
    case StateDebugOff:
        return EventTurnOnDebugging;
    case StateAttachedNew:
        return EventNewDevice;
    case StateConnecting:
        return EventConnecting;
    case StateUnauthorized:
        return EventAllowDebugging;
    case StateOffline:
        return EventOffline;
    default:
        return 0;
    }
}

bool startSucceeded(const QString &strOutput)
{
    return !strOutput.contains(QLatin1String("Error"));
}

QString logcatPath(const QString &strDataDir, const QString &strSerial)
{
    QString strName = strSerial.left(128);
    for (QChar &c : strName) {
        // Spelled-out ASCII ranges, because QChar's own letter test also accepts other alphabets.
        // Dots, colons and slashes become "_": "ab.c:5" gives "ab_c_5_logcat.log".
        const bool bPlain = (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            || c == QLatin1Char('-') || c == QLatin1Char('_');
        if (!bPlain)
            c = QLatin1Char('_');
    }
    return QDir::toNativeSeparators(strDataDir + QLatin1Char('/') + strName + QStringLiteral("_logcat.log"));
}

} // namespace AndroidLinkRules
