#pragma once

#include "ScheduledTask.h"

#include <QList>
#include <QString>

// The user's scheduled tasks on disk: one JSON file, readable by the user
// only, replaced whole on every save. Read with bounds: a file past
// kMaxFileBytes is refused, past kMaxTasks the rest is left out, a record
// that is malformed or repeats an identifier is skipped (each with a log
// line), and the launcher path is kept only when it names a program.
class TaskStore
{
public:
    static const qint64 kMaxFileBytes = 4 * 1024 * 1024;
    static const int kMaxTasks = 1000;

    explicit TaskStore(const QString &strPath);
    // The default place: the user's data folder.
    static QString defaultPath();

    bool load();
    bool save() const;

    QList<ScheduledTask> &tasks() { return m_lstTasks; }
    ScheduledTask *find(const QString &strUuid);
    bool remove(const QString &strUuid);
    // The program a fired task starts (the main program's loader).
    QString launcher() const { return m_strLauncher; }
    void setLauncher(const QString &strPath) { m_strLauncher = strPath; }
    static bool isLauncher(const QString &strPath);

private:
    QString m_strPath;
    QString m_strLauncher;
    QList<ScheduledTask> m_lstTasks;
};
