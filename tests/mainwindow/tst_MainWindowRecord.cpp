/*
 * Checks how the home window starts and ends recordings by pressing its slots and reading what
 * reaches three substitutes: the engine's call log, the host's list of shown texts and the map of
 * foreign windows. The host is installed once for the run, while the engine, the window map and
 * the home window are renewed around each test. Settings live in a process-wide ParameterInfo, so
 * init puts the ones the tests depend on back to known values. A recording is mostly ended by
 * emitting the panel's own signals, which exercises the way back without waiting for real output.
 */
#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QChar>
#include <QColor>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "Framework/YkResourceMgr.h"
#include "HomeFixture.h"
#include "history/ui/EndRecord.h"
#include "history/ui/HistoryWindowAhead.h"
#include "mainwindow/MainWindow.h"
#include "os/FullScreenWatcher.h"
#include "os/WindowSystem.h"
#include "recording/windows/DlgLockApplication.h"
#include "recording/panel/DlgVideoRecordContorl.h"
#include "recording/panel/PanelAhead.h"
#include "recording/ui/RecordTray.h"
#include "recording/ui/RecordControl.h"
#include "recording/core/RecordHost.h"
#include "settings/ParameterInfo.h"
#include "settings/PersetRecord.h"
#include "support/FakeEngine.h"
#include "uikit/SignalsTransfer.h"

namespace {

// Other programs' windows: which exist, which are minimised, their icons;
// activate brings a minimised one back.
class TargetWindows : public WindowSystem
{
public:
    // A key means the window exists and its value tells whether it is minimised. Inserting (w,
    // true) gives an existing minimised window; leaving w out makes it a closed one.
    QMap<WId, bool> mapMinimized; // existing windows
    // A window without an entry yields a null QImage, which is how the tests present a program
    // that has no icon.
    QMap<WId, QImage> mapIcons;
    // Holds one entry per activate call, in call order and with repeats, so its size shows whether
    // the program asked too often.
    QList<WId> lstActivated;
    // When false, activate still logs the request but the window stays minimised, like a program
    // that does not react.
    bool bRestores = true;
    bool isAvailable() const override { return true; }
    WId activeWindow() const override { return 0; }
    // The flag is ignored: minimised windows are listed too, in ascending order of their ids
    // because QMap sorts its keys.
    QList<WId> clientList(bool) const override { return mapMinimized.keys(); }
    bool isWindow(WId w) const override { return mapMinimized.contains(w); }
    QString windowTitle(WId) const override { return QString(); }
    QString windowClass(WId) const override { return QString(); }
    bool isFullScreen(WId) const override { return false; }
    // An unknown window answers false, the same as a shown one, so a caller can tell a closed
    // window apart only through isWindow.
    bool isMinimized(WId w) const override { return mapMinimized.value(w, false); }
    bool isDesktopOrDock(WId) const override { return false; }
    QRect frameGeometry(WId) const override { return QRect(100, 100, 640, 480); }
    QImage windowIcon(WId w, int) const override { return mapIcons.value(w); }
    // Logs the request first, so it counts even for a window that does not exist. The contains
    // check matters because operator[] would insert a missing key and bring a closed window into
    // existence.
    void activate(WId w) override
    {
        lstActivated << w;
        if (bRestores && mapMinimized.contains(w))
            mapMinimized[w] = false;
    }
    FullScreenWatcher *createFullScreenWatcher(QObject *pParent) override { return new FullScreenWatcher(pParent); }
};

// Compared as a whole with the text the program shows, so a change of wording or punctuation there
// has to be made here too.
const QString kNothingToRecord = "You can't record because you've turned off Display, Webcam, System Sound, and "
                                 "Microphone in the program. Please turn on at least one of them to record.";

} // namespace

