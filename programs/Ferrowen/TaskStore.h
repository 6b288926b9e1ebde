#pragma once

#include "ScheduledTask.h"

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

// The user's scheduled tasks on disk: one JSON file, readable by the user
// only, replaced whole on every save. Read with bounds: past kMaxTasks the
// rest is left out, a record that is malformed or repeats an identifier is
// skipped (each with a log line), and the launcher path is kept only when
// it names a program. A file that cannot be read whole (cut, past
// kMaxFileBytes, too deeply nested, a pipe or device) is never lost: every
// whole task it holds is kept, the file is moved aside under a name of its
// own, and a notice beside the store (noticePath) tells the tasks window,
// which shows it to the user once.
class TaskStore
{
public:
    static const qint64 kMaxFileBytes = 4 * 1024 * 1024;
    static const int kMaxTasks = 1000;

    explicit TaskStore(const QString &strPath);
    // The default place: the user's data folder.
    static QString defaultPath();

    // True when the file was read whole (or is not there yet); false when
    // it was set aside (the whole tasks in it are kept all the same).
    bool load();
    // The set-aside copy of the last load; empty when none was made.
    QString setAsidePath() const { return m_strSetAside; }
    // {"setAside": path, "kept": count} after a file was set aside.
    static QString noticePath(const QString &strStore);
    bool save() const;

    QList<ScheduledTask> &tasks() { return m_lstTasks; }
    ScheduledTask *find(const QString &strUuid);
    bool remove(const QString &strUuid);
    // The program a fired task starts (the main program's loader).
    QString launcher() const { return m_strLauncher; }
    void setLauncher(const QString &strPath) { m_strLauncher = strPath; }
    static bool isLauncher(const QString &strPath);

private:
    bool readBounded(QByteArray *pBytes, QString *pWhy) const;
    bool addTask(const QJsonObject &o, QSet<QString> *pIds);
    static QList<QJsonObject> wholeTaskObjects(const QByteArray &bytes);
    void setAside(const QString &strWhy);

    QString m_strPath;
    QString m_strSetAside;
    QString m_strLauncher;
    QList<ScheduledTask> m_lstTasks;
};
