// The quick-trim queue against the fake engine: what reaches the engine,
// what the queue reports for each outcome, and what the history holds
// afterwards.
#include "FakeEngine.h"
#include "Framework/YkSettings.h"
#include "history/DecryptManager.h"
#include "history/HistoryFileUtils.h"
#include "os/DiskSpace.h"
#include "recording/core/RecordHost.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

namespace {

// Answers every free-space query with nFree, whatever the path, so a test sets the disk's room by
// assigning one field. The default of 2^40 bytes keeps the space check out of the way.
class SetFreeSpace : public DiskSpace
{
public:
    quint64 nFree = quint64(1) << 40;
    bool freeBytes(const QString &, quint64 *pFree) const override
    {
        *pFree = nFree;
        // The query itself always succeeds, so only the number written to pFree can make a job
        // fail.
        return true;
    }
};

// Hands out the folder the test chose; a retried job takes its output path from it.
class FolderHost : public RecordHost
{
public:
    QString strVideoFolder;
    QString videoFolder() override { return strVideoFolder; }
};

const QString kSourceName = "clip.mp4";

} // namespace

class TstDecryptManager : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void oneJob_data();
    void oneJob();
    void batches_data();
    void batches();
    void retryWritesIntoTheVideoFolder();

private:
    QString makeFile(const QString &strName, int nBytes);
    TrimJobInfo job(const QString &strOutputName) const;
    // The engine's report for the trim task it was handed last.
    static void complete(int hr);

    // One folder serves all tests and rows, so files outlive the row that made them; init()
    // rewrites only the source.
    QTemporaryDir m_dir;
    SetFreeSpace m_disk;
    FolderHost m_host;
    QString m_strSource;
};

// Both singletons get pointers to members of this object, so they stay valid for the whole run.
// The video folder has to exist because the retry test creates a file in it.
void TstDecryptManager::initTestCase()
{
    DiskSpace::setInstance(&m_disk);
    RecordHost::setInstance(&m_host);
    m_host.strVideoFolder = m_dir.filePath("videos");
    QDir().mkpath(m_host.strVideoFolder);
}

// Runs before every data row. The reset puts the call counts back to zero, and nFree is restored
// because one row lowers it. The source gets its own record between an older and a newer one, so a
// test can tell "directly above the source" from "at the top of the list".
void TstDecryptManager::init()
{
    FakeEngine::instance().reset();
    m_disk.nFree = quint64(1) << 40;
    YkSettings::instance()->removeApplicationParam("Path/SavefilesHistroy");
    m_strSource = makeFile(kSourceName, 3000);
    HistoryFileUtils::add(m_dir.filePath("older.mp4"), 1, "640*480", "5000000", "1KB", "2");
    HistoryFileUtils::add(m_strSource, 1, "320*240", "3000000", "2KB", "5");
    HistoryFileUtils::add(m_dir.filePath("newer.mp3"), 2, "", "5000000", "1KB", "2");
}

// Runs even after a row whose check failed halfway, so no queue or running job is carried into the
// next row.
void TstDecryptManager::cleanup()
{
    DecryptManager::release();
}

// Truncates, so a file left by an earlier row ends up with exactly nBytes. The data is on disk on
// return because the QFile closes as it goes out of scope.
QString TstDecryptManager::makeFile(const QString &strName, int nBytes)
{
    QFile file(m_dir.filePath(strName));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(QByteArray(nBytes, 'x'));
    return file.fileName();
}

// Times are in microseconds, and an end of 0 stands for the end of the file: a 3000000 source cut
// from 1000000 leaves the length of 2000000.
TrimJobInfo TstDecryptManager::job(const QString &strOutputName) const
{
    TrimJobInfo info;
    info.source = m_strSource;
    info.output = m_dir.filePath(strOutputName);
    info.start = 1000000;
    info.end = 0;
    info.length = 2000000;
    return info;
}

// Call it only once scCreateTrimTask has been counted, since the callback belongs to the task
// created last. It sends two progress reports before the result.
void TstDecryptManager::complete(int hr)
{
    CTrimCallback *pTrim = FakeEngine::instance().callbacks().trim;
    QVERIFY(pTrim);
    // The pointer and the code are captured by value because the lambda runs on another thread.
    FakeEngine::fireOnThread([pTrim, hr] {
        pTrim->OnProgress(30);
        pTrim->OnProgress(100);
        pTrim->OnComplete(ScHResult(hr));
    });
}

