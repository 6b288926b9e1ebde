/*
 * Carries out the main program's commands on the task store and answers them over a local socket.
 * Bytes go from onReadyRead() through the reader to handle(), which picks a method by command
 * name; answers go into a queue that a timer empties one at a time. Changes to a task are gathered
 * in a draft until registTask puts it into the store, saves it and arms the firer, in that order.
 * Store and firer are held as plain pointers and must outlive the session.
 */
#include "SchedulerSession.h"

#include <QDateTime>

#include "TaskFirer.h"
#include "TaskStore.h"
#include "Utility/Log.h"

namespace {

const char *const kTag = "SchedulerSession";
const int kConnectMs = 5000;

bool readNumber(const QString &strText, int nMin, int nMax, int *pValue)
{
    bool bOk = false;
    const int n = strText.toInt(&bOk);
    // Out of range counts as malformed, and *pValue then keeps its old value.
    if (!bOk || n < nMin || n > nMax)
        return false;
    *pValue = n;
    return true;
}

} // namespace

SchedulerSession::SchedulerSession(TaskStore *pStore, TaskFirer *pFirer, QObject *pParent)
    : QObject(pParent)
    , m_pStore(pStore)
    , m_pFirer(pFirer)
{
    m_replyTimer.setSingleShot(true);
    m_replyTimer.setInterval(kReplyGapMs);
    connect(&m_replyTimer, &QTimer::timeout, this, &SchedulerSession::onReplyTimer);
    connect(&m_socket, &QLocalSocket::readyRead, this, &SchedulerSession::onReadyRead);
    connect(&m_socket, &QLocalSocket::disconnected, this, &SchedulerSession::sgFinished);
}

bool SchedulerSession::connectTo(const QString &strSocket)
{
    m_socket.connectToServer(strSocket);
    if (!m_socket.waitForConnected(kConnectMs)) {
        Log(kTag, 1, "cannot reach the program: %s", qUtf8Printable(m_socket.errorString()));
        return false;
    }
    return true;
}

void SchedulerSession::onReadyRead()
{
    if (!m_reader.feed(m_socket.readAll())) {
        Log(kTag, 1, "the program sent more than %d bytes at once; dropped", CommandReader::kMaxBuffered);
        return;
    }
    CommandReader::Command command;
    while (m_reader.next(&command))
        handle(command);
}

void SchedulerSession::reply(const QString &strReply)
{
    m_lstReplies << strReply;
    // A running timer means the last write is less than kReplyGapMs ago; the reply then waits its
    // turn.
    if (!m_replyTimer.isActive())
        onReplyTimer();
}

// One reply per write, spaced apart: the program's side has no frames.
void SchedulerSession::onReplyTimer()
{
    // The timer is not restarted here, so the next reply() after an idle time is sent at once.
    // Without a connection the replies stay queued.
    if (m_lstReplies.isEmpty() || m_socket.state() != QLocalSocket::ConnectedState)
        return;
    m_socket.write(m_lstReplies.takeFirst().toUtf8());
    m_socket.flush();
    m_replyTimer.start();
}

// A one-time task whose time has come has run (or can no longer run): it is
// off from then on, in the list and in the store. Its timer is left alone:
// one that runs a little late still starts the task.
void SchedulerSession::switchOffPassedOnce()
{
    const QDateTime dtNow = QDateTime::currentDateTime();
    bool bChanged = false;
    for (ScheduledTask &task : m_pStore->tasks()) {
        // A trigger equal to now counts as passed, matching nextFire(), which wants a later one.
        if (task.type != 1 || !task.enabled || !task.trigger.isValid() || task.trigger > dtNow)
            continue;
        task.enabled = false;
        bChanged = true;
        Log(kTag, 1, "one-time task %s has passed its time: switched off", qUtf8Printable(task.uuid));
    }
    if (bChanged && !m_pStore->save())
        Log(kTag, 1, "the switched-off tasks could not be saved");
}

void SchedulerSession::sendList()
{
    switchOffPassedOnce();
    QString strList = "taskInfo*";
    // No tasks still gives an answer, the bare "taskInfo*"; otherwise the records follow one
    // another with nothing between, each opening with its own "taskInfo*".
    if (!m_pStore->tasks().isEmpty()) {
        strList.clear();
        for (const ScheduledTask &task : m_pStore->tasks())
            strList += task.listRecord();
    }
    reply(strList);
}

void SchedulerSession::handle(const CommandReader::Command &command)
{
    const QStringList &f = command.fields;
    Log(kTag, 0, "%s with %d fields", qUtf8Printable(command.name), int(f.size()));
    if (command.name == "ProductInfo")
        onGreeting(f);
    else if (command.name == "updateTaskInfo")
        sendList();
    else if (command.name == "newTask")
        onNewTask(f);
    else if (command.name == "registTask")
        onRegistTask(f);
    else if (command.name == "deleteTask")
        onDeleteTask(f);
    else
        onChange(command.name, f);
}

void SchedulerSession::onGreeting(const QStringList &f)
{
    // The program's path is the last field; it may hold "*" itself.
    const QString strLauncher = f.mid(2).join('*');
    if (TaskStore::isLauncher(strLauncher)) {
        m_pStore->setLauncher(strLauncher);
        m_pStore->save();
    } else {
        Log(kTag, 1, "the program's path is not a program; tasks cannot start it");
    }
    // Comes after setLauncher(), as the launcher is passed along, and before sendList(), which
    // switches off passed one-time tasks that timers firing at once would still start.
    if (m_bArmOnGreeting) {
        for (const ScheduledTask &task : m_pStore->tasks())
            m_pFirer->schedule(task, m_pStore->launcher());
    }
    sendList();
}

