/*
 * Answers HTTP requests on the loopback address with replies prepared per path, from a thread of
 * its own, over plain TCP or, once a certificate is set, over TLS. A connection's bytes are
 * gathered until the request is whole; the request is then recorded, its path looked up, and the
 * reply found is written in the manner its kind asks for. The prepared replies and the recorded
 * requests are shared between the caller's thread and the server's under one mutex, so both may be
 * used while the server runs. The certificate has no such lock and must be set before the start,
 * and the port is known only after it.
 */
#include "outreach/LocalHttpServer.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QSemaphore>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <memory>

namespace {

QByteArray reasonOf(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 206:
        return "Partial Content";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 416:
        return "Range Not Satisfiable";
    default:
        return "Status";
    }
}

// Builds the status line and headers up to and including the blank line, so a caller can append
// the body directly.
QByteArray head(int status, qint64 contentLength, const QList<QPair<QByteArray, QByteArray>> &headers)
{
    QByteArray text = "HTTP/1.1 " + QByteArray::number(status) + " " + reasonOf(status) + "\r\n";
    text += "Content-Length: " + QByteArray::number(contentLength) + "\r\n";
    text += "Connection: close\r\n";
    for (const auto &header : headers)
        text += header.first + ": " + header.second + "\r\n";
    return text + "\r\n";
}

// Start of "bytes=N-"; -1 without a usable Range header.
qint64 rangeStart(const QByteArray &range)
{
    if (!range.startsWith("bytes=") || !range.endsWith("-"))
        return -1;
    bool bOk = false;
    // Takes what lies between "bytes=" and the final "-": for "bytes=100-", 10 characters long,
    // mid(6, 3) gives "100". "bytes=-" leaves an empty string, which fails to convert and gives
    // -1. Forms with an end, such as "bytes=5-9", were already turned away above and get the whole
    // body.
    const qint64 nStart = range.mid(6, range.size() - 7).toLongLong(&bOk);
    return bOk ? nStart : -1;
}

void answerRanged(QTcpSocket *socket, const QByteArray &body, const QByteArray &range)
{
    const qint64 nStart = rangeStart(range);
    const qint64 nSize = body.size();
    if (nStart < 0) {
        socket->write(head(200, nSize, {}) + body);
    } else if (nStart < nSize) {
        // The last position is inclusive: a 10-byte body asked for from 4 gives "bytes 4-9/10" and
        // a Content-Length of 6.
        const QByteArray contentRange = "bytes " + QByteArray::number(nStart) + "-"
            + QByteArray::number(nSize - 1) + "/" + QByteArray::number(nSize);
        socket->write(head(206, nSize - nStart, {{"Content-Range", contentRange}}) + body.mid(int(nStart)));
    } else {
        socket->write(head(416, 0, {{"Content-Range", "bytes */" + QByteArray::number(nSize)}}));
    }
    // Qt closes the connection only after the pending bytes are written, so the reply is not cut
    // short.
    socket->disconnectFromHost();
}

void answer(QTcpSocket *socket, const LocalHttpServer::Reply &reply, const QByteArray &range)
{
    switch (reply.eKind) {
    case LocalHttpServer::Reply::Fixed:
        socket->write(head(reply.nStatus, reply.baBody.size(), reply.lstHeaders) + reply.baBody);
        socket->disconnectFromHost();
        break;
    case LocalHttpServer::Reply::Ranged:
        answerRanged(socket, reply.baBody, range);
        break;
    case LocalHttpServer::Reply::Stalling:
        // The connection stays open, silent, until the server stops.
        socket->write(head(200, reply.baBody.size(), {}) + reply.baBody.left(reply.nSendFirst));
        socket->flush();
        break;
    case LocalHttpServer::Reply::Endless: {
        // No Content-Length is sent, so the client can tell the end only by the connection
        // closing.
        socket->write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
        // Tops the buffer up by 1 MiB whenever less than that is waiting. Each bytesWritten calls
        // it again, so a slow reader holds the memory used under 2 MiB.
        const auto feed = [socket] {
            if (socket->bytesToWrite() < (1 << 20))
                socket->write(QByteArray(1 << 20, 'x'));
        };
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, feed);
        feed();
        break;
    }
    case LocalHttpServer::Reply::Trickling: {
        // Promises 1 GiB but sends two bytes a second, so the transfer keeps moving without
        // finishing in any practical time.
        socket->write(head(200, 1 << 30, {}));
        // Owned by the socket, so the timer stops when the connection's object is deleted.
        auto *timer = new QTimer(socket);
        QObject::connect(timer, &QTimer::timeout, socket, [socket] { socket->write("ab"); });
        timer->start(1000);
        break;
    }
    }
}

