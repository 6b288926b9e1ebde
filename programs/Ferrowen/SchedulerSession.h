#pragma once

#include "CommandReader.h"
#include "ScheduledTask.h"

#include <QHash>
#include <QLocalSocket>
#include <QObject>
#include <QStringList>
#include <QTimer>

class TaskFirer;
class TaskStore;

// The scheduler's side of the connection with the main program. It answers
// the greeting and "updateTaskInfo" with the task list; "newTask" with
// "TaskAdded"; "registTask" with "RegistedTask" or "registTaskFailed*text";
// "deleteTask" with "TaskDeleted" or "TaskDelFailed*text"; the other
// commands change the task waiting for its "registTask" and get no reply.
// Each reply goes in its own write, kReplyGapMs after the one before.
class SchedulerSession : public QObject
{
    Q_OBJECT
public:
    static const int kReplyGapMs = 150;

    SchedulerSession(TaskStore *pStore, TaskFirer *pFirer, QObject *pParent = nullptr);
    // Arms every stored task once the launcher is known (own timers only).
    void setArmOnGreeting(bool bArm) { m_bArmOnGreeting = bArm; }
    bool connectTo(const QString &strSocket);
    void handle(const CommandReader::Command &command);

signals:
    void sgFinished();

private:
    void onReadyRead();
    void reply(const QString &strReply);
    void onReplyTimer();
    void sendList();
    void switchOffPassedOnce();
    ScheduledTask *draftOf(const QString &strUuid);
    void onGreeting(const QStringList &f);
    void onNewTask(const QStringList &f);
    void onRegistTask(const QStringList &f);
    void onDeleteTask(const QStringList &f);
    void onChange(const QString &strCommand, const QStringList &f);

    TaskStore *m_pStore;
    TaskFirer *m_pFirer;
    bool m_bArmOnGreeting = false;
    QLocalSocket m_socket;
    CommandReader m_reader;
    QStringList m_lstReplies;
    QTimer m_replyTimer;
    QHash<QString, ScheduledTask> m_drafts; // changes waiting for "registTask"
};
