#pragma once

#include "hotkeys/TaskInfo.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QTextDecoder>

#include <memory>

class QLocalServer;
class QLocalSocket;
class QProcess;
class QTimer;

// The program's end of the connection with the scheduling program. The
// server listens on a local socket in the user's private runtime folder and
// starts the scheduling program beside the loader with [socket name, log
// folder]; only that child may connect (same user, its process id), and one
// at a time. Every connection is greeted with "ProductInfo*len*payload".
//
// Commands go out framed as "cmd*len*payload", len counting the payload's
// UTF-16 units; "updateTaskInfo" is the one bare word. Writes are queued in
// order on the socket and never waited for. Saves sent while no scheduler
// is connected are kept and replayed, in one write, 100 ms after the next
// greeting.
//
// Replies are not framed on the wire: the receive buffer is split at the
// known reply words; a task record cut off waits for its rest; free texts
// ("TaskDelFailed*", "registTaskFailed*") end at the next reply word or a
// short quiet spell. A buffer that grows past a sane size drops the
// scheduler; malformed, repeated and surplus records are skipped with a log
// line. The tasks a scheduler announced are forgotten when it goes.
class ProcessServer : public QObject
{
    Q_OBJECT
public:
    using Task = QSharedPointer<TaskInfo>;

    static const int kMaxMessageBytes = 1024 * 1024;
    static const int kMaxTasks = 1000;
    static const int kMaxFieldLength = 4096;
    static const int kReplayDelayMs = 100;

    static ProcessServer *instance();
    static void release();
    // The socket the scheduling program connects to.
    static QString serverName();
    // The program started as the scheduler; by default "Ferrowen" beside
    // the running program. Takes effect at the next instance().
    static void setSchedulerProgram(const QString &strProgram);
    // Where the scheduling program leaves word that it set its tasks file
    // aside (beside that file, in the user's data folder).
    static QString storeNoticePath();
    // "cmd*len*payload" with the fields joined by "*".
    static QString frame(const QString &strCommand, const QStringList &lstFields);

    bool isListening() const;
    bool hasScheduler() const { return !m_pClient.isNull(); }
    qint64 schedulerPid() const;

    // The tasks of the last list the connected scheduler announced, changed
    // in between by the task dialog (addTask, removeTask). Rows hold their
    // records, so a record replaced by a newer list stays valid for them.
    const QList<Task> &tasks() const { return m_lstTasks; }
    Task findTask(const QString &strUuid) const;
    void addTask(const Task &pTask);
    void removeTask(const TaskInfo *pTask);
    // The base, else the base with "(n)", that no listed task bears.
    QString makeUniqueTaskName(const QString &strBase, int n) const;

    // Queues one or more complete messages for the scheduler; lost, with a
    // log line, when none is connected (appendReplay keeps what must not be).
    void updateClients(const QString &strMessage);
    void appendReplay(const QString &strMessage);

    // The task the home window is preparing to run; empty clears it.
    bool isTaskRunning() const { return !m_strRunningTask.isEmpty(); }
    QString runningTask() const { return m_strRunningTask; }
    void setRunningTask(const QString &strUuid) { m_strRunningTask = strUuid; }
    // A task was changed or deleted: a start being prepared for it is off.
    void checkRunningTask(const QString &strUuid);

signals:
    void sgTaskAdded();
    void sgTaskDeleted();
    void sgTaskDelFailed(const QString &strText);
    void sgRegistedTask();
    void sgRegistTaskFailed(const QString &strText);
    // A task list arrived; true when at least one task in it is enabled.
    void sgFoundEnableTask(bool bFound);
    void sgReadyRunningTaskChanged();

private:
    friend class TestProcessServer;
    friend class TestTaskWidgetItem;
    ProcessServer();
    ~ProcessServer() override;

    void startScheduler();
    bool isOurScheduler(QLocalSocket *pSocket) const;
    void onNewConnection();
    void onReadyRead();
    void onDisconnected();
    void dropScheduler(const char *pszWhy);
    void onReplayTimeout();
    void onQuiet();
    // Handles every complete reply at the front of the buffer; at a quiet
    // spell (bQuiet) a trailing free text or number counts as complete.
    void parseReceived(bool bQuiet);
    int takeTaskRecord(bool bQuiet);
    void finishTaskList();
    void handleReply(const QString &strReply);

    QLocalServer *m_pServer = nullptr;
    QProcess *m_pProcess = nullptr;
    QPointer<QLocalSocket> m_pClient;
    std::unique_ptr<QTextDecoder> m_pDecoder;
    QString m_strReceived; // decoded text not handled yet
    qint64 m_nReceivedBytes = 0; // since the start, for the tests
    QTimer *m_pQuietTimer = nullptr;
    qint64 m_nLastDataMs = 0;
    bool m_bInList = false; // a task list is being read
    int m_nListIgnored = 0;
    QList<Task> m_lstNewList;
    QList<Task> m_lstTasks;
    QString m_strReplay;
    QString m_strRunningTask;
};
