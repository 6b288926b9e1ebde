#pragma once

#include "history/TrimJobInfo.h"

#include <QObject>
#include <QPointer>

class DecryptWorkThread;

// The process-wide queue of quick-trim jobs. Jobs handed in while others
// run are taken in order by the same worker; a batch (the jobs of one
// worker) ends with one sgTrimFinished that counts its successes and
// failures.
class DecryptManager : public QObject
{
    Q_OBJECT
public:
    static DecryptManager *instance();
    static void release();

    void startJob(const TrimJobInfo &job);
    // The last job again, written into the video folder under the source's
    // name (with "(n)" before the extension when that name is taken).
    void retryCurrentJob();
    const TrimJobInfo &currentJob() const { return m_currentJob; }

signals:
    void sgTrimFinished(int Sccuess, int Failed, int Total, const QString &strFailedReason);
    void sgProgress(int nProgress);
    void sgExportDstPath(const QString &dstPath);
    void sginsertFileInfo(const QString &indexFile, const QString &newFile);
    void sgSelectFile(const QString &strPath);

public slots:
    void onOnceWorkerFinish();

private:
    DecryptManager() = default;
    ~DecryptManager() override;

    QPointer<DecryptWorkThread> m_pWorker;
    TrimJobInfo m_currentJob;
};
