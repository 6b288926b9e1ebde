#pragma once

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>
#include <atomic>

// Downloads one recommended product's installer into the logs folder,
// resuming after a failure, checks it, runs it silently and waits for the
// product to appear in the install register. Each stage is reported by a
// signal. A process-wide registry lists the running workers, so that a panel
// finds the worker of its product and all of them can be stopped together.
//
// An installer runs only when its SHA-256 equals the value pinned for its
// product id in the product file (parameter "RecommendSha256_<id>"): the feed
// naming it is not signed. Without a pin, or on a mismatch, it is kept in the
// logs folder and not run.
class DownloadInstallThread : public QThread
{
    Q_OBJECT
public:
    // Creates and registers a worker (not started; the caller connects its
    // signals first). It deletes itself once its thread has finished.
    static DownloadInstallThread *createThread(
        int nId, const QString &strProductId, const QString &strProductName, const QString &strDownloadUrl);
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
    // The installer's switches for an install below strParentFolder.
    static QStringList installerArguments(const QString &strParentFolder, const QString &strName,
        const QString &strProductId, const QString &strLanguage);
    // How often and how long the install register is looked at after the
    // installer ended (tests shorten it).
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
    int downloadInstaller(const QString &strInstaller);
    int install(const QString &strInstaller, bool *pKeepFile);
    bool isPinnedInstaller(const QString &strInstaller) const;
    bool waitForInstall();
    // Sleeps up to nMs, in short steps; false when a stop was asked for.
    bool pause(int nMs) const;
    void finish(const QString &strInstaller, int nCode, bool bKeepFile);

    int m_nId = -1;
    std::atomic_bool m_bStopped{false};
    QString m_strProductId;
    QString m_strProductName;
    QString m_strDownloadUrl;
};
