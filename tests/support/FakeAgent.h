#pragma once

// The phone agent's control channel for tests: listens on a loopback port
// (the agent's P + 2), greets a connection with the "SYN-ACK" frame, keeps
// every byte it receives and answers each request with a short reply
// frame, so the next queued request may follow.

#include <QByteArray>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

class FakeAgent : public QObject
{
public:
    explicit FakeAgent(quint16 nPort = 0, bool bGreet = true)
        : m_bGreet(bGreet)
    {
        m_server.listen(QHostAddress::LocalHost, nPort);
        connect(&m_server, &QTcpServer::newConnection, this, &FakeAgent::onConnection);
    }

    quint16 port() const { return m_server.serverPort(); }
    bool isListening() const { return m_server.isListening(); }
    QByteArray received() const { return m_received; }
    bool hasClient() const { return m_pSocket && m_pSocket->state() == QAbstractSocket::ConnectedState; }
    void send(const QByteArray &bytes)
    {
        if (m_pSocket)
            m_pSocket->write(bytes);
    }
    void closeClient()
    {
        if (m_pSocket)
            m_pSocket->disconnectFromHost();
    }
    static QByteArray frame(const QByteArray &payload)
    {
        QByteArray length = QByteArray::number(payload.size() + 4);
        // The total counts the header too, which grows with its own digits.
        length = QByteArray::number(payload.size() + 4 + length.size());
        return "FCS" + length + '#' + payload;
    }

private:
    void onConnection()
    {
        m_pSocket = m_server.nextPendingConnection();
        connect(m_pSocket, &QTcpSocket::readyRead, this, [this] {
            const QByteArray bytes = m_pSocket->readAll();
            m_received += bytes;
            for (int i = 0; i < bytes.count('}') / 2; ++i)
                m_pSocket->write(frame(QByteArray::number(++m_nReplies, 16).rightJustified(4, '0') + " raw:ok"));
        });
        if (m_bGreet)
            m_pSocket->write(frame("SYN-ACK"));
    }

    bool m_bGreet;
    QTcpServer m_server;
    QPointer<QTcpSocket> m_pSocket;
    QByteArray m_received;
    int m_nReplies = 0;
};
