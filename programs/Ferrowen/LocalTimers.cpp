/*
 * Keeps one single-shot timer per task, keyed by uuid, and starts the launcher when it runs out.
 * schedule() works out the due time and arms the timer; fire() either arms it again, when only
 * part of the wait is over, or starts the program and schedules a repeating task for its next
 * time. The timers need a running event loop.
 */
#include "LocalTimers.h"

#include "Utility/Log.h"

#include <QProcess>
#include <QTimer>

namespace {
const char *const kTag = "LocalTimers";
// A QTimer holds at most this long; a later task re-arms when it runs out.
const qint64 kMaxWaitMs = 24LL * 3600 * 1000;
} // namespace

LocalTimers::LocalTimers(bool bAtOnce, QObject *pParent)
    : QObject(pParent)
    , m_bAtOnce(bAtOnce)
    , m_fnNow([] { return QDateTime::currentDateTime(); })
    , m_fnStart([](const QString &strLauncher, const QStringList &lstArguments) {
        return QProcess::startDetached(strLauncher, lstArguments);
    })
{
}

bool LocalTimers::schedule(const ScheduledTask &task, const QString &strLauncher)
{
    // Replaces an earlier timer of the same task; without a due time the task just stays
    // cancelled.
    cancel(task.uuid);
    const QDateTime dtNow = m_fnNow();
    const QDateTime dtDue = m_bAtOnce && task.enabled ? dtNow : task.nextFire(dtNow);
    if (!dtDue.isValid())
        return true;
    Entry entry{task, strLauncher, dtDue, new QTimer(this)};
    entry.timer->setSingleShot(true);
    const QString strUuid = task.uuid;
    connect(entry.timer, &QTimer::timeout, this, [this, strUuid] { fire(strUuid); });
    // A due time already past gives 0. One 60 hours away is waited for as 24, 24 and 12 hours,
    // through fire().
    entry.timer->start(int(qBound<qint64>(0, dtNow.msecsTo(dtDue), kMaxWaitMs)));
    m_entries.insert(strUuid, entry);
    return true;
}

void LocalTimers::cancel(const QString &strUuid)
{
    const auto it = m_entries.find(strUuid);
    if (it == m_entries.end())
        return;
    delete it->timer;
    m_entries.erase(it);
}

QDateTime LocalTimers::dueAt(const QString &strUuid) const
{
    const auto it = m_entries.constFind(strUuid);
    return it == m_entries.constEnd() ? QDateTime() : it->due;
}

void LocalTimers::fire(const QString &strUuid)
{
    const auto it = m_entries.find(strUuid);
    if (it == m_entries.end())
        return;
    // A copy, since schedule() and cancel() erase the entry the iterator points to.
    const Entry entry = *it;
    if (!m_bAtOnce && m_fnNow() < entry.due) {
        schedule(entry.task, entry.launcher); // a long wait runs out in steps
        return;
    }
    Log(kTag, 1, "task %s due: starting the program", qUtf8Printable(strUuid));
    if (!m_fnStart(entry.launcher, {"-Task", strUuid}))
        Log(kTag, 1, "%s could not be started", qUtf8Printable(entry.launcher));
    cancel(strUuid);
    // At once, a repeating task would be due again immediately and start the program without end.
    if (!m_bAtOnce && entry.task.type != 1) {
        ScheduledTask next = entry.task;
        schedule(next, entry.launcher);
    }
}
