#include "outreach/DownloadInstallThread.h"

#include "Framework/YkInstallInfo.h"
#include "Framework/YkProductInfo.h"
#include "Framework/YkResourceMgr.h"
#include "Utility/Log.h"
#include "outreach/CurlDownloader.h"
#include "outreach/OutreachHost.h"

#include <QCoreApplication>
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
const int kStepMs = 50;

QMutex s_registryLock;
QList<DownloadInstallThread *> *s_pRegistry = nullptr;
int s_nCheckIntervalMs = 2000;
int s_nMoreChecks = 46;

QList<DownloadInstallThread *> &registry()
{
    if (!s_pRegistry)
        s_pRegistry = new QList<DownloadInstallThread *>;
    return *s_pRegistry;
}

QString sha256Of(const QString &strPath)
{
    QFile file(strPath);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}
} // namespace

DownloadInstallThread *DownloadInstallThread::createThread(
    int nId, const QString &strProductId, const QString &strProductName, const QString &strDownloadUrl)
{
    auto *pWorker = new DownloadInstallThread;
    pWorker->m_nId = nId;
    pWorker->m_strProductId = strProductId;
    pWorker->m_strProductName = strProductName;
    pWorker->m_strDownloadUrl = strDownloadUrl;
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

void DownloadInstallThread::releaseAll(int nWaitMs)
{
    QList<DownloadInstallThread *> lstWorkers;
    {
        QMutexLocker lock(&s_registryLock);
        if (s_pRegistry)
            lstWorkers = *s_pRegistry;
        delete s_pRegistry;
        s_pRegistry = nullptr;
    }
    for (DownloadInstallThread *pWorker : lstWorkers)
        pWorker->m_bStopped = true;
    QElapsedTimer timer;
    timer.start();
    for (DownloadInstallThread *pWorker : lstWorkers) {
        const qint64 nLeft = qMax<qint64>(0, nWaitMs - timer.elapsed());
        if (!pWorker->wait(ulong(nLeft)))
            Log(kTag, 1, "product %s still busy, left to end on its own", qUtf8Printable(pWorker->m_strProductId));
    }
}

void DownloadInstallThread::removeThread(const QString &strProductId)
{
    QMutexLocker lock(&s_registryLock);
    QList<DownloadInstallThread *> &lstWorkers = registry();
    for (int i = lstWorkers.size() - 1; i >= 0; --i) {
        if (lstWorkers.at(i)->m_strProductId == strProductId) {
            lstWorkers.at(i)->m_bStopped = true;
            lstWorkers.removeAt(i);
        }
    }
}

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

bool DownloadInstallThread::onDownloadProgress(qint64 nDone, qint64 nTotal, void *pUser)
{
    auto *pWorker = static_cast<DownloadInstallThread *>(pUser);
    if (!pWorker)
        return true;
    emit pWorker->installProgress(pWorker->m_nId, pWorker->m_strProductId, nDone, nTotal);
    return !pWorker->m_bStopped;
}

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

QStringList DownloadInstallThread::installerArguments(const QString &strParentFolder, const QString &strName,
    const QString &strProductId, const QString &strLanguage)
{
    QStringList lstArguments{"/VERYSILENT"};
    if (!strParentFolder.isEmpty())
        lstArguments << QString("/DIR=%1").arg(strParentFolder + "/" + (strName.isEmpty() ? strProductId : strName));
    lstArguments << "/SUPPRESSMSGBOXES";
    if (strLanguage != "en")
        lstArguments << QString("/LANG=%1").arg(strLanguage);
    return lstArguments;
}

void DownloadInstallThread::run()
{
    Log(kTag, 1, "start download and install prodcut %s", qUtf8Printable(m_strProductId));
    emit startDownload(m_nId, m_strProductId);
    const QString strInstaller = OutreachHost::instance()->logFolder() + "/" + safeName(m_strProductName) + ".exe";
    const int nDownloaded = downloadInstaller(strInstaller);
    if (nDownloaded != 0) {
        finish(strInstaller, 1, false);
        return;
    }
    bool bKeepFile = false;
    const int nCode = install(strInstaller, &bKeepFile);
    if (nCode < 0) {
        // The start was refused: the installer stays for another click.
        removeThread(m_strProductId);
        return;
    }
    finish(strInstaller, nCode, bKeepFile);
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
        emit downloadError(m_nId, m_strProductId);
        ++nTransfers;
        if (nTransfer == CurlDownloader::ResultHttpStatus)
            ++nStatusReplies;
        const bool bGiveUp = nTransfer == CurlDownloader::ResultOpenFailed || nTransfers >= kMaxTransferAttempts
            || nStatusReplies >= kMaxStatusAttempts;
        if (bGiveUp) {
            Log(kTag, 1, "download of product %s given up after %d attempts (last result %d)",
                qUtf8Printable(m_strProductId), nTransfers, nTransfer);
            return 1;
        }
        if (!pause(kFirstBackOffMs << (nTransfers - 1)))
            return 1;
    }
    return 1;
}

// 0 installed, 2 not (or not run); -1 when the start was refused.
int DownloadInstallThread::install(const QString &strInstaller, bool *pKeepFile)
{
    if (!isPinnedInstaller(strInstaller)) {
        Log(kTag, 1, "installer of product %s has no matching pinned SHA-256: kept, not run",
            qUtf8Printable(m_strProductId));
        *pKeepFile = true;
        emit installError(m_nId, m_strProductId, strInstaller);
        return 2;
    }
    emit startInstall(m_nId, m_strProductId);
    QDir appParent(QCoreApplication::applicationDirPath());
    const QString strParent = appParent.cdUp() ? QDir::fromNativeSeparators(appParent.path()) : QString();
    const QStringList lstArguments = installerArguments(
        strParent, safeName(m_strProductName), m_strProductId, YkResourceMgr::instance()->currentLanguage());
    QFile::setPermissions(strInstaller, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!OutreachHost::instance()->startProgram(strInstaller, lstArguments, true, true)) {
        emit installError(m_nId, m_strProductId, strInstaller);
        return -1;
    }
    if (waitForInstall())
        return 0;
    emit installError(m_nId, m_strProductId, strInstaller);
    return 2;
}

bool DownloadInstallThread::isPinnedInstaller(const QString &strInstaller) const
{
    const QString strPinned
        = YkProductInfo::instance()->extendParam("RecommendSha256_" + m_strProductId, QString()).trimmed();
    return !strPinned.isEmpty() && sha256Of(strInstaller).compare(strPinned, Qt::CaseInsensitive) == 0;
}

bool DownloadInstallThread::waitForInstall()
{
    QString strPath;
    QString strVersion;
    for (int nCheck = 0; nCheck <= s_nMoreChecks; ++nCheck) {
        if (nCheck > 0 && !pause(s_nCheckIntervalMs))
            return false;
        YkInstallInfo::latestPathAndVersin(m_strProductId, strPath, strVersion);
        if (!strPath.isEmpty())
            return true;
    }
    return false;
}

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
    if (!bKeepFile) {
        QFile::remove(strInstaller);
        QFile::remove(strInstaller + ".part");
        QFile::remove(strInstaller + ".total");
    }
    emit installProductFinished(m_nId, m_strProductId, nCode);
    removeThread(m_strProductId);
}
