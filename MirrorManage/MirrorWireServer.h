#pragma once

#include "MirrorManage/H264Splitter.h"

#include <QElapsedTimer>
#include <QIODevice>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>

class QTcpServer;
class QTcpSocket;

// Serves a phone's H.264 pictures to the engine's mirror receiver as the
// framed stream a phone agent would send (engine/MirrorWire.h), on two
// ports of the local host: the picture port takes one connection from this
// computer, the sound port takes its connection and closes it (no sound
// goes this way). Pictures that come before the receiver connects wait for
// it from their last key picture on, so the first one is never lost.
class MirrorWireServer : public QObject
{
    Q_OBJECT
public:
    explicit MirrorWireServer(QObject *parent = nullptr);
    ~MirrorWireServer() override;

    // False when no local port could be had.
    bool listen();
    quint16 videoPort() const;
    quint16 audioPort() const;
    QString errorString() const;
    bool hasSentPicture() const { return m_bSent; }

    // One access unit of a picture of this size; a new size goes ahead as
    // stream info, so the receiver opens its decoder again.
    void sendPicture(const H264Splitter::AccessUnit &unit, const QSize &size);
    // Closes the connection: the receiver takes it as the phone's end.
    void close();

    // Bytes the receiver may fall behind before pictures wait for a key one.
    static constexpr qint64 kMaxBehind = 16 * 1024 * 1024;

    // One packet of the engine's wire format (header, then payload) to
    // pOut; a payload over the format's limit is left out.
    static void writeFrame(QIODevice *pOut, int nType, qint64 nTimeUs, const QByteArray &payload);
    // Stops both local listeners and ends the receiver's connection once
    // what was written has gone out; pOwner's slots hear no more of it.
    static void closeLink(QTcpServer *pVideoServer, QTcpServer *pAudioServer, QPointer<QTcpSocket> &pVideo,
        QObject *pOwner);

signals:
    // The receiver closed its connection.
    void sgReceiverGone();

private:
    void onVideoConnection();
    void onAudioConnection();
    void write(const H264Splitter::AccessUnit &unit, const QSize &size);
    void writePacket(int nType, const QByteArray &payload);

    struct Waiting
    {
        H264Splitter::AccessUnit unit;
        QSize size;
    };

    QTcpServer *m_pVideoServer;
    QTcpServer *m_pAudioServer;
    QPointer<QTcpSocket> m_pVideo;
    QList<Waiting> m_waiting;
    qint64 m_nWaitingBytes = 0;
    QSize m_sentSize;
    QElapsedTimer m_clock;
    bool m_bWaitKey = false;
    bool m_bSent = false;
    bool m_bClosed = false;
};
