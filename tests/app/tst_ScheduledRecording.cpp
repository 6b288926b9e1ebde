// A scheduled recording through the real program and its real scheduling
// program, whose timers are the tests' "at once" stand-in: the user's task
// store holds a task (the Video Recorder preset, two segments of 3 s); the
// scheduling program, started by the program, fires it by starting the
// launcher with "-Task" and the task's identifier, the launcher hands it to
// the running program, and the program records it by itself. Started
// again, the scheduling program still has the task and fires it again.
#include "Framework/YkSettings.h"
#include "MediaProbe.h"
#include "TaskStore.h"
#include "support/ProgramInstall.h"
#include "support/ProgramLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QObject>
#include <QString>
#include <QStringList>

#include <sys/stat.h>

namespace {

const QString kTask = "{7a5c0001-0000-4000-8000-0000000c0ffe}";
const QString kVideoPreset = "{10EBF8B5-7289-4100-B6BB-F60646E345EE}";

} // namespace

class TestScheduledRecording : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dirInstall;
    QString m_strVideoFolder;
    ProgramRuns m_runs;

    QStringList recordings() const
    {
        return QDir(m_strVideoFolder).entryList({"Video_*.mp4"}, QDir::Files, QDir::Name);
    }

    void runTaskOnce(int nFilesBefore)
    {
        QProcess *program = m_runs.start(m_dirInstall.path(), {});
        // Two pieces, then the program stops by itself.
        QTRY_COMPARE_WITH_TIMEOUT(recordings().size(), nFilesBefore + 2, 60000);
        QTRY_VERIFY_WITH_TIMEOUT(logCount("[RecordDone] [1] no loop") * 2 >= recordings().size(), 20000);
        const QStringList files = recordings().mid(nFilesBefore);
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

private slots:
    void initTestCase()
    {
        YkSettings *pSettings = YkSettings::instance();
        pSettings->setApplicationParam("Remind/DWMClose", false);
        pSettings->setApplicationParam("SkinChoose", true);
        m_strVideoFolder = QDir::homePath() + "/videos-under-test";
        QVERIFY(QDir().mkpath(m_strVideoFolder));
        pSettings->setApplicationParam("Path/VideoFolder", m_strVideoFolder);
        QVERIFY(installProgram(m_dirInstall.path(), MAIN_PATH));
        qputenv("FERROWEN_TIMERS", "at-once");
        // The task as the dialog saves it: auto-stop by length, pieces of
        // 3 s in segments, stop after two files.
        TaskStore store(TaskStore::defaultPath());
        ScheduledTask task;
        task.uuid = kTask;
        task.name = "Nightly";
        task.options = "segmentOpt,1,0,100,3,1,2,180,2,,0;earlystart,0;Uuid," + kVideoPreset;
        task.trigger = QDateTime::currentDateTime().addSecs(3600);
        store.tasks() << task;
        QVERIFY(store.save());
    }

    void cleanupTestCase() { m_runs.endAll(); }

    void taskFiresAndRecordsItsSegments()
    {
        runTaskOnce(0);
        QCOMPARE(logCount("TaskName : " + kTask), 1);
    }

    void restartedSchedulerKeepsItsTask()
    {
        // The store stays the user's own, and the task is fired again.
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(TaskStore::defaultPath()).constData(), &info), 0);
        QCOMPARE(int(info.st_mode & 0777), 0600);
        runTaskOnce(2);
        QCOMPARE(logCount("TaskName : " + kTask), 2);
    }
};

QTEST_GUILESS_MAIN(TestScheduledRecording)
#include "tst_ScheduledRecording.moc"
