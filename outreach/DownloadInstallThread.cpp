/*
 * Puts one product on the machine from a worker thread, either by asking the system's installer
 * for a package or by downloading a program, checking its SHA-256 and running it. createThread()
 * registers a worker but does not start it; run() then picks the route, reports through signals
 * and takes the worker off the registry before it ends. The registry is shared by all threads
 * under s_registryLock. Stopping is cooperative: m_bStopped is set from outside, and the waits,
 * the retry loop and the progress callback look at it.
 */
#include "outreach/DownloadInstallThread.h"

#include "Framework/YkProductInfo.h"
#include "Utility/Log.h"
#include "outreach/CurlDownloader.h"
#include "outreach/OutreachHost.h"
#include "os/DebianPackages.h"

#include <QDBusError>
#include <QDBusPendingCall>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutexLocker>

namespace {
const char *const kTag = "DIThread";
// Failed transfers are tried again a few times, waiting longer each time;
// a reply with an error status once more only (a refused resume starts over).
const int kMaxTransferAttempts = 4;
const int kMaxStatusAttempts = 2;
const int kFirstBackOffMs = 500;
// Longest single sleep while waiting, and so roughly how long a stop can go unnoticed in pause().
const int kStepMs = 50;

QMutex s_registryLock;
QList<DownloadInstallThread *> *s_pRegistry = nullptr;
int s_nCheckIntervalMs = 2000;
int s_nMoreChecks = 46;

// The caller must hold s_registryLock. The list is made on first use, and made anew if asked for
// after releaseAll() has deleted it.
QList<DownloadInstallThread *> &registry()
{
    if (!s_pRegistry)
        s_pRegistry = new QList<DownloadInstallThread *>;
    return *s_pRegistry;
}

// Lower-case hex digest, or an empty string when the file cannot be opened or read to its end.
QString sha256Of(const QString &strPath)
{
    QFile file(strPath);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}
} // namespace

// Does not look for an existing worker of the same product; findThread() would return the older
// one, and removeThread() would stop both.
DownloadInstallThread *DownloadInstallThread::createThread(int nId, const QString &strProductId,
    const QString &strProductName, const QString &strDownloadUrl, const QString &strPinnedSha256,
    const QString &strPackage)
{
    auto *pWorker = new DownloadInstallThread;
    pWorker->m_nId = nId;
    pWorker->m_strProductId = strProductId;
    pWorker->m_strProductName = strProductName;
    pWorker->m_strDownloadUrl = strDownloadUrl;
    pWorker->m_strPinnedSha256 = strPinnedSha256.trimmed();
    pWorker->m_strPackage = strPackage;
    // The worker deletes itself after run() through the event loop of the thread that created it,
    // so nobody else may delete it.
    connect(pWorker, &QThread::finished, pWorker, &QObject::deleteLater);
    QMutexLocker lock(&s_registryLock);
    registry().append(pWorker);
    return pWorker;
}

DownloadInstallThread *DownloadInstallThread::findThread(const QString &strProductId)
{
    QMutexLocker lock(&s_registryLock);
    for (DownloadInstallThread *pWorker : registry()) {
        if (pWorker->m_strProductId == strProductId)
            return pWorker;
    }
    return nullptr;
}

// Call this on the thread that created the workers: their deletion needs that thread's event loop,
// which stands still during the waits, so the copied pointers stay valid.
void DownloadInstallThread::releaseAll(int nWaitMs)
{
    QList<DownloadInstallThread *> lstWorkers;
    {
        // The list is copied and the lock released before waiting, because an ending worker needs
        // the same lock in removeThread(); holding it would keep that worker from finishing.
        QMutexLocker lock(&s_registryLock);
        if (s_pRegistry)
            lstWorkers = *s_pRegistry;
        delete s_pRegistry;
        s_pRegistry = nullptr;
    }
    // All are told to stop before the first wait, so they wind down side by side.
    for (DownloadInstallThread *pWorker : lstWorkers)
        pWorker->m_bStopped = true;
    QElapsedTimer timer;
    timer.start();
    for (DownloadInstallThread *pWorker : lstWorkers) {
        // The workers share one time budget. With 3000 ms, if the first takes 2000, the second
        // gets 1000; once it is used up, the rest are only asked whether they have ended.
        const qint64 nLeft = qMax<qint64>(0, nWaitMs - timer.elapsed());
        if (!pWorker->wait(ulong(nLeft)))
            Log(kTag, 1, "product %s still busy, left to end on its own", qUtf8Printable(pWorker->m_strProductId));
    }
}

