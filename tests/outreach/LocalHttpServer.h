#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <atomic>
#include <mutex>

class QThread;

// A small HTTP/1.1 server on 127.0.0.1 for tests of HTTP clients. It runs on
// a thread of its own, so a client may block the test thread while it talks
// to it. Each path answers with a canned reply; every request is recorded.
class LocalHttpServer
{
public:
    struct Reply
    {
        enum Kind {
            Fixed, // status, headers and body exactly as given
            Ranged, // a file that honours "Range: bytes=N-" (206, or 416 past its end)
            Stalling, // 200 announcing the whole body, sends m_nSendFirst bytes, then nothing
            Endless, // 200 without a length, body bytes as fast as the client takes them, for ever
            Trickling, // 200 announcing a large body, 2 bytes a second for ever
        };
        Kind eKind = Fixed;
        int nStatus = 200;
        QByteArray baBody;
        QList<QPair<QByteArray, QByteArray>> lstHeaders;
        int nSendFirst = 0;
    };

    struct Request
    {
        QString strPath;
        QByteArray baRange; // value of the Range header, empty when none
        QByteArray baMethod;
        QByteArray baContentType;
        QByteArray baBody; // as long as its Content-Length said
    };

    static Reply fixed(
        int status, const QByteArray &body, const QList<QPair<QByteArray, QByteArray>> &headers = {});
    static Reply ranged(const QByteArray &body);
    static Reply stalling(const QByteArray &body, int sendFirst);
    static Reply redirect(const QByteArray &location);
    static Reply endless();
    static Reply trickling();

    LocalHttpServer();
    ~LocalHttpServer();

    // Serves HTTPS with this certificate and key (PEM) instead of HTTP; set
    // before start().
    void setTls(const QByteArray &certificatePem, const QByteArray &keyPem);
    // Listens on a free port; false when that fails.
    bool start();
    // "http://127.0.0.1:<port>" (or "https://...") followed by the path.
    QString url(const QString &path) const;
    quint16 port() const { return m_nPort.load(); }

    void setReply(const QString &path, const Reply &reply);
    QList<Request> requests() const;
    void clearRequests();

    // Used by the server thread.
    bool replyFor(const QString &path, Reply *reply) const;
    void record(const Request &request);
    QByteArray certificatePem() const { return m_baCertificatePem; }
    QByteArray keyPem() const { return m_baKeyPem; }

private:
    QThread *m_pThread = nullptr;
    // Set on the server's thread; atomic, as the hand-over through the
    // semaphore is not one the thread sanitizer can see.
    std::atomic<quint16> m_nPort{0};
    QByteArray m_baCertificatePem;
    QByteArray m_baKeyPem;
    // A mutex the thread sanitizer sees (QMutex locks inside Qt Core).
    mutable std::mutex m_mutex;
    QMap<QString, Reply> m_mapReplies;
    QList<Request> m_lstRequests;
};
