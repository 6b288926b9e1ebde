#include "app/TaskConnection.h"

#include "Framework/YkLocalPeer.h"
#include "Framework/YkSettings.h"
#include "Utility/Log.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

namespace {

const int kWaitMs = 3000;
const char *const kBufferProperty = "taskBuffer";
// Earlier versions kept a port and a token for the hand-off here.
const char *const kOldKeys[] = {"Socket", "SocketToken"};

} // namespace

TaskServer::TaskServer(QObject *pParent)
    : QObject(pParent)
{
}

TaskServer::~TaskServer()
{
    close();
}

QString TaskServer::serverName()
{
    return YkLocalPeer::socketName("task");
}

bool TaskServer::start()
{
    close();
    for (const char *pszKey : kOldKeys) {
        if (YkSettings::instance()->containsApplicationParam(pszKey))
            YkSettings::instance()->removeApplicationParam(pszKey);
    }
    m_pServer = new QLocalServer(this);
    m_pServer->setSocketOptions(QLocalServer::UserAccessOption);
    m_pServer->setMaxPendingConnections(8);
    QLocalServer::removeServer(serverName()); // left by an instance that crashed
    if (!m_pServer->listen(serverName())) {
        Log("TASKCONNET", 1, "creat task server listen faild:%s", qUtf8Printable(m_pServer->errorString()));
        return false;
    }
    connect(m_pServer, &QLocalServer::newConnection, this, &TaskServer::onTaskConnection);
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

bool TaskServer::isListening() const
{
    return m_pServer && m_pServer->isListening();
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
    while (QLocalSocket *pSocket = m_pServer->nextPendingConnection()) {
        connect(pSocket, &QLocalSocket::disconnected, pSocket, &QObject::deleteLater);
        if (!YkLocalPeer::isSameUser(pSocket)) {
            noteRefusal(QStringLiteral("a connection of another user"));
            pSocket->abort();
            pSocket->deleteLater();
            continue;
        }
        connect(pSocket, &QLocalSocket::readyRead, this, &TaskServer::onTaskTextReceived);
        // A client that never finishes its message does not hold the
        // connection for long.
        QPointer<QLocalSocket> guard(pSocket);
        QTimer::singleShot(kWaitMs, this, [this, guard]() {
            if (guard && guard->state() != QLocalSocket::UnconnectedState) {
                noteRefusal(QStringLiteral("a message not finished within %1 ms").arg(kWaitMs));
                guard->abort();
            }
        });
    }
}

void TaskServer::onTaskTextReceived()
{
    auto *pSocket = qobject_cast<QLocalSocket *>(sender());
    if (!pSocket)
        return;
    const QByteArray buffer = pSocket->property(kBufferProperty).toByteArray() + pSocket->readAll();
    const int nEnd = buffer.indexOf('\n');
    if (nEnd < 0 && buffer.size() <= kMaxMessage) {
        pSocket->setProperty(kBufferProperty, buffer);
        return;
    }
    disconnect(pSocket, &QLocalSocket::readyRead, this, &TaskServer::onTaskTextReceived);
    pSocket->setProperty(kBufferProperty, QVariant());
    if (nEnd < 0 || nEnd > kMaxMessage) {
        noteRefusal(QStringLiteral("a message longer than %1 bytes").arg(kMaxMessage));
    } else {
        const QString name = QString::fromUtf8(buffer.left(nEnd));
        Log("TASKCONNET", 1, "%s", name.trimmed().toUtf8().constData());
        emit sgTaskReceived(name);
    }
    pSocket->disconnectFromServer();
}

bool sendTaskToRunningInstance(const QString &strTaskName)
{
    QLocalSocket socket;
    socket.connectToServer(TaskServer::serverName(), QIODevice::ReadWrite);
    if (!socket.waitForConnected(kWaitMs)) {
        Log("TASKCONNET", 1, "no running instance takes the task: %s", qUtf8Printable(socket.errorString()));
        return false;
    }
    // The folder is the user's own; the process behind the socket must be too.
    if (!YkLocalPeer::isSameUser(&socket)) {
        Log("TASKCONNET", 1, "the task socket belongs to another user; the task is not handed over");
        socket.abort();
        return false;
    }
    QByteArray message = strTaskName.trimmed().toUtf8().replace('\n', ' ');
    message += '\n';
    socket.write(message);
    socket.waitForBytesWritten(kWaitMs);
    // The server closes once it has the name: that is the acknowledgement.
    const bool bClosed
        = socket.state() == QLocalSocket::UnconnectedState || socket.waitForDisconnected(kWaitMs);
    if (!bClosed)
        Log("TASKCONNET", 1, "the running instance did not confirm the task within %d ms", kWaitMs);
    socket.abort();
    return bClosed;
}