void SchedulerSession::onNewTask(const QStringList &f)
{
    ScheduledTask task;
    task.uuid = f.value(0);
    task.name = f.value(1);
    task.trigger = QDateTime::fromString(f.value(2), ScheduledTask::kTimeFormat);
    // value() gives an empty text for a missing field, so the count can be checked here with the
    // rest. The task keeps the default type and switch, once and enabled, and is not armed until
    // registTask.
    if (f.size() != 3 || !task.isValid() || m_pStore->find(task.uuid)
        || m_pStore->tasks().size() >= TaskStore::kMaxTasks) {
        Log(kTag, 1, "newTask refused: malformed, known or one too many");
        return;
    }
    m_pStore->tasks() << task;
    m_pStore->save();
    reply("TaskAdded");
}

// The first change copies the stored task into m_drafts and later ones add to that copy. The
// pointer holds only until the hash changes.
ScheduledTask *SchedulerSession::draftOf(const QString &strUuid)
{
    auto it = m_drafts.find(strUuid);
    if (it != m_drafts.end())
        return &*it;
    const ScheduledTask *pStored = m_pStore->find(strUuid);
    return pStored ? &*m_drafts.insert(strUuid, *pStored) : nullptr;
}

void SchedulerSession::onChange(const QString &strCommand, const QStringList &f)
{
    ScheduledTask *pDraft = draftOf(f.value(0));
    if (!pDraft) {
        Log(kTag, 1, "%s for no known task ignored", qUtf8Printable(strCommand));
        return;
    }
    // Stays false for an unknown command or a wrong number of fields, so both end up in the log.
    bool bOk = false;
    if (strCommand == "setEnable" && f.size() == 2) {
        int nOn = 0;
        bOk = readNumber(f[1], 0, 1, &nOn);
        pDraft->enabled = bOk ? nOn == 1 : pDraft->enabled;
    } else if (strCommand == "setTriggersTime" && f.size() == 2) {
        const QDateTime dt = QDateTime::fromString(f[1], ScheduledTask::kTimeFormat);
        bOk = dt.isValid();
        pDraft->trigger = bOk ? dt : pDraft->trigger;
    } else if (strCommand == "setTaskDescription" && f.size() == 2) {
        bOk = ScheduledTask::isFieldText(f[1]);
        pDraft->name = bOk ? f[1] : pDraft->name;
    } else if (strCommand == "setTaskType" && f.size() == 3) {
        int nType = 0;
        int nMask = 0;
        // Both numbers are read before either is stored, so type and mask change together. "3" and
        // "42" mean Monday, Wednesday and Friday: 42 is bits 1, 3 and 5.
        bOk = readNumber(f[1], 1, 3, &nType) && readNumber(f[2], 0, 127, &nMask);
        if (bOk) {
            pDraft->type = nType;
            pDraft->dayMask = nMask;
        }
    }
    if (!bOk)
        Log(kTag, 1, "%s malformed; ignored", qUtf8Printable(strCommand));
}

void SchedulerSession::onRegistTask(const QStringList &f)
{
    const QString strUuid = f.value(0);
    ScheduledTask *pStored = m_pStore->find(strUuid);
    if (!pStored) {
        reply("registTaskFailed*" + tr("This task no longer exists."));
        return;
    }
    // take() removes the draft, so a refused registration loses its changes too. Without a draft
    // it gives a default task, known by its empty uuid.
    ScheduledTask task = m_drafts.take(strUuid);
    if (task.uuid.isEmpty())
        task = *pStored;
    task.options = f.value(1);
    // A "*" inside the options would add a field and is refused by the count.
    if (f.size() != 2 || !task.isValid()) {
        reply("registTaskFailed*" + tr("The task's settings could not be read."));
        return;
    }
    // Kept to undo the change if saving fails, so that the list matches what is on disk.
    const ScheduledTask previous = *pStored;
    *pStored = task;
    if (!m_pStore->save()) {
        *pStored = previous;
        reply("registTaskFailed*" + tr("The task could not be saved."));
        return;
    }
    // A failure here is reported but not undone: the task stays saved.
    if (!m_pFirer->schedule(task, m_pStore->launcher())) {
        reply("registTaskFailed*" + tr("The task was saved, but it could not be set to start."));
        return;
    }
    reply("RegistedTask");
}

void SchedulerSession::onDeleteTask(const QStringList &f)
{
    const QString strUuid = f.value(0);
    if (f.size() != 1 || !m_pStore->find(strUuid)) {
        reply("TaskDelFailed*" + tr("This task no longer exists."));
        return;
    }
    // The whole list is kept, so a failed save brings the task back at its old place.
    const QList<ScheduledTask> lstBefore = m_pStore->tasks();
    m_pStore->remove(strUuid);
    if (!m_pStore->save()) {
        m_pStore->tasks() = lstBefore;
        reply("TaskDelFailed*" + tr("The task could not be deleted."));
        return;
    }
    // Only after the save: a task that stays stored must keep its draft and its timer.
    m_drafts.remove(strUuid);
    m_pFirer->cancel(strUuid);
    reply("TaskDeleted");
}
