/*
 * Runs one WebSocket connection from its opening to a single closing signal. slStart() creates the
 * socket and the poll timer, onUpgraded() sends the token, and the accept frame read by onText()
 * sets m_bConnected, which lets onPoll() drain the queue. Other threads reach the locked queue and
 * the two atomic flags, while the socket, the timer and the plain flags belong to the thread that
 * ran slStart(). A written close or requestStop() sets m_bStop, onPollTimer() then closes the
 * socket, and finish() reports the end.
 */
#include "MirrorManage/WebSocketClient.h"

#include "MirrorManage/AgentCommand.h"
#include "Utility/Log.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>

namespace DC {

namespace {

constexpr int kMaxDepth = 16;
// How long a close handshake may take before the connection is dropped.
constexpr int kCloseGraceMs = 2000;

// Counts open brackets before the parser sees the bytes: 16 levels pass, the 17th opening bracket
// returns true. Brackets inside strings do not count.
bool nestedTooDeep(const QByteArray &bytes)
{
    int nDepth = 0;
    bool bInString = false;
    for (int i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (bInString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                bInString = false;
            continue;
        }
        if (c == '"')
            bInString = true;
        else if (c == '{' || c == '[')
            ++nDepth;
        else if (c == '}' || c == ']')
            --nDepth;
        if (nDepth > kMaxDepth)
            return true;
    }
    return false;
}

} // namespace

bool WebSocketClient::readObject(const QByteArray &bytes, int nMaxBytes, QJsonObject *pObject)
{
    if (bytes.size() > nMaxBytes || nestedTooDeep(bytes))
        return false;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    *pObject = document.object();
    return true;
}

WebSocketClient::WebSocketClient(const QString &strUrl, const QString &strToken)
    : m_baUrl(strUrl.toLocal8Bit())
    , m_strToken(strToken)
{
}

WebSocketClient::~WebSocketClient() = default;

void WebSocketClient::send(const QJsonObject &command)
{
    send(QString::fromUtf8(QJsonDocument(command).toJson(QJsonDocument::Compact)));
}

void WebSocketClient::send(const QString &strCompactJson)
{
    QMutexLocker locker(&m_queueLock);
    // A close is recognised by its text, so it ends the link through either overload as long as it
    // matches AgentCommand::close() exactly.
    m_queue.append({strCompactJson, strCompactJson == AgentCommand::close()});
}

void WebSocketClient::sendClose()
{
    send(AgentCommand::close());
}

void WebSocketClient::slStart()
{
    m_pSocket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    m_pSocket->setMaxAllowedIncomingMessageSize(kMaxMessageBytes);
    m_pSocket->setMaxAllowedIncomingFrameSize(kMaxMessageBytes);
    connect(m_pSocket, &QWebSocket::connected, this, &WebSocketClient::onUpgraded);
    connect(m_pSocket, &QWebSocket::textMessageReceived, this, &WebSocketClient::onText);
    connect(m_pSocket, &QWebSocket::disconnected, this, &WebSocketClient::finish);
    connect(m_pSocket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this, [this] {
        Log("WebSocketClient", 1, "connection ended: %s", qPrintable(m_pSocket->errorString()));
        finish();
    });
    // The timer must exist before the address check below, because finish() stops it through
    // m_pPoll.
    m_pPoll = new QTimer(this);
    connect(m_pPoll, &QTimer::timeout, this, &WebSocketClient::onPollTimer);
    m_pPoll->start(kPollMs);
    const QUrl url(QString::fromLocal8Bit(m_baUrl));
    if (!url.isValid() || url.scheme() != QLatin1String("ws")) {
        Log("WebSocketClient", 1, "no connection: bad address");
        finish();
        return;
    }
    m_pSocket->open(url);
}

void WebSocketClient::onUpgraded()
{
    // The upgrade succeeded; the agent must still accept our token before
    // the link counts as connected (any host may answer an upgrade).
    const QJsonObject request{{QStringLiteral("subcmd"), QStringLiteral("wifi")}, {QStringLiteral("token"), m_strToken}};
    const QJsonObject handshake{{QStringLiteral("cmd"), QStringLiteral("CONN")}, {QStringLiteral("request"), request}};
    Log("WebSocketClient", 1, "upgraded, token sent");
    writeFrame(QString::fromUtf8(QJsonDocument(handshake).toJson(QJsonDocument::Compact)));
}

void WebSocketClient::onText(const QString &strText)
{
    const QByteArray payload = strText.toUtf8();
    // Once connected, frames go to onFrame() as raw bytes, without the JSON check below.
    if (m_bConnected.load()) {
        onFrame(payload);
        return;
    }
    QJsonObject message;
    if (!readObject(payload, kMaxMessageBytes, &message)) {
        Log("WebSocketClient", 1, "frame dropped: not a message (%d bytes)", int(payload.size()));
        return;
    }
    Log("WebSocketClient", 1, "frame: %s", payload.left(200).constData());
    const bool bAccept = message.value(QStringLiteral("cmd")).toString() == QLatin1String("CONN")
        && message.value(QStringLiteral("response")).toObject().value(QStringLiteral("subcmd")).toString()
            == QLatin1String("accept");
    // Other frames leave the link waiting, and an accept that arrives after a stop request no
    // longer announces a connection.
    if (!bAccept || m_bStop.load())
        return;
    m_bConnected.store(true);
    Log("WebSocketClient", 1, "accepted, connected");
    emit sgConnected();
}

void WebSocketClient::onPollTimer()
{
    if (m_bFinished || m_bClosing)
        return;
    // The queue is written before m_bStop is read, so a close written in this pass also ends the
    // connection in it.
    onPoll();
    if (!m_bStop.load())
        return;
    // Everything written so far goes out before the connection closes.
    m_bClosing = true;
    m_pSocket->flush();
    m_pSocket->close();
    // If the peer has not completed the close by then, the socket is aborted. After a normal
    // disconnect finish() has already run and returns at once.
    QTimer::singleShot(kCloseGraceMs, this, [this] {
        if (!m_bFinished)
            m_pSocket->abort();
        finish();
    });
}

void WebSocketClient::onPoll()
{
    if (!m_bConnected.load())
        return;
    // The lock is held while writing, so an onSend() override must not call send(), which takes
    // the same non-recursive mutex. The loop does not stop at a close: commands queued behind it
    // still go out in this pass.
    QMutexLocker locker(&m_queueLock);
    while (!m_queue.isEmpty()) {
        const Queued next = m_queue.takeFirst();
        writeFrame(next.strText);
        if (next.bClose)
            m_bStop.store(true);
    }
}

void WebSocketClient::onSend(const QString &)
{
}

void WebSocketClient::writeFrame(const QString &strText)
{
    m_pSocket->sendTextMessage(strText);
    onSend(strText);
}

void WebSocketClient::finish()
{
    // A socket error, a disconnect and the grace timer can all lead here for one connection; the
    // flag keeps sgDisconnected to one emission.
    if (m_bFinished)
        return;
    m_bFinished = true;
    m_bStop.store(true);
    m_bConnected.store(false);
    m_pPoll->stop();
    Log("WebSocketClient", 1, "disconnected");
    emit sgDisconnected();
}

} // namespace DC