// The home window's start path and its way back, over the fake engine: what
// the user is told, whether a recording is prepared, and which window comes
// after it.
class TestMainWindow : public QObject, public HomeFixture
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void canRecord_data();
    void canRecord();
    void nothingToRecordIsRefused();
    void secondStartIsIgnored();
    void lockedWindowMissing();
    void startPreparesAndShowsPanel();
    void endOfRecording_data();
    void endOfRecording();
    void stopHotkeyInTheFirstTwoSecondsFollowsThem();
    void historyWindowMadeAheadIsShownAtTheStop();
    void panelMadeAheadIsTakenAtTheStart();
    void desktopOptionsUndone();
    void lockedWindowAtStart_data();
    void lockedWindowAtStart();
    void targetButtons_data();
    void targetButtons();
    void lostGameForgotten();

private:
    // Points at the window the fixture holds, so it is usable only between createHome in init and
    // destroyHome in cleanup.
    MainWindow *window() const { return m_pWindow.get(); }
    // Null until a start gets past its checks, and null again once the finished panel has gone.
    // The tests use this to tell a refused start from an accepted one.
    DlgVideoRecordContorl *panel() const { return m_pWindow->m_pControlPanel; }
    // Null unless a recording has ended in the window after it. A window made ahead and still
    // waiting does not count here.
    EndRecord *history() const { return m_pWindow->m_pHistoryWindow; }

    // Collects the texts the user would be shown. It is registered by address, so it has to live
    // as long as the test object.
    QuietHost m_host;
    // A member rather than a local, because init registers its address and the tests go on filling
    // its maps afterwards.
    TargetWindows m_windows;
    QTemporaryDir m_dir;
};

void TestMainWindow::initTestCase()
{
    initTestProgram();
    m_host.folder = m_dir.path();
    // Done once: every test shares this host, and init merely empties its texts.
    RecordHost::setInstance(&m_host);
}

void TestMainWindow::init()
{
    // The tests expect exact numbers of engine calls, so the log has to start empty before the new
    // window makes its first ones.
    resetEngine();
    m_host.texts.clear();
    // Assigning a fresh value clears windows, icons and activations and turns bRestores back on,
    // while the object keeps its address.
    m_windows = TargetWindows();
    // Installed before createHome so that the home window already finds the substitute while it is
    // being built.
    WindowSystem::setInstance(&m_windows);
    createHome();
    ParameterInfo *pModel = ParameterInfo::instance();
    pModel->setCountdown(false);
    pModel->setAutoSave(false);
    pModel->setCompletedTask(0);
    pModel->setHideDesktop(false);
    pModel->setHideTaskbar(false);
    pModel->setRecordType(RecordType_Video);
    // The order is display, system sound, microphone: the tests begin with the first two on, which
    // is enough to record.
    setSources(true, true, false);
}

void TestMainWindow::cleanup()
{
    // A failed check leaves its test at once, possibly with a recording still running, so it is
    // stopped here while the home window still exists.
    if (RecordControl::instance()->isStarted())
        RecordControl::instance()->onStopRecord(true, true);
    destroyHome();
    WindowSystem::setInstance(nullptr);
    // Objects given to deleteLater wait for an event loop to delete them. Sending those events now
    // keeps them from living on into the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The first two columns are RecordType values as plain numbers. The next three are the sources and
// the last is the expected answer.
void TestMainWindow::canRecord_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("previous");
    QTest::addColumn<bool>("display");
    QTest::addColumn<bool>("system");
    QTest::addColumn<bool>("mic");
    QTest::addColumn<bool>("expected");
    QTest::newRow("video, display only") << 0 << 0 << true << false << false << true;
    QTest::newRow("video, sound only") << 0 << 0 << false << true << false << true;
    QTest::newRow("video, microphone only") << 0 << 0 << false << false << true << true;
    QTest::newRow("video, nothing") << 0 << 0 << false << false << false << false;
    QTest::newRow("custom, nothing") << 9 << 0 << false << false << false << false;
    // The display alone satisfies the video mode above but not audio, which needs something to
    // hear.
    QTest::newRow("audio, display only") << 1 << 0 << true << false << false << false;
    QTest::newRow("audio, microphone") << 1 << 0 << false << false << true << true;
    // This mode and the locked window answer yes with every listed source off, so the source check
    // does not hold them back.
    QTest::newRow("game, nothing") << 2 << 0 << false << false << false << true;
    QTest::newRow("locked window, nothing") << 5 << 0 << false << false << false << true;
    // This row and the next differ only in the mode set before: after 1 the answer is no, after 0
    // it is yes. The camera mode is therefore judged by the mode it was entered from.
    QTest::newRow("camera after audio, display only") << 3 << 1 << true << false << false << false;
    QTest::newRow("camera after video, display only") << 3 << 0 << true << false << false << true;
    // Refused even with the three sources on, so here the mode decides and not the sources.
    QTest::newRow("phone") << 4 << 0 << true << true << true << false;
}

