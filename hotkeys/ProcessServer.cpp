#include "hotkeys/ProcessServer.h"

#include "Framework/YkLocalPeer.h"
#include "Framework/YkProductInfo.h"
#include "Framework/YkSettings.h"
#include "Utility/Log.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTextCodec>
#include <QTimer>
#include <QUuid>

#include <sys/socket.h>
#include <unistd.h>

namespace {

const char *const kTag = "ProcessServer";
const QString kListMark = "taskInfo*";
const QString kTaskAdded = "TaskAdded";
const QString kTaskDeleted = "TaskDeleted";
const QString kTaskDelFailed = "TaskDelFailed*";
const QString kRegisted = "RegistedTask";
const QString kRegistFailed = "registTaskFailed*";
const QString kRunAsAdmin = "RunAsAdmin*";
const QStringList kWords = {kListMark, kTaskAdded, kTaskDeleted, kTaskDelFailed, kRegisted, kRegistFailed, kRunAsAdmin};
const int kTaskFields = 7;
// A free text or a task list ends once nothing more arrived for this long.
const int kQuietMs = 60;
// A task record cut off waits this long for its rest.
const int kIncompleteWaitMs = 2000;

ProcessServer *s_pInstance = nullptr;
QString s_strProgram;

QString shortText(const QString &strText)
{
    return strText.size() > 120 ? strText.left(120) + "..." : strText;
}

qint64 nowMs()
{
    static QElapsedTimer s_clock;
    if (!s_clock.isValid())
        s_clock.start();
    return s_clock.elapsed();
}

// Where the next reply word starts at or after nFrom; -1 when none does.
int nextWord(const QString &strText, int nFrom)
{
    int nFirst = -1;
    for (const QString &strWord : kWords) {
        const int n = strText.indexOf(strWord, nFrom);
        if (n >= 0 && (nFirst < 0 || n < nFirst))
            nFirst = n;
    }
    return nFirst;
}

bool isWordStart(const QString &strText)
{
    for (const QString &strWord : kWords) {
        if (strWord.startsWith(strText))
            return true;
    }
    return false;
}

bool toNumber(const QString &strText, int nMin, int nMax, int *pValue)
{
    bool bOk = false;
    *pValue = strText.toInt(&bOk);
    return bOk && *pValue >= nMin && *pValue <= nMax;
}

// One task record's seven fields, checked; null when any is malformed.
ProcessServer::Task readRecord(const QStringList &f)
{
    if (f.size() != kTaskFields || f[0].size() != 38 || QUuid(f[0]).isNull())
        return {};
    for (const QString &strField : f) {
        if (strField.size() > ProcessServer::kMaxFieldLength)
            return {};
    }
    auto pTask = ProcessServer::Task::create();
    int nEnabled = 0;
    if (!QDateTime::fromString(f[3], "yyyy-MM-ddTHH:mm:ss").isValid() || !toNumber(f[4], 1, 3, &pTask->type)
        || !toNumber(f[5], 0, 1, &nEnabled) || !toNumber(f[6], 0, 127, &pTask->dayMask))
        return {};
    pTask->uuid = f[0];
    pTask->name = f[1];
    pTask->options = f[2];
    pTask->triggerTime = f[3];
    pTask->enabled = nEnabled != 0;
    return pTask;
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
    return YkLocalPeer::socketName("scheduler");
}

void ProcessServer::setSchedulerProgram(const QString &strProgram)
{
    s_strProgram = strProgram;
}

QString ProcessServer::frame(const QString &strCommand, const QStringList &lstFields)
{
    const QString strPayload = lstFields.join('*');
    return QString("%1*%2*").arg(strCommand).arg(strPayload.size()) + strPayload;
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
    if (!m_pServer->listen(serverName())) {
        // Recording goes on without scheduled tasks.
        Log(kTag, 2, "cannot listen for the scheduler (%s): running unscheduled",
            qUtf8Printable(m_pServer->errorString()));
        return;
    }
    Log(kTag, 1, "listening for the scheduler");
    connect(m_pServer, &QLocalServer::newConnection, this, &ProcessServer::onNewConnection);
    startScheduler();
}

ProcessServer::~ProcessServer()
{
    if (m_pClient)
        m_pClient->abort();
    m_pServer->close();
    // The scheduler ends when its connection goes; it is made to when not.
    if (m_pProcess && m_pProcess->state() != QProcess::NotRunning && !m_pProcess->waitForFinished(1000)) {
        m_pProcess->kill();
        m_pProcess->waitForFinished(1000);
    }
}

QString ProcessServer::storeNoticePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + "/Tessaryn/Ferrowen/tasks.json.notice";
}

