#pragma once

// The scheduling program's side of the program's scheduler connection, for
// tests: install() makes the program start the relay (scheduler_relay, in
// the tests' folder) as its scheduler; accept() returns the test's end once
// the relay connected, with the program's greeting read off.
#include "hotkeys/ProcessServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>

class SchedulerPeer
{
public:
    bool install()
    {
        if (!m_dir.isValid() || !m_server.listen(m_dir.path() + "/relay"))
            return false;
        qputenv("SCHEDULER_RELAY_TO", QFile::encodeName(m_server.fullServerName()));
        ProcessServer::setSchedulerProgram(QCoreApplication::applicationDirPath() + "/scheduler_relay");
        return true;
    }

    // Null when the relay did not come.
    // The relay has connected (accept() then answers without waiting).
    bool hasConnection() const { return m_server.hasPendingConnections(); }

    QLocalSocket *accept(int nMs = 5000)
    {
        // The wait polls for a connection still to come: one the event loop
        // has already taken in would hold it for its whole time.
        if (!m_server.hasPendingConnections() && !m_server.waitForNewConnection(nMs))
            return nullptr;
        QLocalSocket *pSocket = m_server.nextPendingConnection();
        // The greeting first.
        for (int i = 0; i < nMs / 10 && !pSocket->bytesAvailable(); ++i) {
            pSocket->waitForReadyRead(10);
            QCoreApplication::processEvents();
        }
        const QByteArray greeting = pSocket->readAll();
        return greeting.startsWith("ProductInfo*") ? pSocket : nullptr;
    }

private:
    QTemporaryDir m_dir;
    QLocalServer m_server;
};
