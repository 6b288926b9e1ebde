// Scheduled tasks through the home window, over the fake engine, with a
// stand-in scheduler on the program's scheduler socket: which preset starts
// and when, with which auto-stop and segment settings; a task asked for
// before the list, a busy program, the early start; the task button and
// the task window with the request for a fresh list when it closes.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QLocalSocket>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QTest>
#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QIODevice>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUuid>
#include <QWidget>

#include "HomeFixture.h"
#include "Utility/Log.h"
#include "hotkeys/ProcessServer.h"
#include "support/SchedulerPeer.h"
#include "MirrorManage/DlgMirrorRecorder.h"
#include "mainwindow/MainWindow.h"
#include "recording/panel/DlgVideoRecordContorl.h"
#include "recording/ui/RecordControl.h"
#include "recording/core/RecordHost.h"
#include "settings/ParameterInfo.h"
#include "settings/PersetRecord.h"
#include "support/FakeEngine.h"
#include "ui_MainWindow.h"

#include <memory>

namespace {

// Preset ids in the braced form the task options carry. The tests wrap them in QUuid before
// comparing, so the case of the letters does not matter.
const QString kVideo = "{10EBF8B5-7289-4100-B6BB-F60646E345EE}";
const QString kAudio = "{7711463C-D6C8-49FE-AEE3-BE2E3F66B23C}";
const QString kScreenCapture = "{6E905E88-7CC0-4FD0-A386-6782AF2C3128}";
// The task most tests announce and run. kOther serves as a second list entry, as an id nobody
// announced or as a task that is already starting.
const QString kTask = "{5a5e0c1e-0000-4000-8000-00000000beef}";
const QString kOther = "{5a5e0c1e-0000-4000-8000-00000000f00d}";

// Builds one task as the scheduler sends it, with fields separated by '*', so the arguments must
// not contain that character. Records can be joined end to end, because each begins with its own
// "taskInfo". The first arg call fills three places in one pass, leaving %4 for the enabled flag.
QByteArray taskRecord(const QString &strUuid, const QString &strName, const QString &strOptions, bool bEnabled = true)
{
    return QString("taskInfo*%1*%2*%3*2026-12-14T20:30:00*1*%4*0")
        .arg(strUuid, strName, strOptions)
        .arg(bEnabled ? 1 : 0)
        .toUtf8();
}

// Groups are separated by ';' and the values inside them by ','. With bEarly set the middle group
// reads "earlystart,1", which makes the start wait twice.
QString segmentTask(const QString &strPreset, bool bEarly = false)
{
    // Auto-stop by length: segments of 5 s, two files.
    return QString("segmentOpt,1,0,100,5,1,2,180,2,,0;earlystart,%1;Uuid,%2").arg(bEarly ? 1 : 0).arg(strPreset);
}

// Counts both kinds since the engine was last reset, so 0 proves that no recording was prepared,
// whichever preset was chosen.
int recordersCreated()
{
    return FakeEngine::instance().callsStartingWith("scCreateVideoRecorder").size()
        + FakeEngine::instance().callsStartingWith("scCreateAudioRecorder").size();
}

} // namespace

// Each test plays the scheduler: announce sends a list over the socket, runByTask asks for a task
// by its id, and the outcome is read from the preset, the engine's calls and the log file. Checks
// that nothing started first wait past the moment a start would have come, as they would otherwise
// pass too early.
class TestMainWindow : public QObject, public HomeFixture
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void taskStartsItsPreset_data();
    void taskStartsItsPreset();
    void taskThatCannotRun_data();
    void taskThatCannotRun();
    void taskAskedBeforeTheList();
    void busyProgramDropsTheTask_data();
    void busyProgramDropsTheTask();
    void earlyStart();
    void earlyStartCancelledByTheScheduler();
    void taskButton_data();
    void taskButton();
    void taskWindowOpensAndCloses();

private:
    MainWindow *window() const { return m_pWindow.get(); }
    void announce(const QByteArray &wire);
    QStringList logLines();
    void waitPastTaskStart(bool bEarly = false);
    void waitPast(int nMs);

    QuietHost m_host;
    QTemporaryDir m_dir;
    QString m_strLog;
    SchedulerPeer m_peer;
    // The scheduler's end of the connection. It belongs to one test: accepted in init and dropped
    // in cleanup before the home window goes.
    std::unique_ptr<QLocalSocket> m_pScheduler;
};

void TestMainWindow::initTestCase()
{
    initTestProgram();
    // The peer has to be listening before the first home window is made, because init then accepts
    // the connection the program opens to it.
    QVERIFY(m_peer.install());
    m_host.folder = m_dir.path();
    RecordHost::setInstance(&m_host);
    m_strLog = m_dir.filePath("tasks.log");
}

