/*
 * Hands quick-trim jobs to one worker at a time. startJob appends to the worker that is running or
 * creates one; the worker's finishWork comes back to onOnceWorkerFinish, which clears the pointer
 * so that the next job gets a fresh worker with its counts at zero.
 */
#include "history/DecryptManager.h"

#include "history/DecryptWorkThread.h"
#include "recording/core/RecordHost.h"

#include <QFileInfo>

namespace {
DecryptManager *s_pInstance = nullptr;
} // namespace

DecryptManager *DecryptManager::instance()
{
    if (!s_pInstance)
        s_pInstance = new DecryptManager;
    return s_pInstance;
}

void DecryptManager::release()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

DecryptManager::~DecryptManager()
{
    delete m_pWorker.data();
}

void DecryptManager::startJob(const TrimJobInfo &job)
{
    // The last job handed in, not the one running: with A running and B queued this is B, and a
    // retry repeats B.
    m_currentJob = job;
    if (m_pWorker) {
        m_pWorker->addJob(job);
        return;
    }
    DecryptWorkThread *pWorker = new DecryptWorkThread;
    m_pWorker = pWorker;
    pWorker->addJob(job);
    connect(pWorker, &DecryptWorkThread::finishWork, this, &DecryptManager::onOnceWorkerFinish);
    // Started from the event loop: the caller opens its progress dialog first.
    QMetaObject::invokeMethod(pWorker, [pWorker] { pWorker->runNextJob(); }, Qt::QueuedConnection);
}

void DecryptManager::retryCurrentJob()
{
    const QFileInfo source(m_currentJob.source);
    const QString strFolder = RecordHost::instance()->videoFolder();
    const QString strBase = source.completeBaseName();
    const QString strExt = source.suffix();
    QString strPath = strFolder + "/" + strBase + "." + strExt;
    // exists() follows links, so isSymLink is needed to count a dangling link as taken. With
    // clip.mp4 and clip(1).mp4 present, clip(2).mp4 is chosen.
    for (int n = 1; QFileInfo::exists(strPath) || QFileInfo(strPath).isSymLink(); ++n)
        strPath = strFolder + "/" + strBase + QString("%1(%2).").arg(QString()).arg(n) + strExt;
    m_currentJob.output = strPath;
    startJob(m_currentJob);
}

void DecryptManager::onOnceWorkerFinish()
{
    if (sender() && sender() == m_pWorker)
        m_pWorker = nullptr;
    // Deferred, since the worker is still inside runNextJob, emitting this signal.
    if (sender())
        sender()->deleteLater();
}