void TestMainWindow::canRecord()
{
    QFETCH(int, mode);
    QFETCH(int, previous);
    QFETCH(bool, display);
    QFETCH(bool, system);
    QFETCH(bool, mic);
    QFETCH(bool, expected);
    ParameterInfo *pModel = ParameterInfo::instance();
    // Both modes are set in turn because the second call has to see the first as the mode being
    // left. The sources follow last, so the row's values are the ones in force when the question
    // is asked.
    pModel->setRecordType(RecordType(previous));
    pModel->setRecordType(RecordType(mode));
    setSources(display, system, mic);
    QCOMPARE(window()->onCheckCanRec(), expected);
}

void TestMainWindow::nothingToRecordIsRefused()
{
    setSources(false, false, false);
    window()->onBtnRecClicked();
    // Comparing the whole list also proves that the message came once and that no other text
    // followed.
    QCOMPARE(m_host.texts, QStringList{kNothingToRecord});
    QVERIFY(!window()->isRecording());
    QVERIFY(!panel());
    // Filtering the creation calls by "Recorder" covers the video and the audio kind in one count.
    QCOMPARE(FakeEngine::instance().callsStartingWith("scCreate").filter("Recorder").size(), 0);
}

void TestMainWindow::secondStartIsIgnored()
{
    // Marks the window as busy without an engine or a panel, so a panel or an engine call found
    // below could come only from the second start.
    window()->setRecording(true);
    window()->onStartRec(true);
    QVERIFY(!panel());
    QVERIFY(m_host.texts.isEmpty());
    QCOMPARE(FakeEngine::instance().callsStartingWith("scCreate").filter("Recorder").size(), 0);
    window()->setRecording(false);
}

void TestMainWindow::lockedWindowMissing()
{
    // No window has been chosen in this test, which is a different case from a chosen one that has
    // since closed: that one has its own text in lockedWindowAtStart.
    ParameterInfo::instance()->setRecordType(RecordType_LockWindow);
    window()->onStartRec(true);
    QCOMPARE(m_host.texts,
        QStringList{"Please select a window before recording, or switch to another mode for recording."});
    QVERIFY(!window()->isRecording());
    // The chooser opens for the user to pick one.
    QVERIFY(window()->m_pLockAppDialog);
    QVERIFY(window()->m_pLockAppDialog->isVisible());
}

void TestMainWindow::startPreparesAndShowsPanel()
{
    window()->onBtnRecClicked();
    QVERIFY(m_host.texts.isEmpty());
    QVERIFY(window()->isRecording());
    QVERIFY(panel());
    QVERIFY(panel()->isVisible());
    QVERIFY(!m_pShell->isVisible());
    // The recorder is created within the click itself, while its start comes later. That is why
    // this is checked at once and the start is polled for.
    QCOMPARE(FakeEngine::instance().callsStartingWith("scCreateVideoRecorder").size(), 1);
    // Without a countdown the recorder starts a second after the panel shows.
    QTRY_VERIFY_WITH_TIMEOUT(RecordControl::instance()->isStarted(), 3000);
}

