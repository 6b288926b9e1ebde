/*
 * Downloads the recommendation feed on a low-priority thread and replaces the cache file once the
 * new text has proved readable. startRefresh collects the address and the path on the GUI thread
 * and run() uses only those. A guarded pointer to the latest thread lets waitIdle and stopRefresh
 * find it, and becomes null once the thread object is deleted.
 */
#include "outreach/UpdataXmlThread.h"

#include "Framework/YkCurlWrapper.h"
#include "Framework/YkProductInfo.h"
#include "Utility/Log.h"
#include "outreach/RecommendList.h"

#include <QPointer>
#include <QSaveFile>

namespace {
const char *const kTag = "UpdataXmlThread";
const int kTimeoutSeconds = 20;
QPointer<UpdataXmlThread> s_pRunning;
} // namespace

void UpdataXmlThread::startRefresh()
{
    // A thread that has finished but is not yet deleted does not block a new refresh.
    if (s_pRunning && s_pRunning->isRunning())
        return;
    const QString strUrl = feedUrl(YkProductInfo::instance()->extendParam("RecommendSeverUrl", QString()));
    if (strUrl.isEmpty())
        return;
    auto *pThread = new UpdataXmlThread;
    pThread->m_strUrl = strUrl;
    pThread->m_strCachePath = RecommendList::cacheFilePath();
    // The deletion is queued to the thread that created the object, so the worker never deletes
    // itself while still running.
    connect(pThread, &QThread::finished, pThread, &QObject::deleteLater);
    s_pRunning = pThread;
    pThread->start(QThread::LowPriority);
}

bool UpdataXmlThread::waitIdle(int nMs)
{
    return !s_pRunning || s_pRunning->wait(nMs);
}

bool UpdataXmlThread::stopRefresh(int nMs)
{
    if (!s_pRunning)
        return true;
    // The flag must be set before waiting; the transfer watches it, and run() tests it again
    // before writing.
    s_pRunning->m_bStop = true;
    if (s_pRunning->wait(nMs))
        return true;
    Log(kTag, 1, "feed refresh still busy, left to end on its own");
    return false;
}

QString UpdataXmlThread::feedUrl(const QString &strServer)
{
    if (strServer.isEmpty())
        return QString();
    // A server address with or without a final slash gives the same result.
    return strServer + (strServer.endsWith('/') ? "recommend.xml" : "/recommend.xml");
}

QByteArray UpdataXmlThread::cutAtZero(const QByteArray &body)
{
    // A body that begins with a zero byte becomes empty, which run() treats as no feed.
    const int nZero = body.indexOf('\0');
    return nZero < 0 ? body : body.left(nZero);
}

void UpdataXmlThread::run()
{
    YkCurlWrapper curl;
    curl.setTimeoutSeconds(kTimeoutSeconds);
    // The transfer holds the address of the member, which outlives curl because the thread object
    // is deleted only after run() ends.
    curl.setStopFlag(&m_bStop);
    if (curl.get(m_strUrl) != 0)
        return;
    const QByteArray body = cutAtZero(curl.getContents());
    if (body.isEmpty() || m_bStop)
        return;
    // Only a feed this program can read replaces the one it has.
    if (!RecommendList::isAcceptableFeed(body)) {
        Log(kTag, 1, "downloaded feed not kept");
        return;
    }
    // QSaveFile writes to a temporary file and puts it in place on commit(). If a step fails, the
    // later ones are skipped and the old cache stays as it was.
    QSaveFile cache(m_strCachePath);
    if (!cache.open(QIODevice::WriteOnly) || cache.write(body) != body.size() || !cache.commit())
        Log(kTag, 1, "feed cache not written: %s", qUtf8Printable(cache.errorString()));
}