// engineCalled tells whether scCreateTrimTask is reached at all. It is true for "no task" as well:
// there the call is made but fails.
void TstDecryptManager::oneJob_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason"); // empty: the trim succeeds
    QTest::addColumn<bool>("engineCalled");
    QTest::newRow("success") << "" << "" << true;
    QTest::newRow("output folder not writable") << "unwritable" << "1014 The output path is not writable." << false;
    QTest::newRow("source missing") << "missing" << "1002 Source file does not exist." << false;
    QTest::newRow("free space below the source size") << "full" << "1003 Insufficient disk space." << false;
    QTest::newRow("no task") << "notask" << "1013 Failed to create a trimming task." << true;
    QTest::newRow("released early") << "abort" << "1007 Interrupted." << true;
    QTest::newRow("the engine fails") << "fail" << "1010 Failed." << true;
}

void TstDecryptManager::oneJob()
{
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    QFETCH(bool, engineCalled);
    TrimJobInfo info = job("clip_Slice.mp4");
    if (fault == "unwritable")
        info.output = m_strSource + "/clip_Slice.mp4"; // a file is no folder
    if (fault == "missing")
        QFile::remove(m_strSource);
    // One byte less than the 3000 of the source, the nearest value that must be refused.
    if (fault == "full")
        m_disk.nFree = 2999;
    if (fault == "notask")
        FakeEngine::instance().setCreatorFails("scCreateTrimTask");

    DecryptManager *pQueue = DecryptManager::instance();
    // The spies are attached before startJob(), so a job that fails at once cannot report unseen.
    QSignalSpy finished(pQueue, &DecryptManager::sgTrimFinished);
    QSignalSpy progress(pQueue, &DecryptManager::sgProgress);
    QSignalSpy selected(pQueue, &DecryptManager::sgSelectFile);
    QSignalSpy inserted(pQueue, &DecryptManager::sginsertFileInfo);
    pQueue->startJob(info);
    // A "notask" job has no task whose callback could be fired; it ends by itself, like the jobs
    // refused before the engine.
    if (engineCalled && fault != "notask") {
        QTRY_COMPARE(FakeEngine::instance().callCount("scCreateTrimTask"), 1);
        // The fake engine writes no output, so the file is made here, before completion is
        // reported: the new record's size is taken from it.
        if (reason.isEmpty())
            makeFile("clip_Slice.mp4", 2000);
        complete(fault == "abort" ? int(kHrAbort) : fault == "fail" ? int(0x80004005u) : 0);
    }
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(FakeEngine::instance().callCount("scCreateTrimTask"), engineCalled ? 1 : 0);
    const bool bSuccess = reason.isEmpty();
    const QList<QVariant> report = finished.first();
    // The first three values are successes, failures and jobs in the batch: 1, 0, 1 for a good job
    // and 0, 1, 1 for a failed one. The fourth is the reason.
    QCOMPARE(report.mid(0, 3), (QList<QVariant>{bSuccess ? 1 : 0, bSuccess ? 0 : 1, 1}));
    if (!bSuccess)
        QCOMPARE(report.at(3).toString(), reason);
    // A file is selected once for either outcome: the new file after a success, the source after a
    // failure.
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first().first().toString(), bSuccess ? info.output : info.source);

    const QList<HistoryFileUtils::HistoryFileInfo> records = HistoryFileUtils::loadAll();
    QCOMPARE(records.size(), bSuccess ? 4 : 3);
    // Without a task there is nothing to report progress or to release, so the remaining checks do
    // not apply.
    if (!engineCalled || fault == "notask") {
        QVERIFY(progress.isEmpty());
        return;
    }
    // Start and end reach the engine as the job holds them, while the length is not passed on. The
    // two-argument arg() fills both paths in one pass, so a percent sign in a path is not taken
    // for a placeholder.
    QCOMPARE(FakeEngine::instance().callsStartingWith("scCreateTrimTask").first(),
        QString("scCreateTrimTask(ptr, \"%1\", \"%2\", 1, 1000000, 0, false, 5, 0)").arg(info.source, info.output));
    // The task is released exactly once after an abort or a failure too.
    QCOMPARE(FakeEngine::instance().callCount("CTrimTask::Release"), 1);
    if (!bSuccess) {
        QVERIFY(inserted.isEmpty());
        return;
    }
    QCOMPARE(progress.size(), 2);
    QCOMPARE(progress.last().first().toInt(), 100);
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(inserted.first(), (QList<QVariant>{info.source, info.output}));
    // Records are listed newest first: newer.mp3 at 0, the slice at 1, its source at 2, older.mp4
    // at 3.
    const HistoryFileUtils::HistoryFileInfo &made = records.at(1);
    QCOMPARE(made.fileName, QString("clip_Slice.mp4"));
    QCOMPARE(made.filePath, info.output);
    QCOMPARE(made.type, 1);
    // Resolution and origin are those of the source's record, the duration is the job's length,
    // and 2000 bytes show as 1KB because 2000 / 1024 is rounded down.
    QCOMPARE(made.resolution, QString("320*240"));
    QCOMPARE(made.origin, QString("5"));
    QCOMPARE(made.duration, QString("2000000"));
    QCOMPARE(made.size, QString("1KB"));
    QCOMPARE(records.at(2).filePath, m_strSource);
}