// Also called by the worker itself at the end of run(). It drops the entry and sets the stop flag
// but deletes nothing.
void DownloadInstallThread::removeThread(const QString &strProductId)
{
    QMutexLocker lock(&s_registryLock);
    QList<DownloadInstallThread *> &lstWorkers = registry();
    // Backwards, so that a removal does not shift entries still to be visited.
    for (int i = lstWorkers.size() - 1; i >= 0; --i) {
        if (lstWorkers.at(i)->m_strProductId == strProductId) {
            lstWorkers.at(i)->m_bStopped = true;
            lstWorkers.removeAt(i);
        }
    }
}

// Counts registered workers, including those created but not yet started.
int DownloadInstallThread::runningCount()
{
    QMutexLocker lock(&s_registryLock);
    return s_pRegistry ? s_pRegistry->size() : 0;
}

void DownloadInstallThread::setInstallCheck(int nIntervalMs, int nMoreChecks)
{
    s_nCheckIntervalMs = nIntervalMs;
    s_nMoreChecks = nMoreChecks;
}

// Nothing else here tells a running transfer about a stop: the return value turns false once
// m_bStopped is set.
bool DownloadInstallThread::onDownloadProgress(qint64 nDone, qint64 nTotal, void *pUser)
{
    auto *pWorker = static_cast<DownloadInstallThread *>(pUser);
    if (!pWorker)
        return true;
    emit pWorker->installProgress(pWorker->m_nId, pWorker->m_strProductId, nDone, nTotal);
    return !pWorker->m_bStopped;
}

// Turns a product name into a single file name: "../My App+" becomes ".._My App_" and then "_My
// App_". A name made only of dots comes out empty, which run() replaces with one built from the
// product id.
QString DownloadInstallThread::safeName(const QString &strName)
{
    QString strSafe;
    for (const QChar ch : strName) {
        const bool bKept = ch.isLetterOrNumber() || ch == ' ' || ch == '-' || ch == '_' || ch == '.';
        strSafe += bKept ? ch : QChar('_');
    }
    // No hidden file, no "." or "..".
    while (strSafe.startsWith('.'))
        strSafe.remove(0, 1);
    return strSafe.left(100);
}

void DownloadInstallThread::run()
{
    Log(kTag, 1, "start download and install prodcut %s", qUtf8Printable(m_strProductId));
    emit startDownload(m_nId, m_strProductId);
    if (!m_strPackage.isEmpty()) {
        const int nCode = installPackage();
        emit installProductFinished(m_nId, m_strProductId, nCode);
        removeThread(m_strProductId);
        return;
    }
    // A Linux program: no ".exe" to its name.
    const QString strName = safeName(m_strProductName);
    const QString strInstaller
        = OutreachHost::instance()->logFolder() + "/" + (strName.isEmpty() ? "product-" + safeName(m_strProductId) : strName);
    const int nDownloaded = downloadInstaller(strInstaller);
    if (nDownloaded != 0) {
        // Every failed download ends with code 1, whether stopped, out of space or given up, and
        // its partial files are removed.
        finish(strInstaller, 1, false);
        return;
    }
    bool bKeepFile = false;
    const int nCode = install(strInstaller, &bKeepFile);
    // No installProductFinished goes out on this path; listeners get only the installError sent by
    // install().
    if (nCode < 0) {
        // The start was refused: the program stays for another click.
        removeThread(m_strProductId);
        return;
    }
    finish(strInstaller, nCode, bKeepFile);
}

// 0 when the package is installed, 1 when stopped, 2 when the installer
// refused, failed or is missing, or the package did not appear.
int DownloadInstallThread::installPackage()
{
    emit startInstall(m_nId, m_strProductId);
    emit installProgress(m_nId, m_strProductId, 0, 1);
    const QDBusPendingCall call = DebianPackages::askToInstall({m_strPackage});
    // The installer answers once it is done (the user may take a while to
    // agree); a stop ends the wait, not the install.
    while (!call.isFinished()) {
        if (!pause(kStepMs))
            return 1;
    }
    if (call.isError()) {
        Log(kTag, 1, "package %s of product %s not installed: %s", qUtf8Printable(m_strPackage),
            qUtf8Printable(m_strProductId), qUtf8Printable(call.error().name()));
        emit installError(m_nId, m_strProductId, QString());
        return 2;
    }
    // An answer without an error is not taken as proof; the package must also show up as
    // installed.
    if (waitForPackage()) {
        emit installProgress(m_nId, m_strProductId, 1, 1);
        return 0;
    }
    // waitForPackage() returns false both for a stop and when its checks run out; only the second
    // is reported as an error.
    if (m_bStopped)
        return 1;
    emit installError(m_nId, m_strProductId, QString());
    return 2;
}

