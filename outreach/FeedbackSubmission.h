#pragma once

#include "outreach/FeedbackInfo.h"

#include <QFutureWatcher>
#include <QObject>
#include <QStringList>

// One submission of a feedback record, run on a worker thread so that the
// window that asked stays responsive all along: the archive is packed when
// asked for (up to the archiver's time limit), the record names it when it
// was made, is written, and the feedback program is started on it.
// sigDone is emitted on the thread that started it.
class FeedbackSubmission : public QObject
{
    Q_OBJECT
public:
    struct Result
    {
        FeedbackInfo record; // as written, with "log_file" when an archive was made
        QString strPath; // the record file
        QString strError; // why it was not handed off; empty when it was
    };

    explicit FeedbackSubmission(QObject *parent = nullptr);
    // A submission still running goes on to its end on the worker; only its
    // result is dropped.
    ~FeedbackSubmission() override;

    // bPack: make the archive (the program's logs when bIncludeLogs, then
    // the attachments) before the record is written.
    void start(const FeedbackInfo &record, const QStringList &lstAttachments, bool bIncludeLogs, bool bPack);
    bool isBusy() const { return m_watcher.isRunning(); }
    Result result() const { return m_watcher.result(); }

signals:
    void sigDone();

private:
    QFutureWatcher<Result> m_watcher;
};
