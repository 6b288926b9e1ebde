#include "app/TaskConnection.h"

#include "Framework/YkSettings.h"
#include "Utility/Log.h"
#include "os/SystemInfo.h"

#include <QHostAddress>
#include <QPointer>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <unistd.h>

namespace {

const char *const kPortKey = "Socket";
const char *const kTokenKey = "SocketToken";
const int kWaitMs = 3000;
const int kMaxMessage = 4096;
const char *const kBufferProperty = "taskBuffer";

QByteArray newToken()
{
    quint32 words[8];
    QRandomGenerator::system()->fillRange(words);
    return QByteArray(reinterpret_cast<const char *>(words), sizeof(words)).toHex();
}

// Constant-time comparison, so the time of a refusal tells nothing.
bool sameToken(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size() || a.isEmpty())
        return false;
    unsigned char diff = 0;
    for (int i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

TaskServer::TaskServer(QObject *pParent)
    : QObject(pParent)
{
}

TaskServer::~TaskServer()
{
    close();
}

bool TaskServer::start(quint16 nFirstPort)
{
    close();
    m_pServer = new QTcpServer(this);
    m_nPort = -1;
    for (quint32 port = nFirstPort; port <= 65535; ++port) {
        if (m_pServer->listen(QHostAddress::LocalHost, quint16(port))) {
            m_nPort = int(port);
            break;
        }
    }
    m_token = newToken();
    YkSettings::instance()->setApplicationParam(kTokenKey, QString::fromLatin1(m_token));
    YkSettings::instance()->setApplicationParam(kPortKey, m_nPort);
    if (m_nPort < 0) {
        Log("TASKCONNET", 1, "creat tcp server listen faild:%s",
            m_pServer->errorString().toLatin1().trimmed().constData());
        return false;
    }
    connect(m_pServer, &QTcpServer::newConnection, this, &TaskServer::onTaskConnection);
    return true;
}

void TaskServer::close()
{
    logRefusals();
    if (!m_pServer)
        return;
    m_pServer->close();
    delete m_pServer;
    m_pServer = nullptr;
}

long TaskServer::peerUid(const QTcpSocket *pSocket)
{
    // The client's socket: its own end is our peer.
    return SystemInfo::instance()->tcpSocketOwner(pSocket->peerAddress().toIPv4Address(), pSocket->peerPort(),
        pSocket->localAddress().toIPv4Address(), pSocket->localPort());
}

bool TaskServer::isTrustedPeer(QTcpSocket *pSocket)
{
    const long uid = peerUid(pSocket);
    if (uid == long(getuid()))
        return true;
    noteRefusal(QStringLiteral("connection of user %1").arg(uid));
    return false;
}

void TaskServer::setRefusalLogInterval(int nMilliseconds)
{
    m_nRefusalLogMs = nMilliseconds;
}

// A stream of refused connections is one line per interval with its count,
// so that a local process knocking in a loop cannot fill the disk.
void TaskServer::noteRefusal(const QString &strWhat)
{
    m_strLastRefusal = strWhat;
    if (m_nRefused++ == 0)
        QTimer::singleShot(m_nRefusalLogMs, this, &TaskServer::logRefusals);
}

void TaskServer::logRefusals()
{
    if (m_nRefused == 0)
        return;
    Log("TASKCONNET", 1, "refused %d connection(s) within %d ms, the last: %s", m_nRefused, m_nRefusalLogMs,
        qUtf8Printable(m_strLastRefusal));
    m_nRefused = 0;
}

void TaskServer::onTaskConnection()
{
    while (QTcpSocket *pSocket = m_pServer->nextPendingConnection()) {
        if (!isTrustedPeer(pSocket)) {
            pSocket->abort();
            pSocket->deleteLater();
            continue;
        }
        connect(pSocket, &QTcpSocket::readyRead, this, &TaskServer::onTaskTextReceived);
        connect(pSocket, &QTcpSocket::disconnected, pSocket, &QObject::deleteLater);
        // A client that never finishes its message does not hold the
        // connection for long.
        QPointer<QTcpSocket> guard(pSocket);
        QTimer::singleShot(kWaitMs, this, [guard]() {
            if (guard)
                guard->abort();
        });
    }
}

void TaskServer::onTaskTextReceived()
{
    auto *pSocket = qobject_cast<QTcpSocket *>(sender());
    if (!pSocket)
        return;
    QByteArray buffer = pSocket->property(kBufferProperty).toByteArray() + pSocket->readAll();
    if (buffer.count('\n') < 2 && buffer.size() <= kMaxMessage) {
        pSocket->setProperty(kBufferProperty, buffer);
        return;
    }
    disconnect(pSocket, &QTcpSocket::readyRead, this, &TaskServer::onTaskTextReceived);
    handleMessage(pSocket, buffer);
    pSocket->close();
}

void TaskServer::handleMessage(QTcpSocket *pSocket, const QByteArray &message)
{
    const int tokenEnd = message.indexOf('\n');
    const int nameEnd = message.indexOf('\n', tokenEnd + 1);
    if (tokenEnd < 0 || nameEnd < 0 || !sameToken(message.left(tokenEnd), m_token)) {
        noteRefusal(QStringLiteral("a message without the token from port %1").arg(pSocket->peerPort()));
        return;
    }
    const QString name = QString::fromUtf8(message.mid(tokenEnd + 1, nameEnd - tokenEnd - 1));
    Log("TASKCONNET", 1, "%s", name.trimmed().toUtf8().constData());
    emit sgTaskReceived(name);
}

void sendTaskToRunningInstance(const QString &strTaskName)
{
    YkSettings *settings = YkSettings::instance();
    const int port = settings->applicationParam(kPortKey, -1).toInt();
    if (port == -1)
        return;
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(port & 0xFFFF), QIODevice::ReadWrite);
    if (!socket.waitForConnected(kWaitMs)) {
        Log("TASKCONNET", 1, "no running instance on port %d", port);
        return;
    }
    QByteArray message = settings->applicationParam(kTokenKey).toString().toLatin1();
    message += '\n';
    message += strTaskName.trimmed().toUtf8().replace('\n', ' ');
    message += '\n';
    socket.write(message);
    socket.waitForBytesWritten(kWaitMs);
    if (socket.state() == QAbstractSocket::ConnectedState)
        socket.waitForDisconnected(kWaitMs);
    socket.disconnectFromHost();
}
