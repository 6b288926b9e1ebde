#pragma once

#include "engine/EngineObjectPtr.h"
#include "engine/EngineObjects.h"
#include "history/TrimJobInfo.h"

#include <QList>
#include <QObject>

class TrimCallback;

// The worker of the quick-trim queue: runs its jobs one after another. It
// lives on the GUI thread and runs every job there (the engine's trimming
// task works on a thread of its own and reports through TrimCallback,
// queued), so the job list needs no lock and no job is lost between two
// threads.
class DecryptWorkThread : public QObject
{
    Q_OBJECT
public:
    explicit DecryptWorkThread(QObject *parent = nullptr);
    ~DecryptWorkThread() override;

    void addJob(const TrimJobInfo &job);
    // Starts the next job, or reports the batch when none is left.
    void runNextJob();
    void setStop() { m_bStop = true; }

signals:
    void sgTrimFinished(int Sccuess, int Failed, int Total, const QString &strFailedReason);
    void sgProgress(int nProgress);
    void sgExportDstPath(const QString &dstPath);
    void sginsertFileInfo(const QString &indexFile, const QString &newFile);
    void sgSelectFile(const QString &strPath);
    void finishWork();

public slots:
    void OnProgress(int nProgress);
    void OnComplete(int hr);

private:
    bool checkSourceAndDiskSpace(const QString &source, const QString &outputFolder);
    // A job that ended without a new file.
    void failJob(const QString &strReason);
    void continueAfterJob();
    void recordOutput();

    QList<TrimJobInfo> m_lstJobs;
    int m_nNext = 0;
    TrimJobInfo m_current;
    QString m_strReason = QStringLiteral("1001");
    int m_nSuccess = 0;
    int m_nFailed = 0;
    QString m_strLastSelected;
    bool m_bStop = false;
    EngineObjectPtr<CTrimTask> m_task;
    TrimCallback *m_pCallback = nullptr;
};
