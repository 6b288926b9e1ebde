/*
 * Runs a recode on a worker thread and posts its progress and its end back to the object's own
 * thread. m_bAbort is atomic because the worker reads it while other threads set it; m_bRunning is
 * a plain bool because the worker never touches it directly, only through the queued end report.
 */
#include "RecodeJob.h"

#include <QFile>
#include <QMetaObject>

RecodeJob::RecodeJob(QObject *parent)
    : QObject(parent)
{
    // Info must be registered before sgFinished can pass through a queued connection.
    qRegisterMetaType<capture::MediaRecoder::Info>();
}

RecodeJob::~RecodeJob()
{
    m_bAbort = true;
    if (m_worker.joinable())
        m_worker.join();
}

void RecodeJob::start(const std::vector<capture::MediaRecoder::Part> &parts, const QString &strOutput,
    const capture::MediaRecoder::Options &options)
{
    if (m_bRunning)
        return;
    // A thread that has finished stays joinable until joined, and assigning over a joinable
    // std::thread terminates the program.
    if (m_worker.joinable())
        m_worker.join();
    m_bRunning = true;
    m_bAbort = false;
    const std::string strPath = QFile::encodeName(strOutput).toStdString();
    // The reports are queued to this object: those still queued when it
    // goes go with it (its destructor waits for the thread first).
    m_worker = std::thread([this, parts, strPath, options] {
        capture::MediaRecoder::Info info;
        const capture::MediaRecoder::Result result = capture::MediaRecoder::recode(parts, strPath, options, m_bAbort,
            [this](int nPercent) {
                QMetaObject::invokeMethod(this, [this, nPercent] { emit sgProgress(nPercent); }, Qt::QueuedConnection);
            },
            &info);
        QMetaObject::invokeMethod(
            this,
            [this, result, info] {
                // Cleared before the signal, so a slot may call start() again at once.
                m_bRunning = false;
                emit sgFinished(int(result), QString::fromStdString(info.strError), info);
            },
            Qt::QueuedConnection);
    });
}