void TestMainWindow::endOfRecording_data()
{
    QTest::addColumn<bool>("autoSave");
    QTest::addColumn<int>("completedTask");
    QTest::addColumn<bool>("historyShown");
    QTest::addColumn<int>("taskSignal");
    // A taskSignal of -1 means that no end action may be signalled; other values are the argument
    // expected in the signal.
    QTest::newRow("history window") << false << 0 << true << -1;
    QTest::newRow("AutoSave: home window") << true << 0 << false << -1;
    // Both options are on and the end action wins: its signal comes with the value 1, and the home
    // window is shown as with AutoSave alone.
    QTest::newRow("end action before AutoSave") << true << 1 << false << 1;
    QTest::newRow("end action: shut down") << false << 1 << false << 1;
}

void TestMainWindow::endOfRecording()
{
    QFETCH(bool, autoSave);
    QFETCH(int, completedTask);
    QFETCH(bool, historyShown);
    QFETCH(int, taskSignal);
    ParameterInfo::instance()->setAutoSave(autoSave);
    // Created before the recording ends, because a spy misses signals emitted earlier.
    QSignalSpy tasks(SignalsTransfer::instance(), &SignalsTransfer::doCompletedTask);
    window()->onBtnRecClicked();
    QVERIFY(panel());
    // Set after the start on purpose: the end has to go by the value in force when the recording
    // finishes, not by the one it began with.
    ParameterInfo::instance()->setCompletedTask(completedTask);
    // Stands for the end of a recording; the recorder need not have started by then.
    emit panel()->recordDone();
    QVERIFY(!window()->isRecording());
    QTRY_VERIFY(!panel());
    // The window after the recording comes on the next turn of the events.
    QTRY_COMPARE(bool(history()), historyShown);
    // Exactly one of the two windows is up: the home window shows whenever the history window does
    // not.
    QCOMPARE(m_pShell->isVisible(), !historyShown);
    QCOMPARE(tasks.count(), taskSignal < 0 ? 0 : 1);
    if (taskSignal >= 0)
        QCOMPARE(tasks.at(0).at(0).toInt(), taskSignal);
    ParameterInfo::instance()->setCompletedTask(0);
}

// The recorded length comes from the result set in the engine and not from a clock, so the test
// decides when the two seconds are reached.
void TestMainWindow::stopHotkeyInTheFirstTwoSecondsFollowsThem()
{
    RecordResultInfo info{};
    info.seconds = 1;
    info.bytes = 1 << 20;
    FakeEngine::instance().setRecordResult(info);
    window()->onBtnRecClicked();
    // The limit has to cover the second before the recorder starts as well as the time until its
    // length is first read.
    QTRY_VERIFY_WITH_TIMEOUT(RecordControl::instance()->getRecordSeconds() == 1, 4000);
    // At one second the stop is held back, so the recording still counts as started right after
    // the call.
    window()->onRecordStopOrStart();
    QVERIFY(RecordControl::instance()->isStarted());
    // Carried out once the recording has its two seconds, without a second press.
    info.seconds = 2;
    FakeEngine::instance().setRecordResult(info);
    QTRY_VERIFY(!RecordControl::instance()->isStarted());
    // The user's stop ends in the window after the recording.
    QTRY_VERIFY(history());
    QVERIFY(history()->isVisible());
    QVERIFY(!window()->isRecording());
}

// The window after a recording is made while the program is quiet, kept
// hidden, and is the one the stop shows; the next is made once that one has
// gone and no recording runs.
void TestMainWindow::historyWindowMadeAheadIsShownAtTheStop()
{
    QTRY_VERIFY(window()->m_pHistoryAhead->madeAhead());
    // A QPointer turns null when its object is destroyed. It serves to show that the same window
    // appears at the stop and that it is really deleted after closing.
    QPointer<EndRecord> pAhead = window()->m_pHistoryAhead->madeAhead();
    QVERIFY(!pAhead->isVisible());
    window()->onBtnRecClicked();
    QVERIFY(panel());
    emit panel()->recordDone();
    QTRY_VERIFY(history());
    QCOMPARE(history(), pAhead.data());
    QVERIFY(history()->isVisible());
    // Taking the window empties the place it waited in, so the same one cannot be handed out
    // twice.
    QVERIFY(!window()->m_pHistoryAhead->madeAhead());
    history()->close();
    QTRY_VERIFY(pAhead.isNull());
    QTRY_VERIFY(window()->m_pHistoryAhead->madeAhead());
    QVERIFY(!window()->m_pHistoryAhead->madeAhead()->isVisible());
    QVERIFY(!history());
}

