// A quick trim end to end with the real engine: the queue's reports, the
// probed file and the history record of the result.
#include "Framework/YkSettings.h"
#include "history/DecryptManager.h"
#include "history/HistoryFileUtils.h"
#include "support/MediaProbe.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

// Builds a clip and three history records, runs one trim job through the DecryptManager queue,
// then checks signals, output file and history in turn. The history is emptied first because the
// checks go by record count and index.
class TstQuickTrim : public QObject
{
    Q_OBJECT
private slots:
    void trimsOneSecondOff();
};

void TstQuickTrim::trimsOneSecondOff()
{
    QTemporaryDir dir;
    const QString source = dir.filePath("Video_1.mp4");
    QProcess ffmpeg;
    // With 25 pictures per second, "-g 25" allows at most one second between key frames, so the
    // cut at 1 s can fall on one.
    ffmpeg.start("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=3", "-f",
                               "lavfi", "-i", "sine=frequency=440:duration=3", "-c:v", "libx264", "-preset",
                               "ultrafast", "-g", "25", "-c:a", "aac", source});
    QVERIFY(ffmpeg.waitForFinished(60000));
    QCOMPARE(ffmpeg.exitCode(), 0);
    YkSettings::instance()->removeApplicationParam("Path/SavefilesHistroy");
    HistoryFileUtils::add(dir.filePath("older.mp4"), 1, "", "1000000", "1KB", "2");
    // Placed between two other records, so the test can tell "next to the source" from "at the
    // top". The neighbours are records only; their files are not created.
    HistoryFileUtils::add(source, 1, "320*240", "3000000", "1MB", "3");
    HistoryFileUtils::add(dir.filePath("newer.mp4"), 1, "", "1000000", "1KB", "2");

    DecryptManager *pQueue = DecryptManager::instance();
    QSignalSpy finished(pQueue, &DecryptManager::sgTrimFinished);
    QSignalSpy progress(pQueue, &DecryptManager::sgProgress);
    TrimJobInfo job;
    job.source = source;
    job.output = dir.filePath("Video_1_Slice.mp4");
    // In microseconds: skip the first second and keep the remaining two.
    job.start = 1000000;
    job.length = 2000000;
    pQueue->startJob(job);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
    QCOMPARE(finished.first().mid(0, 3), (QList<QVariant>{1, 0, 1}));
    QVERIFY(!progress.isEmpty());
    // Equal neighbours are allowed; progress just must not go backwards, and it has to end at 100.
    for (int i = 1; i < progress.size(); ++i)
        QVERIFY(progress[i].first().toInt() >= progress[i - 1].first().toInt());
    QCOMPARE(progress.last().first().toInt(), 100);

    const MediaProbeResult in = MediaProbe::probe(source);
    const MediaProbeResult out = MediaProbe::probe(job.output);
    QVERIFY2(out.ok, qPrintable(out.error));
    QVERIFY2(qAbs(out.durationSeconds() - 2.0) <= 0.1, qPrintable(QString::number(out.durationSeconds())));
    // The trim must keep the number of streams, their order and their codecs.
    QCOMPARE(out.streams.size(), in.streams.size());
    for (int i = 0; i < in.streams.size(); ++i)
        QCOMPARE(out.streams[i].codec, in.streams[i].codec);

    const QList<HistoryFileUtils::HistoryFileInfo> records = HistoryFileUtils::loadAll();
    // Records load newest first: newer, the slice, source, older. The slice goes directly before
    // its source, takes over its resolution and origin, and has the job's length as duration.
    QCOMPARE(records.size(), 4);
    QCOMPARE(records[1].filePath, job.output);
    QCOMPARE(records[1].type, 1);
    QCOMPARE(records[1].resolution, QString("320*240"));
    QCOMPARE(records[1].origin, QString("3"));
    QCOMPARE(records[1].duration, QString("2000000"));
    QCOMPARE(records[2].filePath, source);
    DecryptManager::release();
}

QTEST_GUILESS_MAIN(TstQuickTrim)
#include "tst_QuickTrim.moc"
