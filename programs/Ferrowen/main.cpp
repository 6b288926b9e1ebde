// The scheduling program: started by the main program with [socket name,
// log folder]. It keeps the user's scheduled tasks, speaks with the main
// program over its socket, and fires due tasks by starting the main
// program with "-Task" and the task's identifier: through the user's
// systemd timers where they answer (also while nothing of ours runs), else
// through its own timers while it runs.
#include "LocalTimers.h"
#include "SchedulerSession.h"
#include "SystemdTimers.h"
#include "TaskStore.h"

#include "Utility/Log.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <memory>
#include <sys/stat.h>

int main(int argc, char **argv)
{
    ::umask(077);
    QCoreApplication app(argc, argv);
    const QStringList lstArgs = app.arguments();
    if (lstArgs.size() != 3) {
        std::fprintf(stderr, "usage: Ferrowen <socket name> <log folder>\n");
        return 2;
    }
    if (QFileInfo(lstArgs[2]).isDir()) {
        SetLogfile(QFile::encodeName(lstArgs[2] + "/Ferrowen.log").constData());
        SetLogLevel(1);
    }
    TaskStore store(TaskStore::defaultPath());
    store.load();
    // "at-once" fires a task as soon as it is saved: the tests' clock.
    const QString strTimers = qEnvironmentVariable("FERROWEN_TIMERS");
    std::unique_ptr<TaskFirer> pFirer;
    bool bOwnTimers = true;
    if (strTimers == "at-once") {
        pFirer = std::make_unique<LocalTimers>(true);
    } else if (strTimers != "local" && SystemdTimers::isAvailable()) {
        pFirer = std::make_unique<SystemdTimers>();
        bOwnTimers = false;
    } else {
        pFirer = std::make_unique<LocalTimers>(false);
    }
    Log("Ferrowen", 1, "%d tasks, fired by %s", int(store.tasks().size()),
        strTimers == "at-once" ? "saving" : bOwnTimers ? "own timers" : "systemd timers");
    SchedulerSession session(&store, pFirer.get());
    // Systemd keeps its timers; our own are set again at every start ("at
    // once" then fires every stored task, as a clock run out would).
    session.setArmOnGreeting(bOwnTimers);
    QObject::connect(&session, &SchedulerSession::sgFinished, &app, &QCoreApplication::quit);
    if (!session.connectTo(lstArgs[1]))
        return 1;
    return app.exec();
}
