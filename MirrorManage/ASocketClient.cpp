/*
 * Numbers request texts, queues them and hands the front one to a socket thread, which does the
 * network work and reports back through signals. Nothing leaves the queue until connectTo() has
 * led to a connection. m_mutex guards the queue, texts, ids and in-flight flag, because request()
 * may run on another thread than the slots.
 */
#include "MirrorManage/ASocketClient.h"

#include "MirrorManage/ASocketThread.h"
#include "Utility/Log.h"

#include <QThread>

ASocketClient::ASocketClient(QObject *parent)
    : QObject(parent)
{
}

ASocketClient::~ASocketClient()
{
    for (const QMetaObject::Connection &connection : qAsConst(m_connections))
        disconnect(connection);
    if (!m_pThread)
        return;
    // wait() also sits out a connection attempt in progress, which can last up to kConnectWaitMs.
    m_pThread->quit();
    m_pThread->wait();
    delete m_pThread;
}

void ASocketClient::connectTo(quint16 nPort, quint32 nHost)
{
    if (m_pThread)
        return;
    m_pThread = new ASocketThread(nPort);
    m_pThread->setHost(nHost);
    m_connections << connect(m_pThread, &ASocketThread::sgConnected, this, &ASocketClient::sgConnected)
                  << connect(m_pThread, &ASocketThread::sgDisconnected, this, &ASocketClient::slDisconnect)
                  << connect(m_pThread, &ASocketThread::sgResponse, this, &ASocketClient::slResponse)
                  << connect(m_pThread, &ASocketThread::sgGreeted, this, &ASocketClient::sgGreeted);
    m_pThread->start(QThread::InheritPriority);
}

short ASocketClient::request(const QString &strText)
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_queue.size() >= kMaxQueued)
            return -1;
        m_bInFlight = false;
        // Ids wrap: after 511 comes 512 % 512 = 0. The search for a free one ends because just the
        // ids still queued are marked, and the check above leaves fewer than kMaxQueued of them.
        short nId = short((m_nLastId + 1) % kMaxQueued);
        while (m_used[nId])
            nId = short((nId + 1) % kMaxQueued);
        m_used[nId] = true;
        m_queue.enqueue(nId);
        m_texts.insert(nId, strText);
        m_nLastId = nId;
    }
    // Called after the block has released m_mutex: sendNext() locks it again, and the mutex is not
    // recursive.
    sendNext();
    QMutexLocker lock(&m_mutex);
    return m_bInFlight ? m_nLastId : short(-1);
}

bool ASocketClient::isConnected() const
{
    return m_pThread && m_pThread->isConnected();
}

void ASocketClient::sendNext()
{
    QMutexLocker lock(&m_mutex);
    if (m_bInFlight || m_queue.isEmpty() || !isConnected())
        return;
    const short nId = m_queue.dequeue();
    Log("ASOCKET", 0, "%lld Ready to request  : %d", qlonglong(quintptr(QThread::currentThreadId())), nId);
    emit m_pThread->sgRequest(m_texts.take(nId));
    m_bInFlight = true;
    m_used[nId] = false;
}

void ASocketClient::slResponse(const QString &strData)
{
    bool bOk = false;
    // The first four characters are read as hex, so "001A" gives 26; the number is logged, not
    // matched to a request.
    const int nId = strData.left(4).toInt(&bOk, 16);
    Log("ASOCKET", 0, "Got a response: %d", bOk ? nId : 0);
    {
        QMutexLocker lock(&m_mutex);
        if (!m_bInFlight)
            return;
        m_bInFlight = false;
    }
    sendNext();
}

void ASocketClient::slDisconnect()
{
    Log("ASOCKET", 1, "Socket disconnected err:%d", m_pThread ? m_pThread->socketError() : -2);
    {
        QMutexLocker lock(&m_mutex);
        if (m_bInFlight) {
            m_bInFlight = false;
            m_nLastId = -1;
            // The queue tells which marks to clear, so this comes before it is emptied.
            for (short nId : qAsConst(m_queue))
                m_used[nId] = false;
            m_queue.clear();
            m_texts.clear();
        }
    }
    emit sgDisconnected();
}
