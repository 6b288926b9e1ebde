#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>

#include <atomic>

class QJsonObject;
class QTimer;
class QWebSocket;

namespace DC {

// A WebSocket client for the phone agent's control link. It runs on the
// thread that calls slStart: it opens the connection, sends the pairing
// token as soon as the upgrade succeeds and counts as connected only when
// the agent accepts that token. Until then queued commands wait; after that
// a poll every 100 ms writes them out, oldest first. A close request ends
// the connection after the pass that wrote it.
class WebSocketClient : public QObject
{
    Q_OBJECT
public:
    static constexpr int kPollMs = 100;
    // Bounds on what the phone may send us.
    static constexpr int kMaxMessageBytes = 64 * 1024;

    WebSocketClient(const QString &strUrl, const QString &strToken);
    ~WebSocketClient() override;

    // Reads one JSON object from a peer's bytes: false (and nothing read)
    // when it is longer than nMaxBytes, nested deeper than a message of the
    // phone ever is, or not an object.
    static bool readObject(const QByteArray &bytes, int nMaxBytes, QJsonObject *pObject);

    // Any thread: queue a command (compact JSON, members in name order).
    void send(const QJsonObject &command);
    void send(const QString &strCompactJson);
    void sendClose();
    bool isConnected() const { return m_bConnected.load(); }
    // Any thread: end the connection at the next poll pass, without
    // writing what is still queued.
    void requestStop() { m_bStop.store(true); }

public slots:
    void slStart();

signals:
    void sgConnected();
    void sgDisconnected();

protected:
    // Writes the queue once the agent has accepted us.
    virtual void onPoll();
    virtual void onSend(const QString &strSent);
    // A text frame after the link counts as connected.
    virtual void onFrame(const QByteArray &payload) = 0;
    void writeFrame(const QString &strText);

private:
    struct Queued
    {
        QString strText;
        bool bClose = false;
    };

    void onUpgraded();
    void onText(const QString &strText);
    void onPollTimer();
    void finish();

    QByteArray m_baUrl;
    QString m_strToken;
    std::atomic<bool> m_bConnected{false};
    std::atomic<bool> m_bStop{false};
    QMutex m_queueLock;
    QList<Queued> m_queue;
    QWebSocket *m_pSocket = nullptr;
    QTimer *m_pPoll = nullptr;
    bool m_bClosing = false;
    bool m_bFinished = false;
};

} // namespace DC
