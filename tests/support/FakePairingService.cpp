/*
 * Answers each HTTP request on a loopback port with one canned or generated JSON reply and then
 * closes the connection. onConnection() gathers the request, records its target and passes it to
 * answer(), which takes a target containing "&t=" for a poll and anything else for a pairing
 * request. The recorded targets are also the poll counter, so a target has to be stored before its
 * answer is made.
 */
#include "FakePairingService.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QPainter>
#include <QTcpSocket>

#include <qrencode.h>

FakePairingService::FakePairingService()
{
    // No port is given, so the system picks a free one, which baseUrl() reads back.
    m_server.listen(QHostAddress::LocalHost);
    connect(&m_server, &QTcpServer::newConnection, this, &FakePairingService::onConnection);
}

QString FakePairingService::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
}

int FakePairingService::polls() const
{
    int n = 0;
    // The token counts only as a later query parameter: "/p?a=1&t=x" is a poll, "/p?t=x" is not.
    for (const QString &strTarget : m_targets)
        n += strTarget.contains(QLatin1String("&t=")) ? 1 : 0;
    return n;
}

// An empty body keeps the generated token and picture, but the status still applies.
void FakePairingService::setPairingReply(int nStatus, const QByteArray &body)
{
    m_nPairingStatus = nStatus;
    m_pairingBody = body;
}

// An nPoll of 0 or less means the phone never arrives.
void FakePairingService::setPhone(int nPoll, const QJsonObject &phone)
{
    m_nPhonePoll = nPoll;
    m_phone = phone;
}

void FakePairingService::setPollReply(int nStatus, const QByteArray &body)
{
    m_nPollStatus = nStatus;
    m_pollBody = body;
}

QImage FakePairingService::qrImage(const QString &strText)
{
    const QByteArray text = strText.toUtf8();
    // Version 0 lets the library choose the size; null comes back when the text cannot be encoded.
    QRcode *pCode = QRcode_encodeString(text.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (!pCode)
        return QImage();
    const int nScale = 6;
    const int nBorder = 4;
    // A 25-module code gives (25 + 8) * 6 = 198 pixels a side, quiet border included.
    const int nSide = (pCode->width + 2 * nBorder) * nScale;
    QImage image(nSide, nSide, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < pCode->width; ++y) {
        for (int x = 0; x < pCode->width; ++x) {
            // Only the lowest bit holds the module's colour; the others describe its role.
            if (pCode->data[y * pCode->width + x] & 1)
                painter.fillRect((x + nBorder) * nScale, (y + nBorder) * nScale, nScale, nScale, Qt::black);
        }
    }
    painter.end();
    QRcode_free(pCode);
    return image;
}

QByteArray FakePairingService::qrPng(const QString &strText)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    qrImage(strText).save(&buffer, "PNG");
    return png;
}

void FakePairingService::onConnection()
{
    QTcpSocket *pSocket = m_server.nextPendingConnection();
    connect(pSocket, &QTcpSocket::disconnected, pSocket, &QObject::deleteLater);
    connect(pSocket, &QTcpSocket::readyRead, this, [this, pSocket] {
        // A request may arrive in pieces, so the bytes so far are kept on the socket until the
        // blank line ends the headers.
        QByteArray request = pSocket->property("request").toByteArray() + pSocket->readAll();
        pSocket->setProperty("request", request);
        if (!request.contains("\r\n\r\n"))
            return;
        const QByteArray target = request.left(request.indexOf("\r\n")).split(' ').value(1);
        m_targets.append(QString::fromLatin1(target));
        pSocket->write(answer(target));
        pSocket->disconnectFromHost();
    });
}

QByteArray FakePairingService::answer(const QByteArray &target)
{
    int nStatus = m_nPairingStatus;
    QByteArray body = m_pairingBody;
    if (target.contains("&t=")) {
        nStatus = m_nPollStatus;
        body = m_pollBody;
        // The current poll is already counted: with nPoll 3, polls 1 and 2 get the poll reply and
        // the third brings the phone.
        if (m_nPhonePoll > 0 && polls() >= m_nPhonePoll) {
            nStatus = 200;
            body = QJsonDocument(m_phone).toJson(QJsonDocument::Compact);
        }
    } else if (body.isEmpty()) {
        const QJsonObject reply{{QStringLiteral("t"), m_strToken},
            {QStringLiteral("qr"), QString::fromLatin1(qrPng(QStringLiteral("tessaryn-pair:") + m_strToken).toBase64())}};
        body = QJsonDocument(reply).toJson(QJsonDocument::Compact);
    }
    return "HTTP/1.1 " + QByteArray::number(nStatus) + " X\r\nContent-Type: application/json\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}