void ProcessServer::startScheduler()
{
    const QString strProgram
        = s_strProgram.isEmpty() ? QCoreApplication::applicationDirPath() + "/Ferrowen" : s_strProgram;
    const QString strLogs = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/logs";
    QDir().mkpath(strLogs);
    m_pProcess = new QProcess(this);
    m_pProcess->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_pProcess->setStandardOutputFile(QProcess::nullDevice());
    m_pProcess->start(strProgram, {serverName(), strLogs}, QIODevice::ReadWrite);
    Log(kTag, 1, "scheduler %s started as %lld", qUtf8Printable(strProgram), m_pProcess->processId());
}

bool ProcessServer::isListening() const
{
    return m_pServer->isListening();
}

qint64 ProcessServer::schedulerPid() const
{
    return m_pProcess ? m_pProcess->processId() : 0;
}

// Only the scheduler this program started, running as this user.
bool ProcessServer::isOurScheduler(QLocalSocket *pSocket) const
{
    struct ucred cred {};
    socklen_t nLength = sizeof(cred);
    const int fd = int(pSocket->socketDescriptor());
    return fd >= 0 && ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &nLength) == 0 && cred.uid == ::getuid()
        && schedulerPid() > 0 && cred.pid == schedulerPid();
}

void ProcessServer::onNewConnection()
{
    while (QLocalSocket *pSocket = m_pServer->nextPendingConnection()) {
        const char *pszRefusal = !YkLocalPeer::isSameUser(pSocket) ? "another user"
            : !isOurScheduler(pSocket)                              ? "a program other than our scheduler"
            : m_pClient                                             ? "a second scheduler"
                                                                    : nullptr;
        if (pszRefusal) {
            Log(kTag, 1, "connection of %s refused", pszRefusal);
            pSocket->abort();
            pSocket->deleteLater();
            continue;
        }
        m_pClient = pSocket;
        m_pDecoder.reset(QTextCodec::codecForName("UTF-8")->makeDecoder());
        m_strReceived.clear();
        m_bInList = false;
        m_pQuietTimer->stop();
        connect(pSocket, &QLocalSocket::readyRead, this, &ProcessServer::onReadyRead);
        connect(pSocket, &QLocalSocket::disconnected, this, &ProcessServer::onDisconnected);
        Log(kTag, 1, "scheduler connected");
        YkProductInfo *pProduct = YkProductInfo::instance();
        updateClients(frame("ProductInfo",
            {pProduct->companyFullName(), pProduct->productID(), QCoreApplication::applicationFilePath()}));
        if (!m_strReplay.isEmpty())
            QTimer::singleShot(kReplayDelayMs, this, &ProcessServer::onReplayTimeout);
    }
}

void ProcessServer::onReplayTimeout()
{
    if (m_strReplay.isEmpty() || !m_pClient)
        return;
    updateClients(m_strReplay);
    m_strReplay.clear();
}