// The recording panel is there, hidden, before the start is asked for: the
// start takes it, with the options as they are then, and the next one is
// made once the program is quiet again.
void TestMainWindow::panelMadeAheadIsTakenAtTheStart()
{
    // Read without polling, unlike the history window above: the first panel has to exist as soon
    // as the home window has been made.
    QPointer<DlgVideoRecordContorl> pAhead = window()->m_pPanelAhead->madeAhead();
    QVERIFY(pAhead);
    QVERIFY(!pAhead->isVisible());
    // Waiting, it follows neither the tray nor the recording controller.
    emit RecordTray::instance()->showFloatTriggered();
    // Gives a queued connection the chance to deliver, so that staying hidden is not just a matter
    // of reading too early.
    QCoreApplication::processEvents();
    QVERIFY(!pAhead->isVisible());
    ParameterInfo *pModel = ParameterInfo::instance();
    // init does not reset this setting and ParameterInfo outlives the test, so the old value is
    // kept and put back below.
    const int nTransparency = pModel->getRecBarTrans();
    pModel->setRecBarTrans(60);

    window()->onBtnRecClicked();
    QCOMPARE(panel(), pAhead.data());
    QVERIFY(panel()->isVisible());
    QVERIFY(!window()->m_pPanelAhead->madeAhead());
    // The value was changed after the panel had been made, so 60 here shows that options are
    // applied when it is taken. Rounding absorbs the imprecision of the fractional opacity: about
    // 0.6 becomes 60.
    QCOMPARE(qRound(panel()->windowOpacity() * 100), 60);
    // Taken, it follows the tray.
    panel()->hide();
    emit RecordTray::instance()->showFloatTriggered();
    QVERIFY(panel()->isVisible());
    pModel->setRecBarTrans(nTransparency);

    emit panel()->recordDone();
    QTRY_VERIFY(pAhead.isNull());
    // The limit is built on the panel's own quiet period, so it keeps its margin if that constant
    // changes.
    QTRY_VERIFY_WITH_TIMEOUT(window()->m_pPanelAhead->madeAhead(), PanelAhead::kQuietMs + 3000);
    QVERIFY(!window()->m_pPanelAhead->madeAhead()->isVisible());
}

void TestMainWindow::desktopOptionsUndone()
{
    ParameterInfo *pModel = ParameterInfo::instance();
    pModel->setHideDesktop(true);
    pModel->setHideTaskbar(true);
    window()->onBtnRecClicked();
    QVERIFY(panel());
    // Ends the recording by the error path. The calls are read right after it, so the desktop has
    // to be put back within the signal.
    emit panel()->sigErrorOccur();
    const QStringList calls = FakeEngine::instance().calls();
    // One call hides the icons at the start and one shows them at the end. The last carries 1 for
    // shown, while for the taskbar a last 0 means that hiding is off again.
    QCOMPARE(calls.filter("scShowDesktopIcons").size(), 2);
    QVERIFY(calls.filter("scShowDesktopIcons").last().contains("1"));
    QVERIFY(calls.filter("scAutoHideTaskbar").last().contains("0"));
    QVERIFY(!window()->isRecording());
    pModel->setHideDesktop(false);
    pModel->setHideTaskbar(false);
}

void TestMainWindow::lockedWindowAtStart_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("minimized");
    QTest::addColumn<QString>("message");
    QTest::newRow("shown") << true << false << QString();
    QTest::newRow("minimised: restored and recorded") << true << true << QString();
    // The window is not put into the map at all, so the minimised column has no effect except that
    // no activation is expected.
    QTest::newRow("closed") << false << false
                            << "Detected that the selected window does not exist.Please make sure to open and reselect it.";
}

