#pragma once

#include <QThread>

#include <atomic>

class ATcpSocket;

// Owns the agent's control socket on a thread of its own: connects it, runs
// the event loop and relays the socket's signals to the client and the
// client's requests to the socket. A connection that cannot be made is
// reported as sgDisconnected, so a waiting caller always hears an end.
// sgGreeted tells that the agent itself is at the far end: a forwarded port
// accepts a connection even when nothing listens on the phone, and closes
// it a moment later.
class ASocketThread : public QThread
{
    Q_OBJECT
public:
    explicit ASocketThread(quint16 nPort, QObject *parent = nullptr);
    ~ASocketThread() override;

    // IPv4 address in host order; 0 is the loopback address.
    void setHost(quint32 nHost) { m_nHost = nHost; }
    bool isConnected() const { return m_bConnected.load(); }
    int socketError() const { return m_nError.load(); }

    static constexpr int kConnectWaitMs = 30000;

signals:
    void sgConnected();
    void sgDisconnected();
    void sgGreeted();
    void sgRequest(const QString &strData);
    void sgResponse(const QString &strData);

protected:
    void run() override;

private:
    quint16 m_nPort;
    quint32 m_nHost = 0;
    std::atomic<bool> m_bConnected{false};
    std::atomic<int> m_nError{-2};
};
