#pragma once

#include <QObject>
#include <QString>
#include <QThread>

namespace DC {

class WSCCommand;

// One phone's control link over Wi-Fi: owns the worker thread that runs
// the WebSocket client, builds "ws://ip:port/", announces the product once
// the agent accepts us and turns the pairing page's requests into agent
// commands. Lives on the GUI thread; its signals arrive there.
class WiFi : public QObject
{
    Q_OBJECT
public:
    WiFi(const QString &strToken, const QString &strIP, int nPort, QObject *pParent = nullptr);
    // Ends the connection and the worker thread (bounded) first.
    ~WiFi() override;

    void start();
    void sendCommand(const QString &strSubcmd, const QString &strType);
    bool isConnected() const;
    void stop();
    // The phone's address as the link uses it.
    QString ip() const { return m_strIP; }

signals:
    void sgConnected();
    void sgDisconnected();

private:
    void sendProductName();

    QString m_strToken;
    QString m_strIP;
    int m_nPort = 0;
    // Not a member object: a thread that will not end is left alive.
    QThread *m_pThread = nullptr;
    WSCCommand *m_pClient = nullptr;
};

} // namespace DC
