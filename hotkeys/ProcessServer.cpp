#include "hotkeys/ProcessServer.h"

#include "Framework/YkSingleInstance.h"
#include "Utility/Log.h"

#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSet>
#include <QTextCodec>
#include <QTimer>
#include <QUuid>

#include <sys/socket.h>
#include <unistd.h>

namespace {

const char *const kTag = "ProcessServer";
const QString kListMark = "taskInfo*";
const int kTaskFields = 7;
// A reply is complete once nothing more arrived for this long.
const int kQuietMs = 60;
// A task record cut off waits this long for its rest.
const int kIncompleteWaitMs = 2000;

ProcessServer *s_pInstance = nullptr;

QString shortText(const QString &strText)
{
    return strText.size() > 120 ? strText.left(120) + "..." : strText;
}

} // namespace

ProcessServer *ProcessServer::instance()
{
    if (!s_pInstance)
        s_pInstance = new ProcessServer;
    return s_pInstance;
}

void ProcessServer::release()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

QString ProcessServer::serverName()
{
    // Beside the single-instance socket: the user's private runtime folder.
    const QString strFolder = QFileInfo(YkSingleInstance::serverName()).absolutePath();
    return strFolder + QString("/Tessaryn-%1.scheduler").arg(getuid());
}

ProcessServer::ProcessServer()
    : m_pServer(new QLocalServer(this))
    , m_pQuietTimer(new QTimer(this))
{
    m_pQuietTimer->setSingleShot(true);
    m_pQuietTimer->setInterval(kQuietMs);
    connect(m_pQuietTimer, &QTimer::timeout, this, &ProcessServer::onQuiet);
    m_pServer->setSocketOptions(QLocalServer::UserAccessOption);
    m_pServer->setMaxPendingConnections(4);
    QLocalServer::removeServer(serverName()); // left by a program that crashed
    if (m_pServer->listen(serverName()))
        Log(kTag, 1, "listening for the scheduler");
    else
        Log(kTag, 2, "cannot listen for the scheduler: %s", qUtf8Printable(m_pServer->errorString()));
    connect(m_pServer, &QLocalServer::newConnection, this, &ProcessServer::onNewConnection);
}

ProcessServer::~ProcessServer()
{
    if (m_pClient)
        m_pClient->abort();
    m_pServer->close();
}

bool ProcessServer::isListening() const
{
    return m_pServer->isListening();
}

bool ProcessServer::isSameUser(QLocalSocket *pSocket)
{
    struct ucred cred {};
    socklen_t nLength = sizeof(cred);
    const int fd = int(pSocket->socketDescriptor());
    return fd >= 0 && ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &nLength) == 0 && cred.uid == ::getuid();
}

void ProcessServer::onNewConnection()
{
    while (QLocalSocket *pSocket = m_pServer->nextPendingConnection()) {
        const char *pszRefusal = !isSameUser(pSocket) ? "another user" : m_pClient ? "a second scheduler" : nullptr;
        if (pszRefusal) {
            Log(kTag, 1, "connection of %s refused", pszRefusal);
            pSocket->abort();
            pSocket->deleteLater();
            continue;
        }
        m_pClient = pSocket;
        m_pDecoder.reset(QTextCodec::codecForName("UTF-8")->makeDecoder());
        m_strReceived.clear();
        m_pQuietTimer->stop();
        connect(pSocket, &QLocalSocket::readyRead, this, &ProcessServer::onReadyRead);
        connect(pSocket, &QLocalSocket::disconnected, this, &ProcessServer::onDisconnected);
        Log(kTag, 1, "scheduler connected");
    }
}

void ProcessServer::onDisconnected()
{
    auto *pSocket = qobject_cast<QLocalSocket *>(sender());
    if (!pSocket || pSocket != m_pClient)
        return;
    dropScheduler("disconnected");
}

// The tasks the scheduler announced go with it: a task can run only while
// the scheduler that listed it is connected.
void ProcessServer::dropScheduler(const char *pszWhy)
{
    Log(kTag, 1, "scheduler %s; %d tasks forgotten", pszWhy, int(m_lstTasks.size()));
    if (m_pClient) {
        m_pClient->disconnect(this);
        m_pClient->abort();
        m_pClient->deleteLater();
    }
    m_pClient = nullptr;
    m_lstTasks.clear();
    m_strReceived.clear();
    m_pQuietTimer->stop();
}

