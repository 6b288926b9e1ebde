#pragma once

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>
#include <atomic>

// Installs one recommended product and reports each stage by a signal. A
// product that names a Debian package is installed by the desktop's
// software installer (PackageKit, which asks the user), and counts as
// installed once dpkg lists the package. Otherwise its program is
// downloaded into the logs folder, resuming after a failure, and run only
// when its SHA-256 equals the value pinned for it: in the product file
// (parameter "RecommendSha256_<id>"), which wins, or else in the feed.
// Without a pin, or on a mismatch, the download is kept and not run. A
// process-wide registry lists the running workers, so that a panel finds
// the worker of its product and all of them can be stopped together.
class DownloadInstallThread : public QThread
{
    Q_OBJECT
public:
    // Creates and registers a worker (not started; the caller connects its
    // signals first). It deletes itself once its thread has finished.
    // strPinnedSha256: the feed's pin for the download; strPackage: the
    // Debian package, which, when set, is installed instead.
    static DownloadInstallThread *createThread(int nId, const QString &strProductId, const QString &strProductName,
        const QString &strDownloadUrl, const QString &strPinnedSha256 = QString(),
        const QString &strPackage = QString());
    static DownloadInstallThread *findThread(const QString &strProductId);
    // Asks every worker to stop and waits for them at most nWaitMs in all;
    // those still busy (an installer running) end on their own later.
    static void releaseAll(int nWaitMs = 1500);
    static void removeThread(const QString &strProductId);
    static int runningCount();

    QString productId() const { return m_strProductId; }
    // The DownloadProgressCallback handed to the download, with the worker as
    // user pointer: reports progress, and false once a stop was asked for.
    static bool onDownloadProgress(qint64 nDone, qint64 nTotal, void *pUser);

    // The product name made safe as a file and folder name ("" stays "").
    static QString safeName(const QString &strName);
    // How often and how long the package is looked for once the installer
    // answered (tests shorten it).
    static void setInstallCheck(int nIntervalMs, int nMoreChecks);

signals:
    void installProgress(int nID, QString strProductID, qlonglong nDownloaded, qlonglong nAll);
    void installProductFinished(int id, QString productId, int code);
    void downloadError(int nID, QString strProductID);
    void nospaceError(int nID, QString strProductID);
    void installError(int nID, QString strProductID, QString strPath);
    void startInstall(int nID, QString strProductID);
    void startDownload(int nID, QString strProductID);

protected:
    void run() override;

private:
    DownloadInstallThread() = default;
    int installPackage();
    int downloadInstaller(const QString &strInstaller);
    int install(const QString &strInstaller, bool *pKeepFile);
    bool isPinnedInstaller(const QString &strInstaller) const;
    bool waitForPackage();
    // Sleeps up to nMs, in short steps; false when a stop was asked for.
    bool pause(int nMs) const;
    void finish(const QString &strInstaller, int nCode, bool bKeepFile);

    int m_nId = -1;
    std::atomic_bool m_bStopped{false};
    QString m_strProductId;
    QString m_strProductName;
    QString m_strDownloadUrl;
    QString m_strPinnedSha256;
    QString m_strPackage;
};