void TestMainWindow::lockedWindowAtStart()
{
    QFETCH(bool, exists);
    QFETCH(bool, minimized);
    QFETCH(QString, message);
    const WId hWindow = 0x3c00007;
    if (exists)
        m_windows.mapMinimized.insert(hWindow, minimized);
    window()->m_hCapturedWindow = ScWindow(hWindow);
    ParameterInfo::instance()->setRecordType(RecordType_LockWindow);
    window()->onStartRec(true);
    // Just the minimised window is activated, and once; a window already shown is left alone.
    QCOMPARE(m_windows.lstActivated.size(), minimized ? 1 : 0);
    QCOMPARE(m_host.texts, message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(window()->isRecording(), message.isEmpty());
    QCOMPARE(bool(panel()), message.isEmpty());
    // A lost window opens the chooser again.
    QCOMPARE(bool(window()->m_pLockAppDialog), !message.isEmpty());
    if (message.isEmpty())
        QCOMPARE(FakeEngine::instance().callsStartingWith("scCreateVideoRecorder").size(), 1);
}

void TestMainWindow::targetButtons_data()
{
    QTest::addColumn<bool>("icon");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("elided");
    QTest::newRow("icon and short title") << true << "Game" << false;
    QTest::newRow("no icon: the default") << false << "Game" << false;
    // Eighty wide letters cannot fit the label, which forces the title to be shortened.
    QTest::newRow("long title") << true << QString(80, QChar('W')) << true;
    QTest::newRow("no title") << true << QString() << false;
}

void TestMainWindow::targetButtons()
{
    QFETCH(bool, icon);
    QFETCH(QString, title);
    QFETCH(bool, elided);
    const WId hWindow = 0x2a00003;
    m_windows.mapMinimized.insert(hWindow, false);
    QImage image(32, 32, QImage::Format_ARGB32);
    // One solid colour lets a single pixel tell this icon from the default one.
    image.fill(QColor(10, 200, 30));
    if (icon)
        m_windows.mapIcons.insert(hWindow, image);
    QSignalSpy icons(window(), &MainWindow::updateGameIcon);
    WindowsInfo info;
    info.hWnd = ScWindow(hWindow);
    info.strTitle = title;
    window()->onGameSelected(info);
    QCOMPARE(icons.count(), 1);
    const QPixmap pixmap = icons.at(0).at(0).value<QPixmap>();
    // The window's own icon, unscaled, for the mini window.
    QCOMPARE(pixmap.size() == QSize(32, 32) && pixmap.toImage().pixelColor(5, 5) == QColor(10, 200, 30), icon);
    QLabel *pLabel = window()->findChild<QLabel *>("lblGameName");
    if (title.isEmpty()) {
        QCOMPARE(pLabel->text(), window()->elidedSelectGameText());
    } else {
        // The text differs from the title only when it was shortened, while the tooltip keeps the
        // full title in both cases.
        QCOMPARE(pLabel->text() != title, elided);
        QCOMPARE(pLabel->toolTip(), title);
        // The limit grows with the screen zoom: at a zoom of 1.5 the text may take 300 pixels.
        QVERIFY(pLabel->fontMetrics().horizontalAdvance(pLabel->text()) <= 200 * YkResourceMgr::getZoomDPI());
    }
    QCOMPARE(ParameterInfo::instance()->getVideoOption().window, ScWindow(hWindow));
}

void TestMainWindow::lostGameForgotten()
{
    // The selection is stored in three places: the label, the video options and the window's own
    // member. Losing the game has to reset them together, or a later start would aim at a window
    // that has gone.
    WindowsInfo info;
    info.hWnd = 0x2a00003;
    info.strTitle = "Game";
    window()->onGameSelected(info);
    // The panel found the game window gone.
    window()->onReinitGameHW();
    QCOMPARE(window()->findChild<QLabel *>("lblGameName")->text(), window()->elidedSelectGameText());
    QCOMPARE(ParameterInfo::instance()->getVideoOption().window, ScWindow(0));
    QCOMPARE(window()->m_hGameWindow, ScWindow(0));
}

// Supplies main with a QApplication, which the widgets need. The moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestMainWindow)
#include "tst_MainWindowRecord.moc"
