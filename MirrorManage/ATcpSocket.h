#pragma once

#include <QByteArray>
#include <QTcpSocket>

// The phone agent's control connection: writes requests as they are and
// cuts the agent's bytes into frames "FCS" <total length> "#" <payload>.
// Answers the agent's greeting "SYN-ACK" with "ACK". Lives on its socket
// thread.
class ATcpSocket : public QTcpSocket
{
    Q_OBJECT
public:
    explicit ATcpSocket(QObject *parent = nullptr);

    // A frame longer than this is taken for garbage, not awaited.
    static constexpr int kMaxFrame = 1 << 20;

public slots:
    void slRequest(const QString &strData);
    void slReadyRead();

signals:
    void sgConnected();
    void sgResponse(const QString &strData);

private:
    // Reads a header at the front of the buffer: 1 read, 0 not complete
    // yet, -1 not a header.
    int readHeader();
    void dropToNextHeader();
    void deliver(const QString &strText);

    QByteArray m_buffer;
    quint32 m_nFrameLength = 0;
    quint32 m_nPayloadOffset = 0;
};
