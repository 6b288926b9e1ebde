#pragma once

#include "hotkeys/TaskInfo.h"

#include <QList>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTextDecoder>

#include <memory>

class QLocalServer;
class QLocalSocket;
class QTimer;

// The program's end of the connection with the scheduling program: a local
// socket in the user's private runtime folder, reachable by this user only.
// The scheduling program connects, announces the scheduled tasks as
// "taskInfo*uuid*name*options*trigger*type*enabled*daymask" records back to
// back, and is sent text commands ("updateTaskInfo" asks for the list again).
//
// One scheduler is served at a time, and only a peer of the same user. The
// tasks it announced are the ones the program may run: they are forgotten
// when it goes away. Replies are not framed on the wire: a reply is what
// arrives before a short pause, and a task record cut off waits for its
// rest. A reply that grows past a sane size drops the scheduler; records
// past a sane count, malformed ones and repeated identifiers are skipped,
// each with a log line.
class ProcessServer : public QObject
{
    Q_OBJECT
public:
    static const int kMaxMessageBytes = 1024 * 1024;
    static const int kMaxTasks = 1000;
    static const int kMaxFieldLength = 4096;

    static ProcessServer *instance();
    static void release();
    // The socket the scheduling program connects to.
    static QString serverName();

    bool isListening() const;
    bool hasScheduler() const { return !m_pClient.isNull(); }

    // The tasks of the last list the connected scheduler announced.
    const QList<TaskInfo> &tasks() const { return m_lstTasks; }

    // Sends a command to the scheduling program; lost (with a log line) when
    // none is connected.
    void sendCommand(const QString &strCommand);

    // The task the home window is preparing to run; empty clears it.
    bool isTaskRunning() const { return !m_strRunningTask.isEmpty(); }
    QString runningTask() const { return m_strRunningTask; }
    void setRunningTask(const QString &strUuid) { m_strRunningTask = strUuid; }
    // A task was changed or deleted: a start being prepared for it is off.
    void checkRunningTask(const QString &strUuid);

signals:
    // A task list arrived; true when at least one task in it is enabled.
    void sgFoundEnableTask(bool bFound);
    void sgReadyRunningTaskChanged();

private:
    friend class TestProcessServer;
    ProcessServer();
    ~ProcessServer() override;

    void onNewConnection();
    void onReadyRead();
    void onDisconnected();
    void dropScheduler(const char *pszWhy);
    void onQuiet();
    void readTaskList(const QString &strText);
    static bool isSameUser(QLocalSocket *pSocket);

    QLocalServer *m_pServer = nullptr;
    QPointer<QLocalSocket> m_pClient;
    std::unique_ptr<QTextDecoder> m_pDecoder;
    QString m_strReceived; // decoded text not handled yet
    QTimer *m_pQuietTimer = nullptr;
    QElapsedTimer m_lastData;
    QList<TaskInfo> m_lstTasks;
    QString m_strRunningTask;
};