void ProcessServer::onReadyRead()
{
    if (!m_pClient)
        return;
    const QByteArray bytes = m_pClient->readAll();
    if (m_strReceived.size() + bytes.size() > kMaxMessageBytes) {
        Log(kTag, 1, "scheduler reply of more than %d bytes", kMaxMessageBytes);
        dropScheduler("sent too much");
        return;
    }
    m_strReceived += m_pDecoder->toUnicode(bytes);
    m_lastData.start();
    m_pQuietTimer->start();
}

// The wire has no frames: a reply is what arrives before a short quiet
// spell. A reply that ends inside a task record (or inside the list's mark)
// waits longer for its rest, and is dropped when none comes.
void ProcessServer::onQuiet()
{
    const int nMark = m_strReceived.lastIndexOf(kListMark);
    const bool bCutMark = nMark < 0 && kListMark.startsWith(m_strReceived);
    const QString strLast = nMark < 0 ? QString() : m_strReceived.mid(nMark + kListMark.size());
    const bool bCutRecord = !strLast.isEmpty() && strLast.count('*') < kTaskFields - 1;
    if (bCutMark || bCutRecord) {
        if (m_lastData.elapsed() < kIncompleteWaitMs) {
            m_pQuietTimer->start();
            return;
        }
        Log(kTag, 1, "incomplete scheduler reply dropped: %s", qUtf8Printable(shortText(m_strReceived)));
        m_strReceived.clear();
        return;
    }
    const QString strText = m_strReceived;
    m_strReceived.clear();
    if (strText.contains(kListMark))
        readTaskList(strText);
    else
        Log(kTag, 1, "scheduler says: %s", qUtf8Printable(shortText(strText)));
}

void ProcessServer::readTaskList(const QString &strText)
{
    QList<TaskInfo> lstTasks;
    QSet<QString> setIds;
    int nIgnored = 0;
    const QStringList lstPieces = strText.split(kListMark);
    for (const QString &strPiece : lstPieces) {
        if (strPiece.isEmpty())
            continue;
        const QStringList f = strPiece.split('*');
        bool bOk = f.size() == kTaskFields && !QUuid(f[0]).isNull() && !setIds.contains(f[0])
            && lstTasks.size() < kMaxTasks;
        for (int i = 0; bOk && i < f.size(); ++i)
            bOk = f[i].size() <= kMaxFieldLength;
        if (!bOk) {
            ++nIgnored;
            continue;
        }
        TaskInfo task;
        task.uuid = f[0];
        task.name = f[1];
        task.option = f[2];
        task.triggerTime = f[3];
        task.type = f[4].toInt();
        bool bNumber = false;
        task.enabled = f[5].toInt(&bNumber) != 0 && bNumber;
        task.weekDays = quint16(f[6].toUInt() & 0x7f);
        setIds.insert(task.uuid);
        lstTasks << task;
    }
    if (nIgnored > 0)
        Log(kTag, 1, "task list: %d records ignored (malformed, duplicate or too many)", nIgnored);
    m_lstTasks = lstTasks;
    bool bEnabled = false;
    for (const TaskInfo &task : m_lstTasks)
        bEnabled = bEnabled || task.enabled;
    Log(kTag, 1, "task list: %d tasks, %s enabled", int(m_lstTasks.size()), bEnabled ? "some" : "none");
    emit sgFoundEnableTask(bEnabled);
}

void ProcessServer::sendCommand(const QString &strCommand)
{
    if (!m_pClient || m_pClient->state() != QLocalSocket::ConnectedState) {
        Log(kTag, 1, "no scheduler connected: \"%s\" not sent", qUtf8Printable(shortText(strCommand)));
        return;
    }
    m_pClient->write(strCommand.toUtf8());
    m_pClient->flush();
}

void ProcessServer::checkRunningTask(const QString &strUuid)
{
    if (!strUuid.isEmpty() && strUuid == m_strRunningTask)
        emit sgReadyRunningTaskChanged();
}
