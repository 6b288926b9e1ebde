#pragma once

#include "TaskFirer.h"

#include <QHash>
#include <QObject>

#include <functional>

class QTimer;

// Fires tasks from this program's own timers while it runs. The clock and
// the starter are replaceable; "at once" fires every scheduled task at the
// moment it is scheduled (the tests' stand-in for the clock).
class LocalTimers : public QObject, public TaskFirer
{
public:
    using Starter = std::function<bool(const QString &strLauncher, const QStringList &lstArguments)>;

    explicit LocalTimers(bool bAtOnce, QObject *pParent = nullptr);
    void setClock(std::function<QDateTime()> fnNow) { m_fnNow = std::move(fnNow); }
    void setStarter(Starter fnStart) { m_fnStart = std::move(fnStart); }

    bool schedule(const ScheduledTask &task, const QString &strLauncher) override;
    void cancel(const QString &strUuid) override;
    // When the timer of a task runs out next; null without one.
    QDateTime dueAt(const QString &strUuid) const;

private:
    void fire(const QString &strUuid);

    struct Entry
    {
        ScheduledTask task;
        QString launcher;
        QDateTime due;
        QTimer *timer = nullptr;
    };
    bool m_bAtOnce = false;
    std::function<QDateTime()> m_fnNow;
    Starter m_fnStart;
    QHash<QString, Entry> m_entries;
};
