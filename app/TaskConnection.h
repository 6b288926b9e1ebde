#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

// Hand-off of a scheduled task from a second start of the program to the
// running one.
//
// The running instance listens on a local socket of its own in the user's
// private runtime folder (beside the single-instance and scheduler sockets),
// so no port is taken and none can be taken away by another user. A message
// is one connection carrying the task name in UTF-8, ended by a line feed;
// the server closes the connection once it has the name, which is the
// client's acknowledgement. Both ends check that the other runs as the same
// user; anything else is logged and closed without effect.
class TaskServer : public QObject
{
    Q_OBJECT
public:
    static const int kMaxMessage = 4096;

    explicit TaskServer(QObject *pParent = nullptr);
    ~TaskServer() override;

    // The socket second starts connect to.
    static QString serverName();

    // Listens on serverName() (a socket left by a crashed instance is
    // replaced). False, with a log line, when listening failed.
    bool start();
    void close();
    bool isListening() const;

    // Refused connections are logged as one line per this interval (5 s
    // unless set), with their count.
    void setRefusalLogInterval(int nMilliseconds);

signals:
    // A same-user client handed over this task name.
    void sgTaskReceived(const QString &strTaskName);

private slots:
    void onTaskConnection();
    void onTaskTextReceived();

private:
    void noteRefusal(const QString &strWhat);
    void logRefusals();

    QLocalServer *m_pServer = nullptr;
    int m_nRefused = 0;
    int m_nRefusalLogMs = 5000;
    QString m_strLastRefusal;
};

// Client side, run by a second instance: sends the task name to the running
// instance and waits (at most 3 s each) for the connection and for the
// server to close it. False, with a log line, when the task did not reach a
// running instance of this user.
bool sendTaskToRunningInstance(const QString &strTaskName);
