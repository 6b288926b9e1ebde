#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QTcpServer;
class QTcpSocket;

// Hand-off of a scheduled task from a second start of the program to the
// running one, over a local TCP connection.
//
// The running instance listens on 127.0.0.1 only, on the first free port from
// 49152 upward, and writes the port to "Socket". A message is one connection
// carrying "<token>\n<task name>\n" in UTF-8. The token is a random value the
// running instance keeps in the user's own settings store ("SocketToken"),
// so only a process that can read that store can send a task; in addition
// the connecting socket must belong to the same user (looked up in the
// kernel's TCP table). Anything else is logged and closed without effect.
class TaskServer : public QObject
{
    Q_OBJECT
public:
    static const quint16 kFirstPort = 49152;

    explicit TaskServer(QObject *pParent = nullptr);
    ~TaskServer() override;

    // Listens on the first free port from nFirstPort upward and stores it in
    // "Socket" (-1 when none) together with a fresh token. False when
    // listening failed.
    bool start(quint16 nFirstPort = kFirstPort);
    void close();
    // The port written to "Socket"; -1 when none could be taken.
    int port() const { return m_nPort; }

    // The user that owns the other end of a loopback TCP connection; -1 when
    // the connection is not listed.
    static long peerUid(const QTcpSocket *pSocket);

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
    bool isTrustedPeer(QTcpSocket *pSocket);
    void handleMessage(QTcpSocket *pSocket, const QByteArray &message);
    void noteRefusal(const QString &strWhat);
    void logRefusals();

    QTcpServer *m_pServer = nullptr;
    int m_nPort = -1;
    QByteArray m_token;
    int m_nRefused = 0;
    int m_nRefusalLogMs = 5000;
    QString m_strLastRefusal;
};

// Client side, run by a second instance: sends the task name to the running
// instance and waits (at most 3 s each) for the connection and for the
// server to close it. Nothing is sent when "Socket" holds no port.
void sendTaskToRunningInstance(const QString &strTaskName);
