#pragma once

#include <QString>

// Start with the desktop session: an XDG autostart entry
// $XDG_CONFIG_HOME/autostart/<name>.desktop whose Exec line starts the
// launcher with "-autoRun".
//
// The methods are virtual so that a test can install a stand-in with
// setInstance(); the base class works on the real autostart folder.
class AutoStart
{
public:
    virtual ~AutoStart() = default;

    static AutoStart *instance();
    static void setInstance(AutoStart *pAutoStart);

    // Writes the entry for the launcher. An entry that already says exactly
    // this is left untouched. False when the file cannot be written.
    virtual bool enable(const QString &strName, const QString &strLauncherPath);
    // Removes the entry; an entry that does not exist is no error.
    virtual bool disable(const QString &strName);
    // The entry exists and is not switched off (Hidden, X-GNOME-Autostart-enabled).
    virtual bool isEnabled(const QString &strName) const;

    // $XDG_CONFIG_HOME/autostart/<name>.desktop; characters that do not belong
    // in a file name become "_". Empty for an empty name.
    static QString entryPath(const QString &strName);
    // The Exec value as written in the file: the quoted launcher path, a
    // blank and "-autoRun", escaped for a desktop entry.
    static QString execValue(const QString &strLauncherPath);
    // One argument quoted for an Exec line (before the file's own escaping).
    static QString quoteExecArgument(const QString &strArgument);
    // The general escaping of a desktop entry string value (\\, \n, \t, \r).
    static QString escapeStringValue(const QString &strValue);
    // The whole file for the launcher.
    static QByteArray entryText(const QString &strName, const QString &strLauncherPath);

protected:
    AutoStart() = default;
};