// Hands out TLS sockets that have started their server handshake.
class TlsServer : public QTcpServer
{
public:
    // The key is read as an elliptic curve key in PEM form; a key of another algorithm would load
    // as null.
    TlsServer(const QByteArray &certificatePem, const QByteArray &keyPem)
        : m_certificate(certificatePem, QSsl::Pem)
        , m_key(keyPem, QSsl::Ec, QSsl::Pem)
    {
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        QSslSocket *socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        socket->setLocalCertificate(m_certificate);
        socket->setPrivateKey(m_key);
        // The handshake goes on in the event loop after the socket is handed out. readyRead then
        // delivers decrypted bytes, so the code serving requests is the same for both kinds of
        // server.
        socket->startServerEncryption();
        addPendingConnection(socket);
    }

private:
    QSslCertificate m_certificate;
    QSslKey m_key;
};

class ServerThread : public QThread
{
public:
    ServerThread(LocalHttpServer *owner, std::atomic<quint16> *port)
        : m_pOwner(owner)
        , m_pPort(port)
    {
    }
    // Released once, when listening has succeeded or failed; start() waits on it before it reads
    // the port.
    QSemaphore m_ready;
    // Whether run() has returned, as the thread sanitizer can see it (the
    // end of QThread::wait is inside Qt Core): stored last on the server's
    // thread, read before the thread object is deleted.
    bool hasEnded() const { return m_bEnded.load(std::memory_order_acquire); }

protected:
    void run() override
    {
        serveUntilQuit();
        m_bEnded.store(true, std::memory_order_release);
    }

private:
    void serveUntilQuit()
    {
        // Created here, not in the constructor, so that the server and its sockets belong to this
        // thread. It is destroyed here as well when the loop ends, taking connections still open
        // with it.
        std::unique_ptr<QTcpServer> server;
        if (m_pOwner->certificatePem().isEmpty())
            server.reset(new QTcpServer);
        else
            server.reset(new TlsServer(m_pOwner->certificatePem(), m_pOwner->keyPem()));
        // Port 0 lets the system pick a free one. If listening fails nothing is stored, which
        // start() reports as false.
        if (server->listen(QHostAddress::LocalHost, 0))
            *m_pPort = server->serverPort();
        QTcpServer *listener = server.get();
        QObject::connect(listener, &QTcpServer::newConnection, listener, [this, listener] {
            while (QTcpSocket *socket = listener->nextPendingConnection())
                serve(socket);
        });
        m_ready.release();
        if (*m_pPort == 0)
            return;
        // QThread::quit() called from the destructor ends this loop too.
        QEventLoop loop;
        loop.exec();
    }

    void serve(QTcpSocket *socket)
    {
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // A request may arrive in several pieces, so the bytes so far are kept in a property of
        // the socket. The "answered" property limits each connection to one reply; anything
        // received later is ignored.
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            QByteArray buffer = socket->property("request").toByteArray() + socket->readAll();
            socket->setProperty("request", buffer);
            const int nHeadEnd = buffer.indexOf("\r\n\r\n");
            if (nHeadEnd < 0 || socket->property("answered").toBool())
                return;
            // A request with a body is answered once the whole body is in.
            const QByteArray head = buffer.left(nHeadEnd);
            const QByteArray body = buffer.mid(nHeadEnd + 4);
            // Without a Content-Length the value is empty and converts to 0, so the request is
            // answered as soon as its head is in.
            if (body.size() < headerValue(head, "content-length").toLongLong())
                return;
            socket->setProperty("answered", true);
            handle(socket, head, body);
        });
    }

    // The name must be given in lower case, since only the line is lowered for the comparison. The
    // value keeps its case, trimming removes the "\r" left by the split, and an absent header
    // gives an empty array.
    static QByteArray headerValue(const QByteArray &head, const QByteArray &name)
    {
        for (const QByteArray &line : head.split('\n')) {
            if (line.toLower().startsWith(name + ":"))
                return line.mid(name.size() + 1).trimmed();
        }
        return QByteArray();
    }

    void handle(QTcpSocket *socket, const QByteArray &head, const QByteArray &body)
    {
        const QList<QByteArray> lines = head.split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        LocalHttpServer::Request request;
        // Drops the query: "GET /a?x=1 HTTP/1.1" is looked up and recorded as "/a".
        request.strPath = QUrl(QString::fromLatin1(requestLine.value(1))).path();
        request.baMethod = requestLine.value(0);
        request.baRange = headerValue(head, "range");
        request.baContentType = headerValue(head, "content-type");
        request.baBody = body;
        // Recorded before the answer, so a test that has received a reply finds its request in the
        // list.
        m_pOwner->record(request);
        LocalHttpServer::Reply reply;
        if (!m_pOwner->replyFor(request.strPath, &reply))
            reply = LocalHttpServer::fixed(404, "no such path");
        answer(socket, reply, request.baRange);
    }

    LocalHttpServer *m_pOwner;
    std::atomic<quint16> *m_pPort;
    std::atomic<bool> m_bEnded{false};
};

} // namespace

