#pragma once

// A phone on Wi-Fi for tests, at 127.0.0.2: the companion agent's
// WebSocket control link (QWebSocketServer) and the phone's side of LAN
// discovery (UDP). The agent keeps every text message it receives and
// accepts the pairing token it was told; scripts make it misbehave.
//
// The phone's side of pairing over the LAN, as a phone must speak it:
// hear the computer's announcement {"deviceName","nonce","platform":"pc",
// "protocolVersion":"4"}; answer to its port from the phone's own address
// with {"ip","port","portVideo","portAudio","platform","nonce" (the one
// heard),"pnonce" (32 fresh hex digits),"proof"}, proof = lower-case hex
// HMAC-SHA256, key the PIN the user typed (UTF-8), over "phone", nonce,
// pnonce, ip, port, portVideo, portAudio joined by "\n"; then accept the
// computer's WebSocket only when its token equals HMAC-SHA256(PIN,
// "pc\n" + nonce + "\n" + pnonce).

#include <QByteArray>
#include <QDateTime>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMessageAuthenticationCode>
#include <QNetworkDatagram>
#include <QRandomGenerator>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QWebSocket>
#include <QWebSocketServer>

class FakeWifiAgent : public QObject
{
public:
    enum Script {
        Accept, // accepts the right token
        NeverAccept, // takes the upgrade, never answers the token
        Refuse403, // answers the upgrade request with 403
    };

    static QHostAddress phoneAddress() { return QHostAddress(QStringLiteral("127.0.0.2")); }

    explicit FakeWifiAgent(const QString &strToken, Script script = Accept)
        : m_strToken(strToken)
        , m_script(script)
        , m_server(QStringLiteral("agent"), QWebSocketServer::NonSecureMode)
    {
        if (script == Refuse403) {
            m_refuser.listen(phoneAddress());
            connect(&m_refuser, &QTcpServer::newConnection, this, [this] {
                QTcpSocket *pSocket = m_refuser.nextPendingConnection();
                connect(pSocket, &QTcpSocket::readyRead, pSocket, [pSocket] {
                    pSocket->readAll();
                    pSocket->write("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                    pSocket->disconnectFromHost();
                });
            });
            return;
        }
        m_server.listen(phoneAddress());
        connect(&m_server, &QWebSocketServer::newConnection, this, &FakeWifiAgent::onConnection);
    }

    int port() const { return m_script == Refuse403 ? m_refuser.serverPort() : m_server.serverPort(); }
    // The token accepted from now on.
    void setToken(const QString &strToken) { m_strToken = strToken; }
    QStringList received() const { return m_received; }
    // When the last message came (milliseconds since the epoch).
    qint64 lastReceivedMs() const { return m_nLastReceivedMs; }
    int connections() const { return m_nConnections; }
    int closedConnections() const { return m_nClosed; }
    bool hasClient() const { return m_pClient && m_pClient->state() == QAbstractSocket::ConnectedState; }
    void sendText(const QString &strText)
    {
        if (m_pClient)
            m_pClient->sendTextMessage(strText);
    }
    void sendBinary(const QByteArray &bytes)
    {
        if (m_pClient)
            m_pClient->sendBinaryMessage(bytes);
    }
    static QString acceptMessage() { return QStringLiteral("{\"cmd\":\"CONN\",\"response\":{\"subcmd\":\"accept\"}}"); }

private:
    void onConnection()
    {
        m_pClient = m_server.nextPendingConnection();
        ++m_nConnections;
        connect(m_pClient, &QWebSocket::disconnected, this, [this] { ++m_nClosed; });
        connect(m_pClient, &QWebSocket::textMessageReceived, this, [this](const QString &strText) {
            m_received.append(strText);
            m_nLastReceivedMs = QDateTime::currentMSecsSinceEpoch();
            const QJsonObject message = QJsonDocument::fromJson(strText.toUtf8()).object();
            const QJsonObject request = message.value(QStringLiteral("request")).toObject();
            if (m_script == Accept && request.value(QStringLiteral("subcmd")).toString() == QLatin1String("wifi")
                && request.value(QStringLiteral("token")).toString() == m_strToken)
                m_pClient->sendTextMessage(acceptMessage());
        });
    }

    QString m_strToken;
    Script m_script;
    QWebSocketServer m_server;
    QTcpServer m_refuser;
    QPointer<QWebSocket> m_pClient;
    QStringList m_received;
    qint64 m_nLastReceivedMs = 0;
    int m_nConnections = 0;
    int m_nClosed = 0;
};

// The phone's side of LAN discovery: hears the computer's datagrams on
// 127.0.0.2 and answers from there (or from another address).
class FakeWifiDiscovery : public QObject
{
public:
    explicit FakeWifiDiscovery(quint16 nPort)
        : m_nPort(nPort)
    {
        m_socket.bind(FakeWifiAgent::phoneAddress(), nPort, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint);
        connect(&m_socket, &QUdpSocket::readyRead, this, [this] {
            while (m_socket.hasPendingDatagrams())
                m_heard.append(m_socket.receiveDatagram().data());
        });
    }

