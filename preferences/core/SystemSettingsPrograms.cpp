/*
 * Finds a desktop settings program by trying a fixed list of candidates in order, and starts it
 * detached. Looking up and starting are separate steps, so a caller can test isValid() before
 * offering the launch.
 */
#include "preferences/core/SystemSettingsPrograms.h"

#include "Utility/Log.h"
#include "os/ProcessStarter.h"

#include <QStandardPaths>

bool SystemSettingsPrograms::Launch::start() const
{
    if (!isValid())
        return false;
    const bool bStarted = ProcessStarter::instance()->startDetached(strProgram, lstArguments);
    if (!bStarted)
        Log("OptionDialog", 1, "%s could not be started", qUtf8Printable(strProgram));
    return bStarted;
}

SystemSettingsPrograms::Launch SystemSettingsPrograms::display()
{
    // Order decides: where several of these programs are installed, the earliest one on the list
    // is taken, whatever desktop is running.
    return firstFound({{"gnome-control-center", {"display"}}, {"xfce4-display-settings", {}},
        {"kcmshell5", {"kcm_kscreen"}}, {"lxqt-config-monitor", {}}, {"mate-display-properties", {}},
        {"cinnamon-settings", {"display"}}, {"arandr", {}}, {"lxrandr", {}}});
}

SystemSettingsPrograms::Launch SystemSettingsPrograms::mouse()
{
    return firstFound({{"gnome-control-center", {"mouse"}}, {"xfce4-mouse-settings", {}},
        {"kcmshell5", {"kcm_mouse"}}, {"lxqt-config-input", {}}, {"mate-mouse-properties", {}},
        {"cinnamon-settings", {"mouse"}}, {"lxinput", {}}});
}

SystemSettingsPrograms::Launch SystemSettingsPrograms::firstFound(const QList<Candidate> &lstCandidates)
{
    for (const Candidate &candidate : lstCandidates) {
        // Gives the full path, or an empty string when the PATH has no such executable, which
        // moves on to the next candidate.
        const QString strPath = QStandardPaths::findExecutable(QString::fromLatin1(candidate.pszProgram));
        if (!strPath.isEmpty())
            return {strPath, candidate.lstArguments};
    }
    return {};
}