void TstDecryptManager::batches_data()
{
    QTest::addColumn<bool>("firstFails");
    QTest::newRow("two good jobs") << false;
    QTest::newRow("a failed job, then a good one") << true;
}

// Jobs queued back to back run one after the other on one worker, and the
// batch is reported once, from its last job, with both counts.
void TstDecryptManager::batches()
{
    QFETCH(bool, firstFails);
    DecryptManager *pQueue = DecryptManager::instance();
    QSignalSpy finished(pQueue, &DecryptManager::sgTrimFinished);
    QSignalSpy selected(pQueue, &DecryptManager::sgSelectFile);
    QSignalSpy inserted(pQueue, &DecryptManager::sginsertFileInfo);
    TrimJobInfo first = job("first.mp4");
    // This file is never made, so the first job fails before the engine and only the second
    // creates a task.
    if (firstFails)
        first.source = m_dir.filePath("gone.mp4");
    pQueue->startJob(first);
    pQueue->startJob(job("second.mp4"));
    if (!firstFails) {
        QTRY_COMPARE(FakeEngine::instance().callCount("scCreateTrimTask"), 1);
        makeFile("first.mp4", 100);
        complete(0);
    }
    // The second task appears only after the first job has ended. Waiting for it also ensures that
    // complete() fires the second job's callback.
    QTRY_COMPARE(FakeEngine::instance().callCount("scCreateTrimTask"), firstFails ? 1 : 2);
    QVERIFY(finished.isEmpty());
    makeFile("second.mp4", 100);
    complete(0);
    QTRY_COMPARE(finished.size(), 1);
    // Leaves time for a surplus second report to arrive before the count is checked again.
    QTest::qWait(50);
    QCOMPARE(finished.size(), 1);
    // Two good jobs give 2, 0, 2; a failed one followed by a good one gives 1, 1, 2. The reason of
    // the failed job is kept although the last job succeeded.
    QCOMPARE(finished.first().mid(0, 3), (QList<QVariant>{firstFails ? 1 : 2, firstFails ? 1 : 0, 2}));
    if (firstFails)
        QCOMPARE(finished.first().at(3).toString(), QString("1002 Source file does not exist."));
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first().first().toString(), m_dir.filePath("second.mp4"));
    QCOMPARE(inserted.size(), firstFails ? 1 : 2);

    // The next job starts a new worker and batch.
    pQueue->startJob(job("third.mp4"));
    QTRY_COMPARE(FakeEngine::instance().callCount("scCreateTrimTask"), firstFails ? 2 : 3);
    makeFile("third.mp4", 100);
    complete(0);
    QTRY_COMPARE(finished.size(), 2);
    // The spy and the engine's call count keep adding up, but the reported counts start again at
    // 1, 0, 1.
    QCOMPARE(finished.last().mid(0, 3), (QList<QVariant>{1, 0, 1}));
}

// The first attempt fails on its output path. The retry then builds a new path from the video
// folder and the source's name, not from the failed output's name; as clip.mp4 is taken there, it
// becomes clip(1).mp4.
void TstDecryptManager::retryWritesIntoTheVideoFolder()
{
    const QString taken = m_host.strVideoFolder + "/clip.mp4";
    QFile file(taken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    DecryptManager *pQueue = DecryptManager::instance();
    QSignalSpy finished(pQueue, &DecryptManager::sgTrimFinished);
    TrimJobInfo info = job("clip_Slice.mp4");
    info.output = m_strSource + "/x.mp4";
    pQueue->startJob(info);
    QTRY_COMPARE(finished.size(), 1);
    pQueue->retryCurrentJob();
    // Read directly after the call, without waiting: retryCurrentJob() has changed the job's
    // output by the time it returns, and the trim range is kept.
    QCOMPARE(pQueue->currentJob().output, m_host.strVideoFolder + "/clip(1).mp4");
    QCOMPARE(pQueue->currentJob().start, qint64(1000000));
    QTRY_COMPARE(FakeEngine::instance().callCount("scCreateTrimTask"), 1);
    QVERIFY(FakeEngine::instance().callsStartingWith("scCreateTrimTask").first().contains("/videos/clip(1).mp4\""));
    // Ends the retried job without needing an output file; its report is the second one.
    complete(kHrAbort);
    QTRY_COMPARE(finished.size(), 2);
}

QTEST_GUILESS_MAIN(TstDecryptManager)
#include "tst_DecryptManager.moc"
