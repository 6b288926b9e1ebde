/*
 * Creates and runs the control socket inside run(), so the socket and its slots stay on that one
 * thread. Signals relayed through this object are queued to the thread it lives on, while the
 * connection flag and error are atomics that other threads can read directly.
 */
#include "MirrorManage/ASocketThread.h"

#include "MirrorManage/ATcpSocket.h"

#include <QHostAddress>

ASocketThread::ASocketThread(quint16 nPort, QObject *parent)
    : QThread(parent)
    , m_nPort(nPort)
{
}

ASocketThread::~ASocketThread()
{
    quit();
    wait();
}

void ASocketThread::run()
{
    ATcpSocket socket;
    m_nError = -1;
    // Direct, so the flag is set on the socket's thread before the queued sgConnected is
    // delivered.
    connect(&socket, &QTcpSocket::connected, this, [this] { m_bConnected = true; }, Qt::DirectConnection);
    connect(&socket, &QTcpSocket::connected, this, &ASocketThread::sgConnected);
    connect(&socket, &QTcpSocket::disconnected, this, [this] { m_bConnected = false; }, Qt::DirectConnection);
    connect(&socket, &QTcpSocket::disconnected, this, &ASocketThread::sgDisconnected);
    connect(&socket, &QAbstractSocket::errorOccurred, this,
        [this](QAbstractSocket::SocketError error) { m_nError = int(error); }, Qt::DirectConnection);
    connect(this, &ASocketThread::sgRequest, &socket, &ATcpSocket::slRequest);
    connect(&socket, &ATcpSocket::sgResponse, this, &ASocketThread::sgResponse);
    connect(&socket, &ATcpSocket::sgConnected, this, &ASocketThread::sgGreeted);
    const QHostAddress host = m_nHost ? QHostAddress(m_nHost) : QHostAddress(QHostAddress::LocalHost);
    socket.connectToHost(host, m_nPort, QIODevice::ReadWrite);
    if (!socket.waitForConnected(kConnectWaitMs)) {
        // Never up: the client learns of it as an ended connection.
        emit sgDisconnected();
        return;
    }
    exec();
    // Cut off first, or abort() would report a deliberate quit as a lost connection. The lambda
    // that clears the flag goes too, hence the assignment below.
    socket.disconnect(this);
    socket.abort();
    m_bConnected = false;
}
