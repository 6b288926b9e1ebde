/*
 * Sends H.264 pictures over local TCP to a single receiver, as packets of a header and a payload.
 * Pictures that come before the receiver connects wait in a queue starting at a key picture; once
 * it connects they pass through write(), which also drops pictures when the receiver falls behind.
 * The audio port only turns connections away. After close() nothing more is accepted or sent.
 */
#include "MirrorManage/MirrorWireServer.h"

#include "Utility/Log.h"
#include "engine/MirrorWire.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

MirrorWireServer::MirrorWireServer(QObject *parent)
    : QObject(parent)
    , m_pVideoServer(new QTcpServer(this))
    , m_pAudioServer(new QTcpServer(this))
{
    connect(m_pVideoServer, &QTcpServer::newConnection, this, &MirrorWireServer::onVideoConnection);
    connect(m_pAudioServer, &QTcpServer::newConnection, this, &MirrorWireServer::onAudioConnection);
    // Packet times count from here, not from the first picture or the connection.
    m_clock.start();
}

MirrorWireServer::~MirrorWireServer()
{
    close();
}

// No port is given, so the system picks free ones; videoPort() and audioPort() are meaningful only
// after this succeeds. Audio is tried only once video listens, which is how errorString() knows
// whose error to report.
bool MirrorWireServer::listen()
{
    return m_pVideoServer->listen(QHostAddress::LocalHost) && m_pAudioServer->listen(QHostAddress::LocalHost);
}

quint16 MirrorWireServer::videoPort() const
{
    return m_pVideoServer->serverPort();
}

quint16 MirrorWireServer::audioPort() const
{
    return m_pAudioServer->serverPort();
}

QString MirrorWireServer::errorString() const
{
    return m_pVideoServer->isListening() ? m_pAudioServer->errorString() : m_pVideoServer->errorString();
}

void MirrorWireServer::onVideoConnection()
{
    while (QTcpSocket *pSocket = m_pVideoServer->nextPendingConnection()) {
        // One connection, from this computer: nobody else gets the phone.
        if (m_pVideo || m_bClosed || !pSocket->peerAddress().isLoopback()) {
            pSocket->abort();
            pSocket->deleteLater();
            continue;
        }
        m_pVideo = pSocket;
        pSocket->setParent(this);
        // Stops further connections; the accepted socket stays open.
        m_pVideoServer->close();
        connect(pSocket, &QTcpSocket::disconnected, this, [this] {
            if (!m_bClosed)
                emit sgReceiverGone();
        });
        // The queue is copied and emptied before sending, as pictures go straight to the socket
        // from now on.
        const QList<Waiting> waiting = m_waiting;
        m_waiting.clear();
        m_nWaitingBytes = 0;
        for (const Waiting &one : waiting)
            write(one.unit, one.size);
    }
}

void MirrorWireServer::onAudioConnection()
{
    while (QTcpSocket *pSocket = m_pAudioServer->nextPendingConnection()) {
        pSocket->abort();
        pSocket->deleteLater();
    }
    // The first attempt also ends listening, so later ones are refused by the system.
    m_pAudioServer->close();
}

void MirrorWireServer::sendPicture(const H264Splitter::AccessUnit &unit, const QSize &size)
{
    if (m_bClosed)
        return;
    if (m_pVideo) {
        write(unit, size);
        return;
    }
    // Decoding can begin afresh at a key picture, so the older waiting ones are no longer needed
    // and the queue restarts here.
    if (unit.bKey) {
        m_waiting.clear();
        m_nWaitingBytes = 0;
    }
    // Without a key picture at the front, the receiver could not decode what follows.
    if (m_waiting.isEmpty() && !unit.bKey)
        return;
    if (m_nWaitingBytes + unit.data.size() > kMaxBehind)
        return;
    m_waiting.append({unit, size});
    m_nWaitingBytes += unit.data.size();
}

void MirrorWireServer::write(const H264Splitter::AccessUnit &unit, const QSize &size)
{
    if (!m_pVideo)
        return;
    if (!m_bSent && !unit.bKey)
        return; // pictures make sense from a key picture on
    // Later pictures build on earlier ones, so after one is dropped the rest are held back until
    // the next key picture. A key picture is sent even over the limit.
    if (m_pVideo->bytesToWrite() > kMaxBehind && !unit.bKey) {
        m_bWaitKey = true;
        return;
    }
    if (m_bWaitKey && !unit.bKey)
        return;
    m_bWaitKey = false;
    // The receiver must learn a new size before the first picture that has it, for example when a
    // phone turns from 1080x2400 to 2400x1080.
    if (size != m_sentSize) {
        std::uint8_t info[mirrorwire::kStreamInfoSize];
        mirrorwire::writeStreamInfo(info, mirrorwire::StreamInfo{mirrorwire::CodecH264, std::uint32_t(size.width()),
                                              std::uint32_t(size.height())});
        writePacket(mirrorwire::PacketStreamInfo, QByteArray(reinterpret_cast<const char *>(info), sizeof(info)));
        m_sentSize = size;
        Log("MirrorWireServer", 1, "picture %dx%d", size.width(), size.height());
    }
    writePacket(mirrorwire::PacketMedia, unit.data);
    m_bSent = true;
}

void MirrorWireServer::writePacket(int nType, const QByteArray &payload)
{
    // Nanoseconds become microseconds: 1500000 gives 1500. An empty payload sends no packet at
    // all.
    if (!payload.isEmpty())
        writeFrame(m_pVideo, nType, m_clock.nsecsElapsed() / 1000, payload);
}

void MirrorWireServer::writeFrame(QIODevice *pOut, int nType, qint64 nTimeUs, const QByteArray &payload)
{
    // Checked before the header is written, since a header without its full payload would make the
    // receiver misread everything after it.
    if (!pOut || payload.size() > int(mirrorwire::kMaxPayload))
        return;
    mirrorwire::Header header;
    header.type = std::uint8_t(nType);
    header.length = std::uint32_t(payload.size());
    header.timeUs = nTimeUs;
    std::uint8_t raw[mirrorwire::kHeaderSize];
    mirrorwire::writeHeader(raw, header);
    pOut->write(reinterpret_cast<const char *>(raw), sizeof(raw));
    pOut->write(payload);
}

// May run twice, by hand and again from the destructor; the second time there is no socket left to
// close. The flag is set first so that our own closing does not emit sgReceiverGone.
void MirrorWireServer::close()
{
    m_bClosed = true;
    m_waiting.clear();
    MirrorWireServer::closeLink(m_pVideoServer, m_pAudioServer, m_pVideo, this);
}

void MirrorWireServer::closeLink(QTcpServer *pVideoServer, QTcpServer *pAudioServer, QPointer<QTcpSocket> &pVideo,
    QObject *pOwner)
{
    pVideoServer->close();
    pAudioServer->close();
    if (pVideo) {
        // The owner's handlers are cut off before the socket closes, so they cannot run on an
        // owner that is being destroyed.
        pVideo->disconnect(pOwner);
        pVideo->flush();
        pVideo->disconnectFromHost();
        pVideo->deleteLater();
    }
    pVideo = nullptr;
}
