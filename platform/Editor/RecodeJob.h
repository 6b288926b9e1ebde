#pragma once

#include "MediaRecoder.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <thread>

// One run of MediaRecoder on a thread of its own: progress and the end come
// back as queued signals on the job's thread (the GUI's). Deleting the job
// cancels a run still going and waits for its thread.
class RecodeJob : public QObject
{
    Q_OBJECT
public:
    explicit RecodeJob(QObject *parent = nullptr);
    ~RecodeJob() override;

    void start(const std::vector<capture::MediaRecoder::Part> &parts, const QString &strOutput,
        const capture::MediaRecoder::Options &options);
    void cancel() { m_bAbort = true; }
    bool isRunning() const { return m_bRunning; }

signals:
    void sgProgress(int nPercent);
    // nResult: a MediaRecoder::Result.
    void sgFinished(int nResult, const QString &strError, const capture::MediaRecoder::Info &info);

private:
    std::thread m_worker;
    std::atomic<bool> m_bAbort{false};
    bool m_bRunning = false;
};

Q_DECLARE_METATYPE(capture::MediaRecoder::Info)