void TestMainWindow::init()
{
    // The tests search the log for lines and sometimes count them, so what an earlier test wrote
    // must be gone before logging starts again.
    QFile::remove(m_strLog);
    SetLogfile(QFile::encodeName(m_strLog).constData());
    resetEngine();
    // System sound is switched on below, so the engine offers one playback device for it.
    FakeEngine::instance().setRenderDevices({FakeEngine::makeAudioDevice("Speakers", "out.speakers")});
    m_host.texts.clear();
    createHome(InitCoreProperty | InitDefaultMode);
    ParameterInfo *pModel = ParameterInfo::instance();
    pModel->setCountdown(true); // a task skips it
    pModel->setAutoSave(false);
    pModel->setCompletedTask(0);
    // Cleared so that finding it set later proves that the task did it.
    pModel->setTaskRecording(false);
    setSources(true, true, false);
    // The connection comes from the program just created, so it can be accepted only after
    // createHome; the smart pointer then owns the socket.
    m_pScheduler.reset(m_peer.accept());
    QVERIFY(m_pScheduler);
    // Accepting covers this side of the socket only. The program has to know its scheduler as well
    // before a test sends anything.
    QTRY_VERIFY(ProcessServer::instance()->hasScheduler());
}

void TestMainWindow::cleanup()
{
    // Printed first, while the log file and the texts still belong to the failed test.
    if (QTest::currentTestFailed())
        qDebug().noquote() << logLines().join('\n') << m_host.texts;
    if (RecordControl::instance()->isStarted())
        RecordControl::instance()->onStopRecord(true, true);
    m_pScheduler.reset();
    destroyHome();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetLogfile("");
}

// Returns once the list has arrived and the home window has handled it, so a test may call
// runByTask straight after.
void TestMainWindow::announce(const QByteArray &wire)
{
    // The spy has to exist before the bytes are sent, or it could miss the signal it waits for.
    QSignalSpy spy(ProcessServer::instance(), &ProcessServer::sgFoundEnableTask);
    m_pScheduler->write(wire);
    m_pScheduler->flush();
    QVERIFY(spy.wait(3000));
    QCoreApplication::processEvents(); // the queued slot of the home window
}

// Waits until every start the window may have queued for a task has come
// due. A marker timer due after the window's own wait fires only after it
// (due timers fire in the order of their deadlines), however late the
// event loop runs; an early start is a chain of two waits, so is the marker.
void TestMainWindow::waitPastTaskStart(bool bEarly)
{
    // With an early start of 300 ms and a task delay of 100 ms this waits 600 and then 200 ms,
    // well past the 400 ms at which the start would be due.
    if (bEarly)
        waitPast(window()->m_nEarlyStartMs);
    waitPast(window()->m_nTaskStartDelayMs);
}

void TestMainWindow::waitPast(int nMs)
{
    QTimer marker;
    marker.setSingleShot(true);
    // The default coarse timer may fire up to 5 % early, which would eat into the margin the
    // marker is meant to give.
    marker.setTimerType(Qt::PreciseTimer);
    QSignalSpy due(&marker, &QTimer::timeout);
    marker.start(2 * nMs); // twice: a coarse timer may come due a little late
    // The wait ends as soon as the marker fires. The added 30 seconds are merely a ceiling for a
    // very slow machine, so a passing run does not pay for them.
    QVERIFY(due.wait(2 * nMs + 30000));
}