// 0 when the installer is complete, else 1 (stopped, no space, given up).
int DownloadInstallThread::downloadInstaller(const QString &strInstaller)
{
    int nTransfers = 0;
    int nStatusReplies = 0;
    while (!m_bStopped) {
        int nTransfer = CurlDownloader::ResultNotRun;
        const int nResult = OutreachHost::instance()->downloadFile(
            strInstaller, m_strDownloadUrl, &DownloadInstallThread::onDownloadProgress, this, &nTransfer);
        if (nResult == 0)
            return 0;
        if (nResult == 2) {
            emit nospaceError(m_nId, m_strProductId);
            return 1;
        }
        if (m_bStopped)
            return 1;
        // Sent after each failed attempt, even when another follows, so listeners must not take it
        // as the end.
        emit downloadError(m_nId, m_strProductId);
        ++nTransfers;
        // Status replies count towards both limits: two of them end the loop at once, while a
        // time-out, one status reply and two more time-outs end it at the fourth attempt.
        if (nTransfer == CurlDownloader::ResultHttpStatus)
            ++nStatusReplies;
        const bool bGiveUp = nTransfer == CurlDownloader::ResultOpenFailed || nTransfers >= kMaxTransferAttempts
            || nStatusReplies >= kMaxStatusAttempts;
        if (bGiveUp) {
            Log(kTag, 1, "download of product %s given up after %d attempts (last result %d)",
                qUtf8Printable(m_strProductId), nTransfers, nTransfer);
            return 1;
        }
        // The waits are 500, 1000 and 2000 ms; the fourth failure has already given up above.
        if (!pause(kFirstBackOffMs << (nTransfers - 1)))
            return 1;
    }
    return 1;
}

// 0 when the program ran, 2 when it was not run; -1 when its start was
// refused. It runs as the user, with no arguments, and is waited for.
int DownloadInstallThread::install(const QString &strInstaller, bool *pKeepFile)
{
    // Checked before the file is made executable or started. A product without any pin fails here
    // too.
    if (!isPinnedInstaller(strInstaller)) {
        Log(kTag, 1, "program of product %s has no matching pinned SHA-256: kept, not run",
            qUtf8Printable(m_strProductId));
        *pKeepFile = true;
        emit installError(m_nId, m_strProductId, strInstaller);
        return 2;
    }
    emit startInstall(m_nId, m_strProductId);
    QFile::setPermissions(strInstaller, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!OutreachHost::instance()->startProgram(strInstaller, {}, true, false)) {
        emit installError(m_nId, m_strProductId, strInstaller);
        return -1;
    }
    // Says only that startProgram() returned true; no exit code of the program is looked at.
    return 0;
}

// The product file's pin wins over the feed's: the feed is not signed.
bool DownloadInstallThread::isPinnedInstaller(const QString &strInstaller) const
{
    QString strPinned
        = YkProductInfo::instance()->extendParam("RecommendSha256_" + m_strProductId, QString()).trimmed();
    if (strPinned.isEmpty())
        strPinned = m_strPinnedSha256;
    // With no pin from either source the answer is no. An unreadable file hashes to an empty
    // string, which cannot match a pin that is not empty.
    return !strPinned.isEmpty() && sha256Of(strInstaller).compare(strPinned, Qt::CaseInsensitive) == 0;
}

bool DownloadInstallThread::waitForPackage()
{
    // The first check comes at once and the others after a pause each: by default 47 checks, with
    // 46 pauses of 2 seconds, about 92 seconds in all.
    for (int nCheck = 0; nCheck <= s_nMoreChecks; ++nCheck) {
        if (nCheck > 0 && !pause(s_nCheckIntervalMs))
            return false;
        if (DebianPackages::isInstalled(m_strPackage))
            return true;
    }
    return false;
}

// Sleeps in short steps; false means the worker was stopped before or during the wait.
bool DownloadInstallThread::pause(int nMs) const
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < nMs) {
        if (m_bStopped)
            return false;
        QThread::msleep(ulong(qMin<qint64>(kStepMs, nMs - timer.elapsed())));
    }
    return !m_bStopped;
}

void DownloadInstallThread::finish(const QString &strInstaller, int nCode, bool bKeepFile)
{
    // The two side files are those a resumable download leaves behind; without them a later
    // attempt starts from zero.
    if (!bKeepFile) {
        QFile::remove(strInstaller);
        QFile::remove(strInstaller + ".part");
        QFile::remove(strInstaller + ".total");
    }
    // Sent while the worker is still registered, but a slot on another thread may run after the
    // removal, so it cannot count on findThread().
    emit installProductFinished(m_nId, m_strProductId, nCode);
    removeThread(m_strProductId);
}