void ProcessServer::onDisconnected()
{
    auto *pSocket = qobject_cast<QLocalSocket *>(sender());
    if (!pSocket || pSocket != m_pClient)
        return;
    // Start-up reads it: the scheduler went away while the program ran.
    YkSettings::instance()->setApplicationParam("MainQuit", true);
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
    m_lstNewList.clear();
    m_bInList = false;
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
    m_nReceivedBytes += bytes.size();
    m_nLastDataMs = nowMs();
    parseReceived(false);
    if (!m_strReceived.isEmpty() || m_bInList)
        m_pQuietTimer->start();
}

void ProcessServer::onQuiet()
{
    parseReceived(true);
    if (m_strReceived.isEmpty())
        return;
    if (nowMs() - m_nLastDataMs < kIncompleteWaitMs) {
        m_pQuietTimer->start();
        return;
    }
    Log(kTag, 1, "incomplete scheduler reply dropped: %s", qUtf8Printable(shortText(m_strReceived)));
    m_strReceived.clear();
    if (m_bInList)
        finishTaskList();
}

void ProcessServer::parseReceived(bool bQuiet)
{
    while (true) {
        if (m_strReceived.startsWith(kListMark)) {
            if (!m_bInList) {
                m_bInList = true;
                m_lstNewList.clear();
                m_nListIgnored = 0;
            }
            const int nTaken = takeTaskRecord(bQuiet);
            if (nTaken < 0)
                return;
            m_strReceived.remove(0, nTaken);
            continue;
        }
        if (m_bInList && (!m_strReceived.isEmpty() || bQuiet))
            finishTaskList();
        if (m_strReceived.isEmpty())
            return;
        bool bHandled = false;
        for (const QString &strWord : {kTaskAdded, kTaskDeleted, kRegisted}) {
            if (m_strReceived.startsWith(strWord)) {
                handleReply(strWord);
                m_strReceived.remove(0, strWord.size());
                bHandled = true;
                break;
            }
        }
        if (bHandled)
            continue;
        for (const QString &strWord : {kTaskDelFailed, kRegistFailed, kRunAsAdmin}) {
            if (!m_strReceived.startsWith(strWord))
                continue;
            const int nEnd = nextWord(m_strReceived, strWord.size());
            if (nEnd < 0 && !bQuiet)
                return; // the text may go on
            const int nLength = nEnd < 0 ? m_strReceived.size() : nEnd;
            handleReply(m_strReceived.left(nLength));
            m_strReceived.remove(0, nLength);
            bHandled = true;
            break;
        }
        if (bHandled)
            continue;
        if (!bQuiet && isWordStart(m_strReceived))
            return; // a reply word cut off
        const int nNext = nextWord(m_strReceived, 1);
        if (nNext < 0 && !bQuiet)
            return;
        const int nLength = nNext < 0 ? m_strReceived.size() : nNext;
        Log(kTag, 1, "scheduler says: %s", qUtf8Printable(shortText(m_strReceived.left(nLength))));
        m_strReceived.remove(0, nLength);
    }
}

// The record at the front of the buffer: up to the next reply word, or to
// the end at a quiet spell. Returns how much it took; -1 while it may still
// be cut off.
int ProcessServer::takeTaskRecord(bool bQuiet)
{
    const int nStart = kListMark.size();
    const int nNext = nextWord(m_strReceived, nStart);
    if (nNext < 0 && !bQuiet)
        return -1;
    const int nEnd = nNext < 0 ? m_strReceived.size() : nNext;
    const QString strPiece = m_strReceived.mid(nStart, nEnd - nStart);
    if (strPiece.isEmpty())
        return nEnd; // an empty list, or an empty piece
    if (nNext < 0 && strPiece.count('*') < kTaskFields - 1 && nowMs() - m_nLastDataMs < kIncompleteWaitMs)
        return -1;
    Task pTask = readRecord(strPiece.split('*'));
    bool bDuplicate = false;
    for (const Task &pOther : qAsConst(m_lstNewList))
        bDuplicate = bDuplicate || (pTask && pOther->uuid == pTask->uuid);
    if (!pTask || bDuplicate || m_lstNewList.size() >= kMaxTasks)
        ++m_nListIgnored;
    else
        m_lstNewList << pTask;
    return nEnd;
}