// Reads the whole file anew at each call, so it can be polled. A log not written yet gives an
// empty list, and dropping empty parts removes the one after the last line break.
QStringList TestMainWindow::logLines()
{
    QFile file(m_strLog);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

void TestMainWindow::taskStartsItsPreset_data()
{
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("preset");
    QTest::addColumn<QString>("recorder");
    QTest::addColumn<QString>("pathPart");
    QTest::addColumn<int>("sliceLength");
    QTest::newRow("video in segments") << segmentTask(kVideo) << kVideo << "scCreateVideoRecorder"
                                       << "_Segment(1).mp4" << 5;
    // The expected path stops at the dot, so the row does not depend on the sound format in use.
    QTest::newRow("sound only") << segmentTask(kAudio) << kAudio << "scCreateAudioRecorder" << "_Segment(1)." << 5;
    // The older form has no segment group: its length of 600 is the last value of "duration", and
    // the file name carries no segment number.
    QTest::newRow("older form: stop at a time") << "stopType,1;duration,12-14-2030 10:00:00,600;Uuid," + kVideo
                                                << kVideo << "scCreateVideoRecorder" << "/Video_" << 600;
}

void TestMainWindow::taskStartsItsPreset()
{
    QFETCH(QString, options);
    QFETCH(QString, preset);
    QFETCH(QString, recorder);
    QFETCH(QString, pathPart);
    QFETCH(int, sliceLength);
    announce(taskRecord(kTask, "Evening", options));
    QElapsedTimer clock;
    clock.start();
    window()->runByTask(kTask);
    // The preset is switched within the call, whereas the recorder comes only after the delay. The
    // checks up to the polling one describe this waiting state.
    QCOMPARE(PersetRecord::instance()->getCurrentPreset(), QUuid(preset));
    QVERIFY(ProcessServer::instance()->isTaskRunning());
    QCOMPARE(recordersCreated(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(recordersCreated(), 1, 5000);
    // The delay is one second on a coarse timer, which may fire 5 % early: 1000 ms less 50 gives
    // 950.
    QVERIFY2(clock.elapsed() >= 950, qPrintable(QString::number(clock.elapsed())));
    const QStringList calls = FakeEngine::instance().callsStartingWith(recorder);
    // The total above does not tell the kinds apart; this makes sure that the one recorder is of
    // the kind the preset asks for.
    QCOMPARE(calls.size(), 1);
    QVERIFY2(calls.first().contains(pathPart), qPrintable(calls.first()));
    ParameterInfo *pModel = ParameterInfo::instance();
    QVERIFY(pModel->isTaskRecording());
    QCOMPARE(int(pModel->getSegmentSetting().SliceLength), sliceLength);
    // The task counts as running only while its start is pending. Once the recording is prepared,
    // the task recording flag takes over.
    QVERIFY(!ProcessServer::instance()->isTaskRunning());
    // No countdown for a task: the recorder starts a second after the panel.
    QTRY_VERIFY_WITH_TIMEOUT(RecordControl::instance()->isStarted(), 3000);
    QVERIFY(m_host.texts.isEmpty());
}

void TestMainWindow::taskThatCannotRun_data()
{
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("logLine");
    QTest::addColumn<QString>("presetAfter");
    // The options name the audio preset and the start is the video one, so a preset wrongly taken
    // over would show in the last column.
    QTest::newRow("not announced") << segmentTask(kAudio) << kOther << "no such task" << kVideo;
    QTest::newRow("malformed options") << "segmentOpt,1,0;Uuid," + kAudio << kTask << "task options refused"
                                       << kVideo;
    // The last value of the segment group is the end action. With 7 the whole set of options is
    // refused, while the next row has the same group with 0 and gets as far as the preset.
    QTest::newRow("end action out of range") << "segmentOpt,1,0,100,5,0,0,180,3,,7;Uuid," + kAudio << kTask
                                             << "task options refused" << kVideo;
    QTest::newRow("no preset") << "segmentOpt,1,0,100,5,0,0,180,3,,0" << kTask << "setSelectPerset failed"
                               << kVideo;
    QTest::newRow("unknown preset") << segmentTask("{00000000-1111-2222-3333-444444444444}") << kTask
                                    << "setSelectPerset failed" << kVideo;
    // The preset is chosen, but a screen capture is not a recording.
    QTest::newRow("screen capture preset") << segmentTask(kScreenCapture) << kTask << "does not record from a task"
                                           << kScreenCapture;
}

void TestMainWindow::taskThatCannotRun()
{
    QFETCH(QString, options);
    QFETCH(QString, asked);
    QFETCH(QString, logLine);
    QFETCH(QString, presetAfter);
    // Shortens the wait before the task is asked for, as this test has to sit through it in full.
    window()->m_nTaskStartDelayMs = 100;
    // A known preset to begin with, so that the check below can tell an untouched choice from a
    // changed one.
    PersetRecord::instance()->selectPreset(QUuid(kVideo));
    announce(taskRecord(kTask, "Evening", options));
    window()->runByTask(asked);
    // Polled because the refusals do not all have to come within the call: some may be logged only
    // when the delayed start is due.
    QTRY_VERIFY_WITH_TIMEOUT(!logLines().filter(logLine).isEmpty(), 3000);
    QCOMPARE(PersetRecord::instance()->getCurrentPreset(), QUuid(presetAfter));
    waitPastTaskStart();
    QCOMPARE(recordersCreated(), 0);
    QVERIFY(!ParameterInfo::instance()->isTaskRecording());
    QVERIFY(!ProcessServer::instance()->isTaskRunning());
    QVERIFY(!window()->isRecording());
}

void TestMainWindow::taskAskedBeforeTheList()
{
    // With no list received the task cannot be looked up. It is held and the preset stays as it
    // was until a list arrives.
    window()->runByTask(kTask);
    QVERIFY(!logLines().filter("not LstTaskInfo").isEmpty());
    QCOMPARE(PersetRecord::instance()->getCurrentPreset(), QUuid(kVideo));
    // The list says no task is enabled: the held one runs all the same.
    announce(taskRecord(kTask, "Evening", segmentTask(kAudio), false));
    QCOMPARE(PersetRecord::instance()->getCurrentPreset(), QUuid(kAudio));
    // The task started from the arriving list goes through the usual delay, so its recorder is
    // polled for.
    QTRY_COMPARE_WITH_TIMEOUT(FakeEngine::instance().callsStartingWith("scCreateAudioRecorder").size(), 1, 5000);
    // Held once only: a later list starts nothing more.
    RecordControl::instance()->onStopRecord(true, true);
    // The first recording has been stopped by now. Were it still running, a second start would be
    // turned away as busy and the count below would prove nothing.
    window()->m_nTaskStartDelayMs = 100;
    announce(taskRecord(kTask, "Evening", segmentTask(kAudio)));
    waitPastTaskStart();
    // Still the one recorder from the first list, although this time the task is announced as
    // enabled.
    QCOMPARE(recordersCreated(), 1);
    QVERIFY(logLines().filter("the task's recording cannot start now").isEmpty());
}

void TestMainWindow::busyProgramDropsTheTask_data()
{
    QTest::addColumn<QString>("busy");
    QTest::newRow("recording") << "recording";
    QTest::newRow("screenshot") << "screenshot";
    QTest::newRow("phone wizard open") << "wizard";
    // Here the program is idle, but another task is in its delay; the newcomer must not replace
    // it.
    QTest::newRow("another task starting") << "task";
}

void TestMainWindow::busyProgramDropsTheTask()
{
    QFETCH(QString, busy);
    window()->m_nTaskStartDelayMs = 100;
    announce(taskRecord(kTask, "Evening", segmentTask(kAudio)));
    // The task would switch to the audio preset, so starting from video makes a task that was not
    // dropped visible.
    PersetRecord::instance()->selectPreset(QUuid(kVideo));
    if (busy == "recording")
        window()->setRecording(true);
    else if (busy == "screenshot")
        window()->setScreenshot(true);
    else if (busy == "wizard")
        window()->m_pMirrorWizard = new DlgMirrorRecorder(nullptr);
    else
        ProcessServer::instance()->setRunningTask(kOther);
    window()->runByTask(kTask);
    const QStringList lines = logLines().filter("no run ! Recodering:");
    // The refusal is logged within the call, and exactly once.
    QCOMPARE(lines.size(), 1);
    // The log line names two of the four reasons. An open wizard and another starting task
    // therefore both show zeros, and the other checks have to cover them.
    QVERIFY(lines.first().contains(busy == "recording" ? "Recodering:1 m_bScreenshot:0"
                                       : busy == "screenshot" ? "Recodering:0 m_bScreenshot:1"
                                                              : "Recodering:0 m_bScreenshot:0"));
    QCOMPARE(PersetRecord::instance()->getCurrentPreset(), QUuid(kVideo));
    waitPastTaskStart();
    // No start came: none would have recorded, or been turned away by the
    // busy program, or ended the other task's wait.
    QCOMPARE(recordersCreated(), 0);
    QVERIFY(logLines().filter("the task's recording cannot start now").isEmpty());
    // Dropping the task must leave the other one's pending state alone, so this stays true in that
    // row and false in the rest.
    QCOMPARE(ProcessServer::instance()->isTaskRunning(), busy == "task");
    window()->setRecording(false);
    window()->setScreenshot(false);
    // The wizard was created without a parent, so it is deleted by hand; in the other rows the
    // pointer is null and delete does nothing.
    delete window()->m_pMirrorWizard;
    ProcessServer::instance()->setRunningTask(QString());
}

void TestMainWindow::earlyStart()
{
    // Replaces the window's own early wait to keep the test short. The task delay is left at its
    // second, so the start is due after 600 + 1000 ms.
    window()->m_nEarlyStartMs = 600;
    announce(taskRecord(kTask, "Early bird", segmentTask(kVideo, true)));
    QElapsedTimer clock;
    clock.start();
    window()->runByTask(kTask);
    QVERIFY(!logLines().filter("Task EarlyStart record").isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(recordersCreated(), 1, 5000);
    // The early wait, then the second every task waits (coarse timers,
    // which Qt may fire up to 5 % early).
    QVERIFY2(clock.elapsed() >= 1500, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(FakeEngine::instance().callsStartingWith("scCreateVideoRecorder").first().contains("_Segment(1)"));
}

void TestMainWindow::earlyStartCancelledByTheScheduler()
{
    // Both waits are short but not zero, because the cancellation has to arrive while the first
    // one is still running.
    window()->m_nEarlyStartMs = 300;
    window()->m_nTaskStartDelayMs = 100;
    announce(taskRecord(kTask, "Early bird", segmentTask(kVideo, true)));
    window()->runByTask(kTask);
    // The task was changed in the meantime.
    ProcessServer::instance()->checkRunningTask(kTask);
    // The cancelled task gives up its running state before its start would have come due, so other
    // tasks are no longer blocked by it.
    QTRY_VERIFY(!ProcessServer::instance()->isTaskRunning());
    // A timer already under way could still fire, so both waits are sat out before counting
    // recorders.
    waitPastTaskStart(true);
    QCOMPARE(recordersCreated(), 0);
    QVERIFY(logLines().filter("the task's recording cannot start now").isEmpty());
}

void TestMainWindow::taskButton_data()
{
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<bool>("on");
    // The enabled task comes second, so looking at the first entry alone would give the wrong
    // button. The options are a dummy, since no task is run here.
    QTest::newRow("one enabled") << taskRecord(kTask, "A", "x", false) + taskRecord(kOther, "B", "x", true) << true;
    QTest::newRow("none enabled") << taskRecord(kTask, "A", "x", false) << false;
    // A bare prefix with no fields is an empty list, which has to switch the button off like a
    // list of disabled tasks.
    QTest::newRow("no task") << QByteArray("taskInfo*") << false;
}

void TestMainWindow::taskButton()
{
    QFETCH(QByteArray, wire);
    QFETCH(bool, on);
    announce(wire);
    // isHidden asks for the button's own state, so the answer holds even while the window around
    // it is not shown.
    QCOMPARE(window()->form()->btnTask->isHidden(), !on);
    QCOMPARE(window()->form()->btnTaskOff->isHidden(), on);
}

void TestMainWindow::taskWindowOpensAndCloses()
{
    announce(taskRecord(kTask, "Evening news", "x") + taskRecord(kOther, "Morning", "x", false));
    // Shown first, because the test then checks that opening the task window hides it and closing
    // brings it back.
    m_pShell->show();
    window()->form()->btnTask->click();
    QWidget *pDialog = window()->m_pTaskDialog;
    QVERIFY(pDialog);
    QCOMPARE(pDialog->objectName(), QString("dlgFerrowen"));
    QCOMPARE(pDialog->windowTitle(), QString("Task schedule"));
    QVERIFY(pDialog->isVisible());
    QVERIFY(!m_pShell->isVisible());
    auto *pList = pDialog->findChild<QListWidget *>("taskList");
    QVERIFY(pList);
    // Both tasks are listed, the disabled one included.
    QCOMPARE(pList->count(), 2);
    QStringList lstNames;
    for (int i = 0; i < pList->count(); ++i)
        lstNames << pList->itemWidget(pList->item(i))->findChild<QLabel *>("lblTaskName")->toolTip();
    QVERIFY2(lstNames.contains("Evening news"), qPrintable(lstNames.join('|')));
    QCOMPARE(ParameterInfo::instance()->getEntryMenuIndex(), 3);

    auto *pOk = pDialog->findChild<QPushButton *>("btnSaveAndBack");
    QVERIFY(pOk);
    pOk->click();
    QTRY_VERIFY(!window()->m_pTaskDialog);
    QTRY_VERIFY(m_pShell->isVisible());
    QByteArray received;
    // The expression is evaluated again at each poll, so pieces arriving separately add up in
    // received. Evaluations after the match read nothing more and leave it unchanged.
    QTRY_COMPARE(received += m_pScheduler->readAll(), QByteArray("updateTaskInfo"));

    // Opened again from the off button, closed with Escape.
    window()->form()->btnTaskOff->click();
    QTRY_VERIFY(window()->m_pTaskDialog);
    QTest::keyClick(window()->m_pTaskDialog, Qt::Key_Escape);
    QTRY_VERIFY(!window()->m_pTaskDialog);
    // Both requests stand in received without a separator, so this proves that Escape sends
    // exactly one more, just as the button did.
    QTRY_COMPARE(received += m_pScheduler->readAll(), QByteArray("updateTaskInfoupdateTaskInfo"));
}

// The test needs a full QApplication, as it opens real windows and sends key presses to them.
QTEST_MAIN(TestMainWindow)
#include "tst_MainWindowTasks.moc"
