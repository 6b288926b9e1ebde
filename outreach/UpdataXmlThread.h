#pragma once

#include <QByteArray>
#include <QString>
#include <QThread>

#include <atomic>

// Fetches a fresh "recommend.xml" from the server named by the product
// parameter "RecommendSeverUrl" and replaces the cache with it, whole or not
// at all. A reply that is empty, too large or not a feed keeps the old cache.
class UpdataXmlThread : public QThread
{
    Q_OBJECT
public:
    // Starts one refresh on a thread of its own unless one is running; the
    // thread deletes itself when done. GUI thread only.
    static void startRefresh();
    // Waits up to nMs for a running refresh; true when none runs any more.
    static bool waitIdle(int nMs);
    // Ends a running refresh (its transfer is cut) and waits up to nMs for
    // it: the program on its way out, whatever the server does.
    static bool stopRefresh(int nMs);

    // The feed's address for a server address ("" when none).
    static QString feedUrl(const QString &strServer);
    // The body up to its first zero byte.
    static QByteArray cutAtZero(const QByteArray &body);

protected:
    void run() override;

private:
    UpdataXmlThread() = default;

    // Taken on the GUI thread: the thread reads no program state.
    QString m_strUrl;
    QString m_strCachePath;
    std::atomic<bool> m_bStop{false};
};