LocalHttpServer::Reply LocalHttpServer::fixed(
    int status, const QByteArray &body, const QList<QPair<QByteArray, QByteArray>> &headers)
{
    Reply reply;
    reply.nStatus = status;
    reply.baBody = body;
    reply.lstHeaders = headers;
    return reply;
}

LocalHttpServer::Reply LocalHttpServer::endless()
{
    Reply reply;
    reply.eKind = Reply::Endless;
    return reply;
}

LocalHttpServer::Reply LocalHttpServer::trickling()
{
    Reply reply;
    reply.eKind = Reply::Trickling;
    return reply;
}

LocalHttpServer::Reply LocalHttpServer::ranged(const QByteArray &body)
{
    Reply reply;
    reply.eKind = Reply::Ranged;
    reply.baBody = body;
    return reply;
}

LocalHttpServer::Reply LocalHttpServer::stalling(const QByteArray &body, int sendFirst)
{
    Reply reply;
    reply.eKind = Reply::Stalling;
    reply.baBody = body;
    reply.nSendFirst = sendFirst;
    return reply;
}

LocalHttpServer::Reply LocalHttpServer::redirect(const QByteArray &location)
{
    return fixed(302, QByteArray(), {{"Location", location}});
}

LocalHttpServer::LocalHttpServer() = default;

LocalHttpServer::~LocalHttpServer()
{
    if (!m_pThread)
        return;
    // The thread uses this object's members, so it must have finished before they go; a QThread
    // must not be deleted while running either.
    m_pThread->quit();
    m_pThread->wait();
    if (!static_cast<ServerThread *>(m_pThread)->hasEnded())
        qWarning("the local HTTP server's thread did not end");
    delete m_pThread;
}

// To be called before start(): the server's thread reads both values without the mutex, and a
// non-empty certificate is what selects TLS there and "https" in url().
void LocalHttpServer::setTls(const QByteArray &certificatePem, const QByteArray &keyPem)
{
    m_baCertificatePem = certificatePem;
    m_baKeyPem = keyPem;
}

// Blocks until the server listens or has failed to, so url() is usable as soon as this returns
// true.
bool LocalHttpServer::start()
{
    ServerThread *thread = new ServerThread(this, &m_nPort);
    m_pThread = thread;
    thread->start();
    thread->m_ready.acquire();
    return m_nPort != 0;
}

QString LocalHttpServer::url(const QString &path) const
{
    const QString scheme = m_baCertificatePem.isEmpty() ? "http" : "https";
    // The path goes in last because each arg() scans the text built so far: a "%2" within the path
    // would otherwise be taken for a place marker.
    return QString("%1://127.0.0.1:%2%3").arg(scheme).arg(m_nPort.load()).arg(path);
}

// Replaces an earlier reply for the same path and applies from the next lookup; a reply already
// being sent works from its own copy.
void LocalHttpServer::setReply(const QString &path, const Reply &reply)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mapReplies.insert(path, reply);
}

QList<LocalHttpServer::Request> LocalHttpServer::requests() const
{
    // Copies of their own: no data shared with the server's thread, whose
    // next request would otherwise change it (the sharing's counts are
    // read without ordering).
    const auto bytes = [](const QByteArray &ba) { return QByteArray(ba.constData(), ba.size()); };
    std::lock_guard<std::mutex> lock(m_mutex);
    QList<Request> copies;
    for (const Request &request : m_lstRequests) {
        // The values must follow the order of Request's fields: four of them are byte arrays, so a
        // swap would still compile.
        copies.append({QString(request.strPath.constData(), request.strPath.size()), bytes(request.baRange),
            bytes(request.baMethod), bytes(request.baContentType), bytes(request.baBody)});
    }
    return copies;
}

void LocalHttpServer::clearRequests()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lstRequests.clear();
}

// Matches the whole path exactly. When there is no entry, *reply is left untouched and the caller
// answers 404.
bool LocalHttpServer::replyFor(const QString &path, Reply *reply) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_mapReplies.contains(path))
        return false;
    *reply = m_mapReplies.value(path);
    return true;
}

void LocalHttpServer::record(const Request &request)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lstRequests.append(request);
}
