#pragma once

#include "TaskFirer.h"

#include <QStringList>

// Fires tasks through the user's systemd timers, so that a task also
// starts while neither the program nor this scheduler runs: one
// "tessaryn-task-<id>.timer" and ".service" pair per enabled task in the
// user's unit folder, the service starting the launcher with "-Task" and the
// identifier. systemctl is only ever run with an argument list.
class SystemdTimers : public TaskFirer
{
public:
    explicit SystemdTimers(const QString &strUnitFolder = defaultUnitFolder());
    static QString defaultUnitFolder();
    // True when the user's systemd instance answers.
    static bool isAvailable();

    bool schedule(const ScheduledTask &task, const QString &strLauncher) override;
    void cancel(const QString &strUuid) override;

    // The unit texts, for the tests.
    static QString unitName(const QString &strUuid);
    static QString onCalendar(const ScheduledTask &task);
    static QString serviceText(const ScheduledTask &task, const QString &strLauncher);
    static QString timerText(const ScheduledTask &task);

private:
    static bool systemctl(const QStringList &lstArguments);
    QString m_strFolder;
};