void ProcessServer::finishTaskList()
{
    m_bInList = false;
    if (m_nListIgnored > 0)
        Log(kTag, 1, "task list: %d records ignored (malformed, duplicate or too many)", m_nListIgnored);
    m_lstTasks = m_lstNewList;
    m_lstNewList.clear();
    bool bEnabled = false;
    for (const Task &pTask : qAsConst(m_lstTasks))
        bEnabled = bEnabled || pTask->enabled;
    Log(kTag, 1, "task list: %d tasks, %s enabled", int(m_lstTasks.size()), bEnabled ? "some" : "none");
    emit sgFoundEnableTask(bEnabled);
}

void ProcessServer::handleReply(const QString &strReply)
{
    Log(kTag, 0, "strData:%s", qUtf8Printable(shortText(strReply)));
    if (strReply == kTaskAdded)
        emit sgTaskAdded();
    else if (strReply == kTaskDeleted)
        emit sgTaskDeleted();
    else if (strReply == kRegisted)
        emit sgRegistedTask();
    else if (strReply.startsWith(kTaskDelFailed))
        emit sgTaskDelFailed(strReply.mid(kTaskDelFailed.size()));
    else if (strReply.startsWith(kRegistFailed))
        emit sgRegistTaskFailed(strReply.mid(kRegistFailed.size()));
    else if (strReply.startsWith(kRunAsAdmin))
        // Nothing here runs elevated: a scheduler of this user needs no more.
        Log(kTag, 1, "RunAsAdmin asked for and ignored");
}

void ProcessServer::updateClients(const QString &strMessage)
{
    if (!m_pClient || m_pClient->state() != QLocalSocket::ConnectedState) {
        Log(kTag, 1, "no scheduler connected: \"%s\" not sent", qUtf8Printable(shortText(strMessage)));
        return;
    }
    // The socket's own buffer keeps the order; nothing waits for the peer.
    const int nZero = strMessage.indexOf(QChar(0));
    const QByteArray bytes = (nZero < 0 ? strMessage : strMessage.left(nZero)).toUtf8();
    if (m_pClient->write(bytes) != bytes.size())
        Log(kTag, 2, "write fail");
    m_pClient->flush();
}

void ProcessServer::appendReplay(const QString &strMessage)
{
    if (m_strReplay.size() + strMessage.size() > kMaxMessageBytes) {
        Log(kTag, 1, "replay buffer full: a message is not kept");
        return;
    }
    m_strReplay += strMessage;
}

ProcessServer::Task ProcessServer::findTask(const QString &strUuid) const
{
    for (const Task &pTask : m_lstTasks) {
        if (pTask->uuid == strUuid)
            return pTask;
    }
    return {};
}

void ProcessServer::addTask(const Task &pTask)
{
    if (pTask)
        m_lstTasks << pTask;
}

void ProcessServer::removeTask(const TaskInfo *pTask)
{
    for (int i = m_lstTasks.size() - 1; i >= 0; --i) {
        if (m_lstTasks[i].data() == pTask)
            m_lstTasks.removeAt(i);
    }
}

QString ProcessServer::makeUniqueTaskName(const QString &strBase, int n) const
{
    for (;; ++n) {
        const QString strName = n == 0 ? strBase : strBase + QString("(%1)").arg(n);
        bool bTaken = false;
        for (const Task &pTask : m_lstTasks)
            bTaken = bTaken || pTask->name == strName;
        if (!bTaken)
            return strName;
    }
}

void ProcessServer::checkRunningTask(const QString &strUuid)
{
    if (!strUuid.isEmpty() && strUuid == m_strRunningTask)
        emit sgReadyRunningTaskChanged();
}
