// A scheduled recording through the real program: a stand-in scheduling
// program connects to the program's scheduler socket and announces a task
// (the Video Recorder preset, two segments of 3 s), a second start hands the
// task's identifier over, and the program records it by itself: a second
// after the hand-off, in two files of the task's length, and stops.
#include "Framework/YkSettings.h"
#include "MediaProbe.h"
#include "hotkeys/ProcessServer.h"
#include "support/ProgramInstall.h"
#include "support/ProgramLog.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

const QString kTask = "{7a5c0001-0000-4000-8000-0000000c0ffe}";
const QString kVideoPreset = "{10EBF8B5-7289-4100-B6BB-F60646E345EE}";

// The wall-clock stamp the program writes into its start line.
qint64 startStamp()
{
    static const QRegularExpression at("start requested, mode \\d+ at (\\d+) ms");
    for (const QString &line : mainLog()) {
        const QRegularExpressionMatch m = at.match(line);
        if (m.hasMatch())
            return m.captured(1).toLongLong();
    }
    return -1;
}

} // namespace

class TestScheduledRecording : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dirInstall;
    QString m_strVideoFolder;
    ProgramRuns m_runs;

    bool install() { return installProgram(m_dirInstall.path(), MAIN_PATH); }

    QProcess *start(const QStringList &args) { return m_runs.start(m_dirInstall.path(), args); }

    QStringList recordings() const
    {
        return QDir(m_strVideoFolder).entryList({"Video_*.mp4"}, QDir::Files, QDir::Name);
    }

private slots:
    void initTestCase()
    {
        YkSettings *pSettings = YkSettings::instance();
        pSettings->setApplicationParam("Remind/DWMClose", false);
        pSettings->setApplicationParam("SkinChoose", true);
        m_strVideoFolder = QDir::homePath() + "/videos-under-test";
        QVERIFY(QDir().mkpath(m_strVideoFolder));
        pSettings->setApplicationParam("Path/VideoFolder", m_strVideoFolder);
        QVERIFY(install());
    }

    void cleanupTestCase() { m_runs.endAll(); }

    void taskRecordsItsSegments()
    {
        QProcess *program = start({});
        QTRY_VERIFY_WITH_TIMEOUT(
            logCount("listening for the scheduler") > 0 && logCount("endTime") > 0, 30000);

        QLocalSocket scheduler;
        scheduler.connectToServer(ProcessServer::serverName());
        QVERIFY(scheduler.waitForConnected(5000));
        // Auto-stop by length: pieces of 3 s, in segments, stop after two files.
        const QString strOptions = "segmentOpt,1,0,100,3,1,2,180,2,,0;earlystart,0;Uuid," + kVideoPreset;
        scheduler.write(
            QString("taskInfo*%1*Nightly*%2*2026-12-14T21:00:00*1*1*0").arg(kTask, strOptions).toUtf8());
        QVERIFY(scheduler.waitForBytesWritten(3000));
        QTRY_VERIFY_WITH_TIMEOUT(logCount("task list: 1 tasks, some enabled") > 0, 10000);

        const qint64 nBefore = QDateTime::currentMSecsSinceEpoch();
        QProcess *second = start({"-Task", kTask});
        QVERIFY(second->waitForFinished(20000));
        QCOMPARE(second->exitCode(), 0);
        const qint64 nHandedOver = QDateTime::currentMSecsSinceEpoch();
        QTRY_VERIFY_WITH_TIMEOUT(startStamp() > 0, 10000);
        // The start comes a second after the task was run.
        const qint64 nStart = startStamp();
        QVERIFY2(nStart - nBefore >= 1000, qPrintable(QString::number(nStart - nBefore)));
        QVERIFY2(nStart - nHandedOver <= 2500, qPrintable(QString::number(nStart - nHandedOver)));

        // Two pieces, then the program stops by itself.
        QTRY_VERIFY_WITH_TIMEOUT(logCount("[RecordDone] [1] no loop") > 0, 40000);
        QTRY_COMPARE_WITH_TIMEOUT(recordings().size(), 2, 10000);
        const QStringList files = recordings();
        QVERIFY2(files[0].endsWith("_Segment(1).mp4"), qPrintable(files[0]));
        QVERIFY2(files[1].endsWith("_Segment(2).mp4"), qPrintable(files[1]));
        for (const QString &strFile : files) {
            const MediaProbeResult probe = MediaProbe::probe(m_strVideoFolder + "/" + strFile);
            QVERIFY2(probe.ok, qPrintable(probe.error));
            QVERIFY2(probe.durationSeconds() > 2.0 && probe.durationSeconds() < 5.0,
                qPrintable(QString("%1: %2 s").arg(strFile).arg(probe.durationSeconds())));
        }
        QCOMPARE(program->state(), QProcess::Running);
        program->terminate();
        QVERIFY(program->waitForFinished(20000));
    }
};

QTEST_GUILESS_MAIN(TestScheduledRecording)
#include "tst_ScheduledRecording.moc"
