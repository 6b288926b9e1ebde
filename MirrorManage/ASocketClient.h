#pragma once

#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>

#include <QQueue>

class ASocketThread;

// The USB link's side of the agent's control channel: queues requests and
// sends them one at a time, the next when the agent has answered the last.
// Lives on the thread that created it; request() may be called from any
// thread.
class ASocketClient : public QObject
{
    Q_OBJECT
public:
    explicit ASocketClient(QObject *parent = nullptr);
    ~ASocketClient() override;

    // Once per client; nHost 0 is the loopback address.
    void connectTo(quint16 nPort, quint32 nHost);
    // Queues the text; its id when it went out at once, else -1 (also when
    // kMaxQueued are waiting and the text is dropped).
    short request(const QString &strText);
    bool isConnected() const;

    static constexpr int kMaxQueued = 512;

public slots:
    void slResponse(const QString &strData);
    void slDisconnect();

signals:
    void sgConnected();
    void sgDisconnected();
    // The agent's greeting came (and was answered).
    void sgGreeted();

private:
    void sendNext();

    ASocketThread *m_pThread = nullptr;
    mutable QMutex m_mutex;
    bool m_bInFlight = false;
    bool m_used[kMaxQueued] = {};
    short m_nLastId = 0;
    QQueue<short> m_queue;
    QMap<short, QString> m_texts;
    QList<QMetaObject::Connection> m_connections;
};
