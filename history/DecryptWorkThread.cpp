/*
 * Runs a batch of trim jobs as a chain of events. runNextJob checks a job and creates the engine
 * task, whose completion comes back through the event loop to OnComplete; that records the output
 * or counts a failure, and continueAfterJob moves on. A job that fails its checks joins the chain
 * at failJob without a task. m_task is set only while a job is with the engine, and the callbacks
 * use it to tell whether they still matter.
 */
#include "history/DecryptWorkThread.h"

#include "engine/EngineApi.h"
#include "engine/EngineString.h"
#include "history/DecryptManager.h"
#include "history/HistoryFileUtils.h"
#include "os/DiskSpace.h"
#include "recording/core/RecordHost.h"
#include "recording/core/RecordRules.h"
#include "recording/core/TrimCallback.h"
#include "settings/ParameterInfo.h"
#include "Utility/Log.h"

#include <QFileInfo>

DecryptWorkThread::DecryptWorkThread(QObject *parent)
    : QObject(parent)
{
    // The signals are relayed through the manager, so listeners connect once although each batch
    // has a new worker.
    DecryptManager *pManager = DecryptManager::instance();
    connect(this, &DecryptWorkThread::sgTrimFinished, pManager, &DecryptManager::sgTrimFinished);
    connect(this, &DecryptWorkThread::sgProgress, pManager, &DecryptManager::sgProgress);
    connect(this, &DecryptWorkThread::sgExportDstPath, pManager, &DecryptManager::sgExportDstPath);
    connect(this, &DecryptWorkThread::sginsertFileInfo, pManager, &DecryptManager::sginsertFileInfo);
    connect(this, &DecryptWorkThread::sgSelectFile, pManager, &DecryptManager::sgSelectFile);
}

DecryptWorkThread::~DecryptWorkThread()
{
    m_bStop = true;
    // The task ends (reporting to the adapter) before the adapter goes.
    m_task.reset();
    delete m_pCallback;
}

void DecryptWorkThread::addJob(const TrimJobInfo &job)
{
    m_lstJobs << job;
}

void DecryptWorkThread::runNextJob()
{
    if (m_nNext >= m_lstJobs.size()) {
        if (m_bStop) {
            deleteLater();
            return;
        }
        // The reason is that of the latest failure. Three jobs with only the second failing report
        // 2, 1, 3 and the second's reason.
        emit sgTrimFinished(m_nSuccess, m_nFailed, m_nSuccess + m_nFailed, m_strReason);
        emit sgSelectFile(m_strLastSelected);
        // Comes last, because the manager lets go of this worker on it and schedules its deletion.
        emit finishWork();
        return;
    }
    m_current = m_lstJobs.at(m_nNext++);
    const QString strFolder = QFileInfo(m_current.output).path();
    if (!RecordHost::instance()->isFolderWritable(strFolder)) {
        failJob(tr("1014 The output path is not writable."));
        return;
    }
    m_task.reset();
    const int nFormat = ParameterInfo::getFormatIdByExtension(QFileInfo(m_current.output).suffix());
    // A source without a history record gives an empty one, whose origin converts to 0 in the call
    // below.
    const HistoryFileUtils::HistoryFileInfo source = HistoryFileUtils::find(m_current.source);
    if (!checkSourceAndDiskSpace(m_current.source, strFolder)) {
        failJob(m_strReason);
        return;
    }
    emit sgExportDstPath(m_current.output);
    // One callback serves all jobs of the batch. Its queued connections bring the engine's reports
    // to this thread after the current function has returned, so even an immediate completion
    // finds m_task assigned.
    if (!m_pCallback) {
        m_pCallback = new TrimCallback;
        connect(m_pCallback, &TrimCallback::sigProgress, this, &DecryptWorkThread::OnProgress, Qt::QueuedConnection);
        connect(m_pCallback, &TrimCallback::sigComplete, this, &DecryptWorkThread::OnComplete, Qt::QueuedConnection);
    }
    const EngineString<kScMediaPathLen> sourceText(m_current.source);
    const EngineString<kScMediaPathLen> outputText(m_current.output);
    m_task = scCreateTrimTask(m_pCallback->engineInterface(), sourceText.data(), outputText.data(), nFormat,
        m_current.start, m_current.end, false, source.origin.toInt(), 0);
    if (!m_task)
        failJob(tr("1013 Failed to create a trimming task."));
}

bool DecryptWorkThread::checkSourceAndDiskSpace(const QString &source, const QString &outputFolder)
{
    const QFileInfo file(source);
    if (!file.isFile()) {
        m_strReason = tr("1002 Source file does not exist.");
        return false;
    }
    quint64 nFree = 0;
    // Asks for room for the whole source, however short the trimmed part: a 700 MB file needs 700
    // MB free. An unknown amount of free space counts as too little.
    if (DiskSpace::instance()->freeBytes(outputFolder, &nFree) && quint64(file.size()) <= nFree)
        return true;
    m_strReason = tr("1003 Insufficient disk space.");
    Log("DecryptWorkThread", 2, "DiskSize failed");
    return false;
}

void DecryptWorkThread::failJob(const QString &strReason)
{
    m_strReason = strReason;
    ++m_nFailed;
    m_strLastSelected = m_current.source;
    Log("DecryptWorkThread", 1, "trim of \"%s\" failed: %s", qUtf8Printable(m_current.source),
        qUtf8Printable(strReason));
    // May start the next job before returning, which replaces m_current, so callers return right
    // after failJob.
    continueAfterJob();
}

void DecryptWorkThread::continueAfterJob()
{
    // A stop takes effect between jobs: the running one is still completed and counted, then the
    // worker goes without reporting the batch.
    if (m_bStop)
        deleteLater();
    else
        runNextJob();
}

void DecryptWorkThread::OnProgress(int nProgress)
{
    if (m_task)
        emit sgProgress(nProgress);
}

void DecryptWorkThread::OnComplete(int hr)
{
    Log("DecryptWorkThread", 1, "OnComplete = 0x%x", unsigned(hr));
    // Without a task there is no job to complete; going on would count one twice.
    if (!m_task)
        return;
    m_task.reset();
    if (hr == 0) {
        recordOutput();
        ++m_nSuccess;
        m_strLastSelected = m_current.output;
        continueAfterJob();
        return;
    }
    if (ScHResult(hr) == kHrAbort) {
        Log("DecryptWorkThread", 2, "E_ABORT");
        failJob(tr("1007 Interrupted."));
    } else {
        failJob(tr("1010 Failed."));
    }
}

void DecryptWorkThread::recordOutput()
{
    // Starts from the source's record, so resolution and origin carry over to the new file. A
    // source with no record yields a new one of type 1.
    HistoryFileUtils::HistoryFileInfo record = HistoryFileUtils::find(m_current.source);
    if (record.filePath.isEmpty())
        record.type = 1;
    record.fileName = QFileInfo(m_current.output).fileName();
    record.filePath = m_current.output;
    record.duration = QString::number(m_current.length);
    record.size = RecordRules::historySizeText(QFileInfo(m_current.output).size());
    // Goes directly above the source, or to the front when the source is not listed. The history
    // is changed before the signal, so a listener that reloads it can find the new record.
    HistoryFileUtils::insertBefore(m_current.source, record);
    emit sginsertFileInfo(m_current.source, m_current.output);
}
