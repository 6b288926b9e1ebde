/*
 * Lets one process hold a lock file and makes later starts send it a short request over a local
 * socket before they give up. The lock alone decides who runs; the socket only carries the wish to
 * come forward. The running side answers in its event loop by raising the registered window.
 */
#include "Framework/ui/YkSingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QFile>
#include <sys/stat.h>
#include <unistd.h>

#include "Framework/Framework.h"
#include "Framework/YkLocalPeer.h"

namespace {

YkSingleInstance *s_pInstance = nullptr;

const QByteArray kFrontRequest = "front\n";

} // namespace

YkSingleInstance::YkSingleInstance() = default;

YkSingleInstance::~YkSingleInstance()
{
    // The socket closes before the lock is released, so the next owner does not meet a server
    // still listening under the name.
    if (m_pServer)
        m_pServer->close();
    if (m_pLock)
        m_pLock->unlock();
    // QLockFile is no QObject and has no parent to delete it, unlike the server.
    delete m_pLock;
}

YkSingleInstance *YkSingleInstance::instance()
{
    if (!s_pInstance)
        s_pInstance = new YkSingleInstance;
    return s_pInstance;
}

bool YkSingleInstance::exists()
{
    return s_pInstance != nullptr;
}

void YkSingleInstance::release()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

QString YkSingleInstance::lockFilePath()
{
    return YkLocalPeer::socketName("lock");
}

QString YkSingleInstance::serverName()
{
    return YkLocalPeer::socketName("instance");
}

bool YkSingleInstance::isAppRunnabled()
{
    // Only success is remembered; after a refusal the next call tries the lock again.
    if (m_nState == 1)
        return true;
    if (!m_pLock) {
        m_pLock = new QLockFile(lockFilePath());
        // Held as long as the program runs: only a dead owner (its process gone)
        // makes the lock stale, never its age (0 turns the age test off).
        m_pLock->setStaleLockTime(0);
    }
    // Tested before the lock is tried; on failure no running instance is asked.
    if (!YkLocalPeer::isPrivateFolder(QFileInfo(lockFilePath()).absolutePath())) {
        m_nState = 2;
        Framework::log("no private folder for the lock file; not starting");
        return false;
    }
    if (!m_pLock->tryLock(0)) {
        m_nState = 2;
        Framework::log("another instance is running; asking it to come forward");
        askRunningInstance();
        return false;
    }
    m_nState = 1;
    m_pServer = new QLocalServer(this);
    m_pServer->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(serverName()); // left by a crashed owner of the lock
    // A failure is only logged: this process still runs, but later starts cannot call it forward.
    if (!m_pServer->listen(serverName()))
        Framework::log("single-instance socket: %s", qUtf8Printable(m_pServer->errorString()));
    connect(m_pServer, &QLocalServer::newConnection, this, &YkSingleInstance::onNewConnection);
    return true;
}

bool YkSingleInstance::askRunningInstance()
{
    QLocalSocket socket;
    socket.connectToServer(serverName());
    // The waits add up to at most about five seconds for a start that is going to end anyway.
    if (!socket.waitForConnected(2000))
        return false;
    socket.write(kFrontRequest);
    const bool written = socket.waitForBytesWritten(2000);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(1000);
    return written;
}

void YkSingleInstance::onNewConnection()
{
    while (QLocalSocket *socket = m_pServer->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket]() {
            const QByteArray request = socket->readAll();
            // Compared without the newline, so "front" alone is enough.
            if (request.startsWith(kFrontRequest.trimmed()))
                bringTopLevelWidgetToFront();
        });
    }
}

void YkSingleInstance::setTopLevelWidget(QWidget *widget)
{
    m_pTopLevel = widget;
}

void YkSingleInstance::bringTopLevelWidgetToFront()
{
    // The QPointer turns null when the window is destroyed; the signal below is emitted even then.
    QWidget *widget = m_pTopLevel;
    if (widget) {
        if (widget->isMinimized())
            widget->setWindowState((widget->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        if (!widget->isVisible())
            widget->show();
        widget->raise();
        widget->activateWindow();
    }
    emit sgBroughtToFront();
}
