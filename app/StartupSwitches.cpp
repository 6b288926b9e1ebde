#include "app/StartupSwitches.h"

StartupSwitches StartupSwitches::parse(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromUtf8(argv[i]);
    return fromArguments(arguments);
}

StartupSwitches StartupSwitches::fromArguments(const QStringList &arguments)
{
    StartupSwitches switches;
    switches.lstArguments = arguments;
    if (arguments.isEmpty())
        return switches;
    const int task = arguments.indexOf("-Task");
    if (task >= 0 && task + 1 < arguments.size()) {
        switches.bHasTask = true;
        switches.strTask = arguments[task + 1];
    }
    switches.bAutoRun = arguments.contains("-autoRun");
    switches.bRestart = arguments.contains("-Restart");
    const int d = arguments.indexOf("D");
    if (d >= 0 && d + 1 < arguments.size())
        switches.strDValue = arguments[d + 1];
    return switches;
}