    bool isBound() const { return m_socket.state() == QAbstractSocket::BoundState; }
    QList<QByteArray> heard() const { return m_heard; }
    int heardCount(const QByteArray &part) const
    {
        int n = 0;
        for (const QByteArray &datagram : m_heard)
            n += datagram.contains(part) ? 1 : 0;
        return n;
    }
    void clearHeard() { m_heard.clear(); }
    // The challenge of the last announcement heard; empty when none.
    QString lastNonce() const
    {
        for (int i = m_heard.size() - 1; i >= 0; --i) {
            const QString strNonce = QJsonDocument::fromJson(m_heard.at(i)).object().value("nonce").toString();
            if (!strNonce.isEmpty())
                return strNonce;
        }
        return QString();
    }

    static QString hmac(const QString &strPin, const QStringList &parts)
    {
        return QString::fromLatin1(QMessageAuthenticationCode::hash(parts.join('\n').toUtf8(), strPin.toUtf8(),
            QCryptographicHash::Sha256).toHex());
    }
    // An answer proving strPin to the challenge strNonce.
    static QByteArray answerTo(const QString &strNonce, const QString &strPNonce, const QString &strPin,
        const QString &strIP, int nPortWs, int nPortVideo, int nPortAudio,
        const QString &strPlatform = QStringLiteral("Android"))
    {
        const QString strProof = hmac(strPin, {"phone", strNonce, strPNonce, strIP, QString::number(nPortWs),
                                                  QString::number(nPortVideo), QString::number(nPortAudio)});
        const QJsonObject object{{QStringLiteral("ip"), strIP}, {QStringLiteral("port"), nPortWs},
            {QStringLiteral("portVideo"), nPortVideo}, {QStringLiteral("portAudio"), nPortAudio},
            {QStringLiteral("platform"), strPlatform}, {QStringLiteral("nonce"), strNonce},
            {QStringLiteral("pnonce"), strPNonce}, {QStringLiteral("proof"), strProof}};
        return QJsonDocument(object).toJson(QJsonDocument::Compact);
    }
    // An answer to the last announcement heard, with a fresh nonce of the
    // phone's own (kept for computerProof).
    QByteArray answer(const QString &strPin, const QString &strIP, int nPortWs, int nPortVideo, int nPortAudio,
        const QString &strPlatform = QStringLiteral("Android"))
    {
        m_strNonce = lastNonce();
        m_strPNonce = QString::number(QRandomGenerator::global()->generate64(), 16).rightJustified(16, '0')
            + QString::number(QRandomGenerator::global()->generate64(), 16).rightJustified(16, '0');
        return answerTo(m_strNonce, m_strPNonce, strPin, strIP, nPortWs, nPortVideo, nPortAudio, strPlatform);
    }
    // What the computer must send as its token after the last answer.
    QString computerProof(const QString &strPin) const { return hmac(strPin, {"pc", m_strNonce, m_strPNonce}); }
    // From the phone's own address to the computer's.
    void send(const QByteArray &datagram, const QHostAddress &to = QHostAddress(QHostAddress::LocalHost))
    {
        m_socket.writeDatagram(datagram, to, m_nPort);
    }
    // From another host of the "LAN".
    void sendFrom(const QHostAddress &from, const QByteArray &datagram,
        const QHostAddress &to = QHostAddress(QHostAddress::LocalHost))
    {
        QUdpSocket other;
        other.bind(from, 0);
        other.writeDatagram(datagram, to, m_nPort);
        other.waitForBytesWritten(1000);
    }

private:
    quint16 m_nPort;
    QUdpSocket m_socket;
    QList<QByteArray> m_heard;
    QString m_strNonce;
    QString m_strPNonce;
};
