#pragma once

#include <QString>
#include <QStringList>

// The command-line switches of the program, read from the arguments after
// the program name as whole, case-sensitive items.
struct StartupSwitches
{
    QStringList lstArguments; // every argument after the program name
    bool bHasTask = false; // "-Task" followed by a name
    QString strTask;
    bool bAutoRun = false; // "-autoRun": started with the session
    bool bRestart = false; // "-Restart": the relaunch that carries a task
    QString strDValue; // the value after "D", only logged

    static StartupSwitches parse(int argc, char **argv);
    static StartupSwitches fromArguments(const QStringList &arguments);
};
