/*
 * Turns a task with a future run into a pair of systemd user units and removes them again.
 * schedule() first cancels the old pair, then writes both files, has systemd reload and enables
 * the timer; cancel() disables the timer, deletes the files and reloads. The files in the unit
 * folder are the only record kept here of what is armed, so cancel() also works on units from an
 * earlier run.
 */
#include "SystemdTimers.h"

#include "TaskStore.h"
#include "Utility/Log.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

namespace {

const char *const kTag = "SystemdTimers";
const int kSystemctlMs = 10000;

// Environment the started program needs to reach the display and sound;
// a value with characters that unit files treat specially is left out.
QString environmentLines()
{
    static const QString kRefused = QStringLiteral("\"'\\%$`;");
    QString strLines;
    for (const char *pszName : {"DISPLAY", "XAUTHORITY", "PULSE_SERVER", "XDG_RUNTIME_DIR"}) {
        const QString strValue = qEnvironmentVariable(pszName);
        bool bPlain = !strValue.isEmpty() && strValue.size() < 1024;
        for (const QChar c : strValue)
            bPlain = bPlain && c.unicode() >= 32 && !kRefused.contains(c);
        if (bPlain)
            strLines += QString("Environment=\"%1=%2\"\n").arg(pszName, strValue);
    }
    return strLines;
}

} // namespace

SystemdTimers::SystemdTimers(const QString &strUnitFolder)
    : m_strFolder(strUnitFolder)
{
}

QString SystemdTimers::defaultUnitFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/systemd/user";
}

bool SystemdTimers::isAvailable()
{
    QProcess process;
    process.start("systemctl", {"--user", "show-environment"});
    return process.waitForFinished(kSystemctlMs) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

QString SystemdTimers::unitName(const QString &strUuid)
{
    // Id128 is 32 hex digits without braces or hyphens, so the name fits a file and a unit alike.
    return "tessaryn-task-" + QUuid(strUuid).toString(QUuid::Id128);
}

QString SystemdTimers::onCalendar(const ScheduledTask &task)
{
    const QString strTime = task.trigger.time().toString("HH:mm:ss");
    if (task.type == 1)
        return task.trigger.toString("yyyy-MM-dd HH:mm:ss");
    if (task.type == 2)
        return "*-*-* " + strTime;
    // In the order of dayMask's bits: 42 with 07:30 gives "Mon,Wed,Fri *-*-* 07:30:00". An empty
    // mask does not get here from schedule(), as nextFire() finds no day.
    static const char *const aszDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    QStringList lstDays;
    for (int i = 0; i < 7; ++i) {
        if ((task.dayMask >> i) & 1)
            lstDays << aszDays[i];
    }
    return lstDays.join(',') + " *-*-* " + strTime;
}

QString SystemdTimers::serviceText(const ScheduledTask &task, const QString &strLauncher)
{
    // The path is put in quotes but not escaped, which relies on isLauncher() having refused
    // quotes, "%" and the like; schedule() asks it first.
    return QString("[Unit]\nDescription=Scheduled recording %1\n\n[Service]\nType=oneshot\n%2"
                   "ExecStart=\"%3\" -Task %1\n")
        .arg(QUuid(task.uuid).toString(), environmentLines(), strLauncher);
}

QString SystemdTimers::timerText(const ScheduledTask &task)
{
    // Without AccuracySec systemd may fire up to a minute late. Persistent=false means a run
    // missed while the machine was off is not made up.
    return QString("[Unit]\nDescription=Scheduled recording %1\n\n[Timer]\nOnCalendar=%2\nAccuracySec=1s\n"
                   "Persistent=false\n\n[Install]\nWantedBy=timers.target\n")
        .arg(QUuid(task.uuid).toString(), onCalendar(task));
}

bool SystemdTimers::systemctl(const QStringList &lstArguments)
{
    QProcess process;
    process.start("systemctl", QStringList{"--user"} + lstArguments);
    const bool bOk = process.waitForFinished(kSystemctlMs) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
    if (!bOk)
        Log(kTag, 1, "systemctl --user %s failed", qUtf8Printable(lstArguments.join(' ')));
    return bOk;
}

bool SystemdTimers::schedule(const ScheduledTask &task, const QString &strLauncher)
{
    cancel(task.uuid);
    // Nothing left to fire is no failure: the cancel above was all there was to do, even with no
    // usable launcher.
    if (!task.isValid() || !task.nextFire(QDateTime::currentDateTime()).isValid())
        return true;
    if (!TaskStore::isLauncher(strLauncher)) {
        Log(kTag, 1, "no program to start for task %s", qUtf8Printable(task.uuid));
        return false;
    }
    QDir().mkpath(m_strFolder);
    const QString strBase = m_strFolder + "/" + unitName(task.uuid);
    for (const auto &unit : {qMakePair(QString(".service"), serviceText(task, strLauncher)),
             qMakePair(QString(".timer"), timerText(task))}) {
        // QSaveFile puts the file in place only at commit(), so systemd does not see a
        // half-written unit.
        QSaveFile file(strBase + unit.first);
        if (!file.open(QIODevice::WriteOnly) || file.write(unit.second.toUtf8()) < 0 || !file.commit()) {
            Log(kTag, 1, "%s%s not written", qUtf8Printable(strBase), qUtf8Printable(unit.first));
            return false;
        }
    }
    // The reload must come first, or systemd would not know the new files; --now starts the timer
    // right away instead of only at the next login.
    return systemctl({"daemon-reload"}) && systemctl({"enable", "--now", unitName(task.uuid) + ".timer"});
}

void SystemdTimers::cancel(const QString &strUuid)
{
    if (!ScheduledTask::isUuid(strUuid))
        return;
    const QString strBase = m_strFolder + "/" + unitName(strUuid);
    // Spares tasks without a timer the systemctl calls, each of which can block for ten seconds.
    if (!QFile::exists(strBase + ".timer"))
        return;
    // Disabled while the unit file still exists; the reload at the end makes systemd forget the
    // removed pair.
    systemctl({"disable", "--now", unitName(strUuid) + ".timer"});
    QFile::remove(strBase + ".timer");
    QFile::remove(strBase + ".service");
    systemctl({"daemon-reload"});
}
