/*
 * Runs the packing and hand-off of a feedback record on a single worker thread and reports the end
 * through a future watcher. The job works on its own copies and returns a Result, so it shares no
 * data with the object that started it.
 */
#include "outreach/FeedbackSubmission.h"

#include "outreach/FeedbackHandOff.h"

#include <QThreadPool>
#include <QtConcurrent>

namespace {
// One worker: submissions run one after another, since the log copies and
// the archive have fixed names.
QThreadPool *submissionPool()
{
    static QThreadPool *s_pPool = [] {
        auto *pPool = new QThreadPool;
        pPool->setMaxThreadCount(1);
        return pPool;
    }();
    return s_pPool;
}
} // namespace

FeedbackSubmission::FeedbackSubmission(QObject *parent)
    : QObject(parent)
{
    // Connected before a future is ever set, so that even a very quick job cannot finish
    // unnoticed.
    connect(&m_watcher, &QFutureWatcher<Result>::finished, this, &FeedbackSubmission::sigDone);
}

FeedbackSubmission::~FeedbackSubmission() = default;

void FeedbackSubmission::start(
    const FeedbackInfo &record, const QStringList &lstAttachments, bool bIncludeLogs, bool bPack)
{
    // Everything is captured by value and this is not captured, which lets the job outlive the
    // object.
    m_watcher.setFuture(QtConcurrent::run(submissionPool(), [record, lstAttachments, bIncludeLogs, bPack] {
        Result result;
        result.record = record;
        // Packing comes first because it can change the record, and the hand-off must write the
        // changed one.
        if (bPack)
            packFeedbackLogs(result.record, lstAttachments, bIncludeLogs);
        handOffFeedback(result.record, &result.strPath, &result.strError);
        return result;
    }));
}
