/*
 * Switches starting at login on and off by writing, deleting and reading back one desktop entry
 * file per program name. All three operations derive the file from the name through entryPath(),
 * so a caller must pass the same name each time to reach the same entry. The text is built in
 * layers: the launcher path is quoted as an Exec argument, then escaped as a string value, then
 * placed among the fixed lines. No state is kept between calls except the installed replacement
 * object, so the file on disk is the only record of the setting.
 */
#include "os/AutoStart.h"

#include "Framework/YkRegularFile.h"
#include "Utility/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// Not owned: whoever installs an object keeps it alive until setInstance() is given another one or
// nullptr.
AutoStart *g_pInstalled = nullptr;
// A start-up entry is a few lines.
const qint64 kMaxEntryBytes = 64 * 1024;

// Works character by character, so "My App/2" becomes "My_App_2". Different names can therefore
// end up as the same file: "a b" and "a/b" both give "a_b".
QString safeFileName(const QString &strName)
{
    QString strSafe;
    for (const QChar ch : strName) {
        const bool bPlain = ch.isLetterOrNumber() || ch == '-' || ch == '_' || ch == '.';
        strSafe += bPlain ? ch : QChar('_');
    }
    // A leading dot would make the entry a hidden file.
    if (strSafe.startsWith('.'))
        strSafe[0] = '_';
    return strSafe;
}

// Value of a key in the [Desktop Entry] group; empty when absent.
QString entryValue(const QByteArray &baText, const QByteArray &baKey)
{
    // Keys count only inside the main group, so a key of the same name under an action group
    // further down is not mistaken for the entry's own. The first match wins.
    bool bInGroup = false;
    for (const QByteArray &raw : baText.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            bInGroup = line == "[Desktop Entry]";
            continue;
        }
        // A position of 0 would be a line with no key, and -1 one without "=". A commented
        // "#Hidden=true" yields the key "#Hidden" and so matches nothing.
        const int nEq = line.indexOf('=');
        if (bInGroup && nEq > 0 && line.left(nEq).trimmed() == baKey)
            return QString::fromUtf8(line.mid(nEq + 1).trimmed());
    }
    return QString();
}

} // namespace

AutoStart *AutoStart::instance()
{
    static AutoStart real;
    return g_pInstalled ? g_pInstalled : &real;
}

void AutoStart::setInstance(AutoStart *pAutoStart)
{
    g_pInstalled = pAutoStart;
}

QString AutoStart::entryPath(const QString &strName)
{
    // The trimming only decides whether the name is blank. The untrimmed name goes into the file
    // name, where outer blanks turn into "_".
    if (strName.trimmed().isEmpty())
        return QString();
    const QString strConfig = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return strConfig + "/autostart/" + safeFileName(strName) + ".desktop";
}

QString AutoStart::quoteExecArgument(const QString &strArgument)
{
    QString strQuoted = "\"";
    // The path /opt/a$b 5% comes out as "/opt/a\$b 5%%", quotes included. The quotes keep a path
    // with blanks together as one argument.
    for (const QChar ch : strArgument) {
        if (ch == '"' || ch == '`' || ch == '$' || ch == '\\')
            strQuoted += '\\';
        strQuoted += ch;
        if (ch == '%') // a lone % would start a field code
            strQuoted += '%';
    }
    return strQuoted + "\"";
}

QString AutoStart::escapeStringValue(const QString &strValue)
{
    QString strEscaped;
    // A single pass over the input, so that backslashes added here are not escaped a second time.
    for (const QChar ch : strValue) {
        if (ch == '\\')
            strEscaped += "\\\\";
        else if (ch == '\n')
            strEscaped += "\\n";
        else if (ch == '\t')
            strEscaped += "\\t";
        else if (ch == '\r')
            strEscaped += "\\r";
        else
            strEscaped += ch;
    }
    return strEscaped;
}

QString AutoStart::execValue(const QString &strLauncherPath)
{
    // The order matters: a reader first undoes the string escaping and then the Exec quoting, so
    // they are applied the other way round. /opt/a$b is quoted as "/opt/a\$b" and stands in the
    // file as "/opt/a\\$b". The option stays outside the quotes to remain an argument of its own.
    return escapeStringValue(quoteExecArgument(strLauncherPath) + " -autoRun");
}

QByteArray AutoStart::entryText(const QString &strName, const QString &strLauncherPath)
{
    QString strText;
    strText += "[Desktop Entry]\n";
    strText += "Type=Application\n";
    strText += "Name=" + escapeStringValue(strName) + "\n";
    strText += "Exec=" + execValue(strLauncherPath) + "\n";
    strText += "Terminal=false\n";
    strText += "X-GNOME-Autostart-enabled=true\n";
    return strText.toUtf8();
}

bool AutoStart::enable(const QString &strName, const QString &strLauncherPath)
{
    const QString strPath = entryPath(strName);
    if (strPath.isEmpty() || strLauncherPath.isEmpty())
        return false;
    // Compared byte for byte, so an entry that was switched off by hand or names an old launcher
    // path counts as different and is replaced.
    const QByteArray baWanted = entryText(strName, strLauncherPath);
    QByteArray baCurrent;
    if (YkRegularFile::read(strPath, kMaxEntryBytes, &baCurrent) && baCurrent == baWanted)
        return true;

    QDir().mkpath(QFileInfo(strPath).absolutePath());
    // QSaveFile writes to a temporary file and takes the final name in commit(), so a failed write
    // leaves the former entry as it was. A folder that could not be created shows up here as a
    // failed open().
    QSaveFile file(strPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(baWanted) != baWanted.size() || !file.commit()) {
        Log("AutoStart", 1, "cannot write %s: %s", qUtf8Printable(strPath),
            qUtf8Printable(file.errorString()));
        return false;
    }
    Log("AutoStart", 1, "enabled %s", qUtf8Printable(strPath));
    return true;
}

bool AutoStart::disable(const QString &strName)
{
    const QString strPath = entryPath(strName);
    if (strPath.isEmpty())
        return false;
    if (!QFileInfo::exists(strPath))
        return true;
    QFile file(strPath);
    if (!file.remove()) {
        Log("AutoStart", 1, "cannot remove %s: %s", qUtf8Printable(strPath),
            qUtf8Printable(file.errorString()));
        return false;
    }
    Log("AutoStart", 1, "disabled %s", qUtf8Printable(strPath));
    return true;
}

bool AutoStart::isEnabled(const QString &strName) const
{
    QByteArray baText;
    if (!YkRegularFile::read(entryPath(strName), kMaxEntryBytes, &baText))
        return false;
    // An absent key reads as an empty string, which is neither "true" nor "false": an entry with
    // neither key counts as enabled.
    if (entryValue(baText, "Hidden").compare("true", Qt::CaseInsensitive) == 0)
        return false;
    return entryValue(baText, "X-GNOME-Autostart-enabled").compare("false", Qt::CaseInsensitive) != 0;
}
