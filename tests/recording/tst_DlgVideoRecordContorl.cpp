// The recording control panel over the fake engine: where it goes, how it
// prepares each kind of recording, every way a recording pauses, resumes and
// stops, the drawing and sound tools, the excluded windows, and what is left
// of it after release.
#include "RecordTestFixture.h"

#include "Framework/YkSettings.h"
#include "Tavrilo/AlignToolbutton.h"
#include "devices/DeviceManager.h"
#include "devices/VolumeControl.h"
#include "engine/EngineColor.h"
#include "hotkeys/HotkeyManage.h"
#include "hotkeys/HotkeyType.h"
#include "os/FullScreenWatcher.h"
#include "os/WindowSystem.h"
#include "recording/ui/DlgRecFloat.h"
#include "recording/panel/DlgVideoRecordContorl.h"
#include "recording/core/PanelPlacement.h"
#include "recording/ui/RecordControl.h"
#include "recording/ui/RecordTray.h"
#include "recording/ui/SegmentRecordManage.h"
#include "annotation/GwColor.h"
#include "settings/ParameterInfo.h"
#include "support/FakeEngine.h"
#include "uikit/SignalsTransfer.h"
#include "uikit/VolumeMeasureSlider.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <QPointer>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QToolButton>
#include <QTest>
#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

namespace {

// Other programs' windows as the test lays them out: frames in stacking
// order (last on top), titles, and a full-screen report.
class PanelWindows : public WindowSystem
{
public:
    // Filled by aggregate initialisation. The test rows give id, frame and title, and a window
    // counts as not minimised unless the fourth value says so.
    struct Entry
    {
        WId nWindow;
        QRect rcFrame;
        QString strTitle;
        bool bMinimized = false;
    };
    QList<Entry> lstWindows;
    // One flag for all windows: isFullScreen() gives it back whichever id is asked about, and a
    // new watcher starts from it.
    bool bFullScreen = false;

    // Linear search by id. The pointer goes into lstWindows, so it holds until the list next
    // changes. An unknown id gives null, which the overrides below turn into false, an empty title
    // or an empty rectangle. That is how a closed window looks to the panel.
    const Entry *find(WId w) const
    {
        for (const Entry &e : lstWindows)
            if (e.nWindow == w)
                return &e;
        return nullptr;
    }
    bool isAvailable() const override { return true; }
    // The last entry is on top, so it is also the active window. With no windows the id is 0.
    WId activeWindow() const override { return lstWindows.isEmpty() ? 0 : lstWindows.last().nWindow; }
    // The argument is ignored: whichever list is asked for, the ids come in stacking order, bottom
    // first.
    QList<WId> clientList(bool) const override
    {
        QList<WId> ids;
        for (const Entry &e : lstWindows)
            ids << e.nWindow;
        return ids;
    }
    bool isWindow(WId w) const override { return find(w) != nullptr; }
    QString windowTitle(WId w) const override { return find(w) ? find(w)->strTitle : QString(); }
    QString windowClass(WId) const override { return QString(); }
    bool isFullScreen(WId) const override { return bFullScreen; }
    bool isMinimized(WId w) const override { return find(w) && find(w)->bMinimized; }
    bool isDesktopOrDock(WId) const override { return false; }
    QRect frameGeometry(WId w) const override { return find(w) ? find(w)->rcFrame : QRect(); }
    QImage windowIcon(WId, int) const override { return QImage(); }
    // The watcher takes the flag's value at creation and a later change of bFullScreen does not
    // reach it, so a test has to set the flag before the watcher is asked for.
    FullScreenWatcher *createFullScreenWatcher(QObject *pParent) override
    {
        auto *pWatcher = new FullScreenWatcher(pParent);
        pWatcher->setFullScreen(bFullScreen);
        return pWatcher;
    }
};

QRect rect(int x, int y, int w, int h)
{
    return QRect(x, y, w, h);
}

// findChild() searches the whole tree below pPanel, so nested frames need no path. A missing name
// ends the whole test program through qFatal() instead of failing one test, so callers use the
// result without a null check.
template <class T> T *child(QWidget *pPanel, const char *pszName)
{
    T *pChild = pPanel->findChild<T *>(pszName);
    if (!pChild)
        qFatal("no child %s", pszName);
    return pChild;
}

// Swaps the bar for the floating panel and hands that back.
DlgRecFloat *floatPanelOf(DlgVideoRecordContorl *pPanel)
{
    // The swap is asked for on each call, also when the floating panel is already up, as in the
    // pause and resume test, which comes here twice.
    pPanel->onFloatClicked();
    auto *pFloat = qobject_cast<DlgRecFloat *>(pPanel->floatPanel());
    if (!pFloat)
        qFatal("no floating panel");
    return pFloat;
}

// Puts the recording at nSeconds without waiting. The number is the total recorded so far, not a
// step: tick(1), tick(1), tick(2) reports 1, 1 and 2 seconds.
void tick(int nSeconds)
{
    RecordResultInfo info;
    info.seconds = nSeconds;
    // One million bytes a second, so tick(3) reports 3000000. Widening before the multiplication
    // keeps it out of int range trouble, which would begin at 2148 seconds.
    info.bytes = qint64(nSeconds) * 1000000;
    FakeEngine::instance().setRecordResult(info);
    // The timer slot is called by name, so it need not be public. A renamed slot makes
    // invokeMethod() return false and fails here. The call is direct on this thread, so the
    // panel's reaction has already run when tick() returns, apart from what it queues.
    QVERIFY(QMetaObject::invokeMethod(RecordControl::instance(), "onUpdateTimer"));
}

} // namespace

// QObject has to be the first base, as moc requires. The fixture beside it supplies the start and
// end of a recording test.
class tst_DlgVideoRecordContorl : public QObject, public RecordTestFixture
{
    Q_OBJECT
private slots:
    // Qt Test calls init() and cleanup() around each test function, and around each row where
    // there is a data table, so no row builds on the one before.
    void init();
    void cleanup();

    // A slot ending in _data fills the table for the slot of the same name without the ending,
    // which then runs once per row. The two names must stay in step, or the test finds no data to
    // fetch.
    void placementBesideTheRecording_data();
    void placementBesideTheRecording();
    void pushedBackIntoTheWorkArea_data();
    void pushedBackIntoTheWorkArea();
    void heldOnTheDisplayWhenDragged_data();
    void heldOnTheDisplayWhenDragged();
    void zoomRangeFollowsTheContent_data();
    void zoomRangeFollowsTheContent();

    void freshPanelShowsStopDisabled();
    void keysNeverClose();
    void videoPreparationCreatesTheRecorder();
    void closedWindowIsRefused();
    void soundOnlyDisablesPictureTools();
    void soundOnlyWithoutSourcesIsRefused();
    void soundOnlyStopKeepsTheWindowResponsive();
    void gamePreparationByCorners_data();
    void gamePreparationByCorners();

    void stopPaths_data();
    void stopPaths();
    void stopInTheFirstTwoSecondsFollowsThem();
    void pauseAndResumePaths_data();
    void pauseAndResumePaths();
    void pausedTimeStandsStill();
    void hotkeySevenSwapsBarAndFloatingPanel();

    void textToolSendsItsSettings();
    void numberToolUsesItsOwnColours();
    void toolbarMadeOnFirstNeed_data();
    void toolbarMadeOnFirstNeed();
    void editingTextBlocksUndoRedoDelete();
    void mutingTheMicrophoneDisablesItsSlider();
    void excludedWindowsNameTheButton();
    void compatibilityModeKeepsFixedMode();

    void releaseCutsEveryWire();
    void endActionSurvivesAPanelThatNeverRecorded_data();
    void endActionSurvivesAPanelThatNeverRecorded();
    void segmentPanelDecidesEachTick_data();
    void segmentPanelDecidesEachTick();

private:
    DlgVideoRecordContorl *preparedPanel();
    void startRecording(DlgVideoRecordContorl *pPanel);

    // WindowSystem is given this object's address, so it must stay in place while registered:
    // init() registers it and cleanup() takes it out again.
    PanelWindows m_windows;
    // Turns null by itself when the panel is deleted. The tests wait on that, since onRelease()
    // returns before the panel is gone.
    QPointer<DlgVideoRecordContorl> m_pPanel;
};

void tst_DlgVideoRecordContorl::init()
{
    startRecordTest();
    // Assigning a fresh value clears the windows and the full-screen flag of the last test while
    // the address stays the same.
    m_windows = PanelWindows();
    WindowSystem::setInstance(&m_windows);
    // A plain region of the screen is the default source. Tests that record a window or a game set
    // their own over it.
    ParameterInfo::instance()->setRecordRect(QRect(0, 0, 640, 480));
    // The tray and the settings are shared by all tests in the program, so what one test changed
    // is put back here. The game test, for one, can leave the floating panel hidden.
    RecordTray::instance()->setFloatPanelHidden(false);
    YkSettings::instance()->setApplicationParam("Remind/RecTray", false);
}

void tst_DlgVideoRecordContorl::cleanup()
{
    // Null when the test already saw its panel deleted, or made none. Otherwise the panel is
    // released here, also after a test that failed halfway.
    if (m_pPanel) {
        m_pPanel->onRelease();
        // The deletion comes through the event loop, which QTRY_VERIFY keeps running. The engine
        // objects can be counted only after it.
        QTRY_VERIFY(m_pPanel.isNull());
    }
    endRecordTest();
    WindowSystem::setInstance(nullptr);
    // The hotkeys (and their keyboard hook, an engine object) live as long
    // as the program: let go here, every other engine object is the panel's.
    HotkeyManage::release();
    // A leak check after each test and row: an engine object still alive here was not let go by
    // the panel or by the hotkeys.
    QCOMPARE(FakeEngine::instance().liveObjects(), 0);
}

// Builds a panel for a video recording and stops short of starting it. The settings, devices and
// windows a test needs must be in place before this call. The panel is also kept in m_pPanel, so
// cleanup() releases it.
DlgVideoRecordContorl *tst_DlgVideoRecordContorl::preparedPanel()
{
    m_pPanel = new DlgVideoRecordContorl(nullptr);
    // A refusal only warns, and the panel is handed back all the same. The checks in the calling
    // test are what fail then.
    if (!m_pPanel->createVideoRecord())
        qWarning("the video recording was not prepared");
    return m_pPanel;
}

// Shows the panel, then starts. A failing QVERIFY leaves this helper and not the test that called
// it; the failure is still recorded, but the lines after the call run on.
void tst_DlgVideoRecordContorl::startRecording(DlgVideoRecordContorl *pPanel)
{
    pPanel->showWindow();
    QVERIFY(pPanel->startRecord());
    QVERIFY(RecordControl::instance()->isRecording());
}

// ---- Placement ----

void tst_DlgVideoRecordContorl::placementBesideTheRecording_data()
{
    // Sides are tried in the order below, right, above, left. In the first row the panel goes to x
    // = 100 + 800 - 700 = 200, its right edge on the recording's, and y = 100 + 600 = 700.
    QTest::addColumn<QRect>("record");
    QTest::addColumn<int>("side");
    QTest::addColumn<QRect>("panel");
    // Work area 1920 x 1040 (a 40 px panel at the bottom), panel 700 x 60.
    QTest::newRow("room below: below, right-aligned")
        << rect(100, 100, 800, 600) << int(PanelPlacement::Below) << rect(200, 700, 700, 60);
    // Below would end at 1000 + 60 = 1060, past 1040. To the right there is room from x = 900, and
    // bottom-aligned gives y = 1000 - 60 = 940.
    QTest::newRow("no room below: right, bottom-aligned")
        << rect(100, 100, 800, 900) << int(PanelPlacement::Right) << rect(900, 940, 700, 60);
    // The recording spans 600 to 1900 across and 200 to 1020 down. Below ends at 1080 and right at
    // 2600, both outside, so the panel goes above at y = 200 - 60 = 140.
    QTest::newRow("only above: above, left-aligned")
        << rect(600, 200, 1300, 820) << int(PanelPlacement::Above) << rect(600, 140, 700, 60);
    // Above has 10 pixels where 60 are needed. Left fits, at x = 800 - 700 = 100.
    QTest::newRow("only left: left, top-aligned")
        << rect(800, 10, 1100, 1010) << int(PanelPlacement::Left) << rect(100, 10, 700, 60);
    // The recording covers the whole work area, so the panel goes to its bottom-right corner: 1920
    // - 700 = 1220 and 1040 - 60 = 980.
    QTest::newRow("no side free: the work area's corner")
        << rect(0, 0, 1920, 1080) << int(PanelPlacement::Corner) << rect(1220, 980, 700, 60);
    // Below would end exactly on the work area's bottom edge: not free.
    QTest::newRow("touching the bottom edge is not free")
        << rect(1000, 100, 900, 880) << int(PanelPlacement::Above) << rect(1000, 40, 700, 60);
    // Here the panel ends at 979 + 60 = 1039. In the row before it would end at 980 + 60 = 1040,
    // the edge itself, and so it went above instead.
    QTest::newRow("one pixel short of the edge is free")
        << rect(1000, 100, 900, 879) << int(PanelPlacement::Below) << rect(1200, 979, 700, 60);
    // A side with room keeps the panel beside the recording, slid along the
    // side into the work area where the alignment would take it out.
    QTest::newRow("below a narrow recording at the left edge: slid right")
        << rect(0, 100, 300, 600) << int(PanelPlacement::Below) << rect(0, 700, 700, 60);
    // Bottom-aligned would be y = 1080 - 60 = 1020 and end at 1080. It slides up to 980 and the
    // side stays Right. In the row before, x = 300 - 700 = -400 slides to 0 in the same way.
    QTest::newRow("right of a recording running off the bottom: slid up")
        << rect(100, 0, 800, 1080) << int(PanelPlacement::Right) << rect(900, 980, 700, 60);
    // No side with room: the place covering the least of the recording.
    QTest::newRow("no room, the corner covers more: above, pushed down to the top")
        << rect(300, 45, 1620, 960) << int(PanelPlacement::Corner) << rect(300, 0, 700, 60);
    // The corner would cover 700 x 60 pixels of the recording, above (pushed to y = 0) 700 x 50,
    // and left (pushed from x = -50 to 0) only 50 x 60, so left wins. The side is still reported
    // as Corner, which therefore means that no side had room and not that the panel sits in the
    // corner.
    QTest::newRow("no room, the corner covers more: left, pushed right to the edge")
        << rect(650, 10, 1270, 1030) << int(PanelPlacement::Corner) << rect(0, 10, 700, 60);
}

void tst_DlgVideoRecordContorl::placementBesideTheRecording()
{
    QFETCH(QRect, record);
    QFETCH(int, side);
    QFETCH(QRect, panel);
    const QRect work(0, 0, 1920, 1040);
    PanelPlacement::Side chosen = PanelPlacement::Corner;
    const QRect placed = PanelPlacement::besideRecordRect(work, record, QSize(700, 60), work, &chosen);
    QCOMPARE(int(chosen), side);
    QCOMPARE(placed, panel);
    // An overlap is accepted only where no side had room. With a real side chosen, the panel must
    // not touch a pixel of the recording.
    if (side != PanelPlacement::Corner)
        QVERIFY2(!placed.intersects(record), "the panel covers the recording");
    // Holds for the rows without a free side too: covering the recording is preferred to leaving
    // the work area.
    QVERIFY2(work.contains(placed), "the panel leaves the work area");
}

void tst_DlgVideoRecordContorl::pushedBackIntoTheWorkArea_data()
{
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QRect>("kept");
    QTest::newRow("inside stays") << rect(100, 100, 700, 200) << rect(100, 100, 700, 200);
    // The size is kept and only the position moves: 1040 - 200 = 840. Sideways it is 1920 - 700 =
    // 1220 in the rows below.
    QTest::newRow("below the bottom moves up") << rect(100, 900, 700, 200) << rect(100, 840, 700, 200);
    QTest::newRow("past the right moves left") << rect(1500, 100, 700, 200) << rect(1220, 100, 700, 200);
    QTest::newRow("bottom-right corner moves both") << rect(1500, 900, 700, 200) << rect(1220, 840, 700, 200);
    // The top and left edges are limits as well, so a negative coordinate becomes 0.
    QTest::newRow("above the top moves down") << rect(100, -50, 700, 200) << rect(100, 0, 700, 200);
    QTest::newRow("left of the left moves right") << rect(-30, 100, 700, 200) << rect(0, 100, 700, 200);
}

void tst_DlgVideoRecordContorl::pushedBackIntoTheWorkArea()
{
    QFETCH(QRect, geometry);
    QFETCH(QRect, kept);
    QCOMPARE(PanelPlacement::keptInWorkArea(QRect(0, 0, 1920, 1040), geometry), kept);
}

void tst_DlgVideoRecordContorl::heldOnTheDisplayWhenDragged_data()
{
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QPoint>("held");
    // A dragged panel is held on the whole display, 1920 x 1080, and not on the smaller work area
    // of the tests above. It may be dragged over a desktop panel at the bottom.
    QTest::newRow("inside") << rect(100, 100, 700, 60) << QPoint(100, 100);
    QTest::newRow("past the left") << rect(-200, 100, 700, 60) << QPoint(0, 100);
    QTest::newRow("past the right") << rect(1500, 100, 700, 60) << QPoint(1220, 100);
    // 1080 - 60 = 1020. Held to a work area 1040 high it would have stopped at 980.
    QTest::newRow("past the bottom") << rect(100, 1070, 700, 60) << QPoint(100, 1020);
    // Each axis is held on its own: 2500 becomes 1920 - 700 = 1220, and -300 becomes 0.
    QTest::newRow("on the next display") << rect(2500, -300, 700, 60) << QPoint(1220, 0);
}

void tst_DlgVideoRecordContorl::heldOnTheDisplayWhenDragged()
{
    QFETCH(QRect, geometry);
    QFETCH(QPoint, held);
    QCOMPARE(PanelPlacement::clampedToDisplay(QRect(0, 0, 1920, 1080), geometry).topLeft(), held);
}

void tst_DlgVideoRecordContorl::zoomRangeFollowsTheContent_data()
{
    QTest::addColumn<QSize>("content");
    QTest::addColumn<int>("maximum");
    QTest::newRow("a window: no zoom out") << QSize(1920, 1080) << 0;
    // The rows fit (smaller ratio of screen to content - 1) x 100. Here both ratios are 2, which
    // gives 100.
    QTest::newRow("a quarter of the screen") << QSize(960, 540) << 100;
    // The smaller ratio is 1080 / 100 = 10.8, which would give 980 without the limit of 300.
    QTest::newRow("a small region is capped") << QSize(100, 100) << 300;
    // The ratios are 1 and 2. The smaller one decides, so a strip as wide as the screen gets no
    // zoom although its height would allow it.
    QTest::newRow("a wide strip: the smaller side") << QSize(1920, 540) << 0;
    // An empty side must give 0 and not end in a division by zero.
    QTest::newRow("nothing to zoom") << QSize(0, 540) << 0;
}

void tst_DlgVideoRecordContorl::zoomRangeFollowsTheContent()
{
    QFETCH(QSize, content);
    QFETCH(int, maximum);
    QCOMPARE(PanelPlacement::zoomMaximum(QSize(1920, 1080), content), maximum);
}

// ---- Construction and preparing ----

void tst_DlgVideoRecordContorl::freshPanelShowsStopDisabled()
{
    // Nothing is prepared here on purpose: the checks are about what the constructor alone leaves
    // behind.
    m_pPanel = new DlgVideoRecordContorl(nullptr);
    QVERIFY(!child<QToolButton>(m_pPanel, "btnStop")->isEnabled());
    // isHidden() and not isVisible(): the panel itself is not shown yet, so isVisible() would be
    // false for all its buttons and tell nothing.
    QVERIFY(child<QToolButton>(m_pPanel, "btnResume")->isHidden());
    QVERIFY(!child<QToolButton>(m_pPanel, "btnPause")->isHidden());
    QVERIFY(child<QToolButton>(m_pPanel, "btnNext")->isHidden());
    QVERIFY(!child<QToolButton>(m_pPanel, "btnCameraOn")->isHidden());
    QVERIFY(child<QToolButton>(m_pPanel, "btnCameraOff")->isHidden());
    QVERIFY(m_pPanel->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(m_pPanel->warnColor(), QString("yellow"));
    // Only the start is compared, so the text inside the brackets may change without breaking the
    // test.
    const QString strFixed = child<QToolButton>(m_pPanel, "btnFixedMode")->text();
    QVERIFY2(strFixed.startsWith("Fixed Mode ("), qPrintable(strFixed));
}

void tst_DlgVideoRecordContorl::keysNeverClose()
{
    m_pPanel = new DlgVideoRecordContorl(nullptr);
    m_pPanel->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pPanel));
    // In a QDialog Escape rejects, and Return or Enter can press a default button. A recording
    // must not lose its panel to a stray key, so visibility is checked after each one.
    for (int nKey : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        QTest::keyClick(m_pPanel, Qt::Key(nKey));
        QVERIFY(m_pPanel->isVisible());
    }
}

void tst_DlgVideoRecordContorl::videoPreparationCreatesTheRecorder()
{
    // The camera is in the engine and enabled before the panel is built, since the camera button
    // is expected to be usable straight after preparing.
    FakeEngine::instance().setCameras({FakeEngine::makeCamera("Cam", "cam0")});
    ParameterInfo::instance()->setCameraEnable(true);
    DlgVideoRecordContorl *pPanel = preparedPanel();
    QVERIFY(RecordControl::instance()->hasVideoRecorder());
    QCOMPARE(FakeEngine::instance().callCount("scCreateVideoRecorder"), 1);
    QVERIFY(!child<QToolButton>(pPanel, "btnCameraOn")->isHidden());
    QVERIFY(child<QToolButton>(pPanel, "btnCameraOn")->isEnabled());
    QVERIFY(child<QToolButton>(pPanel, "btnWindowList")->isEnabled());
    startRecording(pPanel);
    // Counted over preparing and starting together, so the font name must go to the canvas once in
    // all. A second send from either step fails here.
    QVERIFY(FakeEngine::instance().callsStartingWith("CCanvas::SetFontName").size() == 1);
}

void tst_DlgVideoRecordContorl::closedWindowIsRefused()
{
    // This id is not in m_windows yet, so isWindow() answers false, just as for a window closed
    // after it was picked.
    ParameterInfo::instance()->setCaptureWindow(ScWindow(0x4200007), QRect(10, 10, 400, 300));
    m_pPanel = new DlgVideoRecordContorl(nullptr);
    QVERIFY(!m_pPanel->createVideoRecord());
    QCOMPARE(m_pHost->boxes.size(), 1);
    QCOMPARE(m_pHost->boxes.first().text,
        QString("Cannot record this window, please make sure the window is opened."));
    // The refusal has to come before the engine is asked for a recorder; otherwise there would be
    // one to clean up.
    QCOMPARE(FakeEngine::instance().callCount("scCreateVideoRecorder"), 0);

    // The same window, open, is recorded as a window.
    m_windows.lstWindows << PanelWindows::Entry{0x4200007, rect(10, 10, 400, 300), "Editor"};
    // The first panel must be fully deleted before the second is built, so that the two never
    // share the recording objects.
    m_pPanel->onRelease();
    QTRY_VERIFY(m_pPanel.isNull());
    m_pPanel = new DlgVideoRecordContorl(nullptr);
    QVERIFY(m_pPanel->createVideoRecord());
    // Picking windows to exclude is for recordings of the screen. With a single window as the
    // source the button is disabled.
    QVERIFY(!child<QToolButton>(m_pPanel, "btnWindowList")->isEnabled());
    const QStringList created = FakeEngine::instance().callsStartingWith("scCreateVideoRecorder");
    // One call after two attempts: the refused one made none.
    QCOMPARE(created.size(), 1);
}

void tst_DlgVideoRecordContorl::soundOnlyDisablesPictureTools()
{
    ParameterInfo::instance()->setMicEnable(true);
    FakeEngine::instance().setCaptureDevices({FakeEngine::makeAudioDevice("Mic", "mic0")});
    m_pPanel = new DlgVideoRecordContorl(nullptr);
    QVERIFY(m_pPanel->createAudioRecord());
    // Looked up as plain QWidget so that one loop serves all of them, whatever their class. The
    // name is the failure message and tells which one stayed enabled.
    for (const char *pszName : {"btnCameraOn", "btnCameraOff", "btnEdit", "btnWindowList", "btnSnapshot"})
        QVERIFY2(!child<QWidget>(m_pPanel, pszName)->isEnabled(), pszName);
    QVERIFY(child<QWidget>(m_pPanel, "frmOtherL")->isHidden());
    // Searched below frmOtherR, so a frame of that name elsewhere in the panel would not satisfy
    // the check.
    QVERIFY(child<QWidget>(child<QWidget>(m_pPanel, "frmOtherR"), "frmZoom")->isHidden());
    QVERIFY(child<QWidget>(m_pPanel, "frmMircophone")->isEnabled());
    QVERIFY(!child<QWidget>(m_pPanel, "frmSpeaker")->isEnabled());
    const QRect display = DeviceManager::instance()->getCurDisplayRect();
    // QRect::center() halves in whole numbers: a display from 0 to 1919 has its centre at 959.
    // Depending on whether the panel's width is odd or even, the two centres can differ by one
    // pixel.
    QVERIFY(qAbs(m_pPanel->geometry().center().x() - display.center().x()) <= 1);
}

void tst_DlgVideoRecordContorl::soundOnlyWithoutSourcesIsRefused()
{
    ParameterInfo::instance()->setAudioEnable(false);
    ParameterInfo::instance()->setMicEnable(false);
    m_pPanel = new DlgVideoRecordContorl(nullptr);
    QVERIFY(!m_pPanel->createAudioRecord());
    // No source at all means no recorder. Unlike the closed window, this refusal shows no message
    // box.
    QVERIFY(FakeEngine::instance().callsStartingWith("scCreateAudioRecorder").isEmpty());
    QVERIFY(m_pHost->boxes.isEmpty());
}

// A sound recording has no Stop: the engine's Release finishes its file. A
// slow finish (here 700 ms) must not freeze the window meanwhile.
void tst_DlgVideoRecordContorl::soundOnlyStopKeepsTheWindowResponsive()
{
    ParameterInfo::instance()->setMicEnable(true);
    FakeEngine::instance().setCaptureDevices({FakeEngine::makeAudioDevice("Mic", "mic0")});
    m_pPanel = new DlgVideoRecordContorl(nullptr);
    QVERIFY(m_pPanel->createAudioRecord());
    startRecording(m_pPanel);
    tick(3);
    // Makes the fake hold Release for 700 ms. It is set after the start, so it is the stop that
    // has to wait.
    FakeEngine::instance().setResult("CAudioRecorder::Release.holdMs", 700);
    QSignalSpy done(m_pPanel.data(), &DlgVideoRecordContorl::recordDone);
    // The window thread's longest time away from its events while stopping.
    QElapsedTimer clock;
    clock.start();
    qint64 nLast = 0, nLongest = 0;
    QTimer beat;
    // Each beat measures the time since the one before. The timer is declared after the values the
    // lambda refers to, so it is destroyed before them.
    connect(&beat, &QTimer::timeout, [&] {
        nLongest = qMax(nLongest, clock.elapsed() - nLast);
        nLast = clock.elapsed();
    });
    beat.start(5);
    // Starts the measurement afresh right before the stop, so the time spent setting up is not
    // counted as a freeze.
    nLast = clock.elapsed();
    // Beats arrive during this call only if the stop lets the window's events run while it waits.
    m_pPanel->onRecordStop();
    // Takes in the stretch from the last beat to the return. If the stop blocked throughout, no
    // beat would run at all and this line alone would see the 700 ms.
    nLongest = qMax(nLongest, clock.elapsed() - nLast);
    const qint64 nStop = clock.elapsed();
    QCOMPARE(FakeEngine::instance().callCount("CAudioRecorder::Release"), 1);
    QCOMPARE(done.count(), 1);
    QVERIFY2(nStop >= 700, qPrintable(QString::number(nStop))); // the stop waited for the file
    // Ticks every 5 ms; a loaded machine delays some, never by the finish's
    // 700 ms.
    QVERIFY2(nLongest < 300, qPrintable(QString("the window thread was blocked %1 ms").arg(nLongest)));
}

void tst_DlgVideoRecordContorl::gamePreparationByCorners_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<bool>("fullScreen");
    QTest::addColumn<bool>("asScreen");
    // Being reported as full screen is not enough to be recorded as the screen: the game must also
    // be the topmost window at the corners of the display.
    QTest::newRow("full screen owning all four corners") << rect(0, 0, 1920, 1080) << true << true;
    // Reported as full screen, but 1060 high on a display of 1080: the last 20 rows belong to the
    // window beneath, so this game is recorded as a window.
    QTest::newRow("borderless, one corner left to another window") << rect(0, 0, 1920, 1060) << true << false;
    QTest::newRow("a plain window") << rect(200, 100, 800, 600) << false << false;
}

void tst_DlgVideoRecordContorl::gamePreparationByCorners()
{
    QFETCH(QRect, frame);
    QFETCH(bool, fullScreen);
    QFETCH(bool, asScreen);
    const WId hGame = 0x5400003;
    // The order matters: the game is added last and so lies on top of the window that fills the
    // display.
    m_windows.lstWindows << PanelWindows::Entry{0x100, rect(0, 0, 1920, 1080), "Desktop"}
                         << PanelWindows::Entry{hGame, frame, "Game"};
    // Set before the panel is built, because a watcher made by the window system copies the flag
    // when it is created.
    m_windows.bFullScreen = fullScreen;
    ParameterInfo::instance()->setRecordType(RecordType_Game);
    ParameterInfo::instance()->setCaptureWindow(ScWindow(hGame), frame);
    m_pPanel = new DlgVideoRecordContorl(nullptr);
    QSignalSpy gone(m_pPanel, &DlgVideoRecordContorl::gameHwNotOpen);
    QVERIFY(m_pPanel->createGameRecord());
    QCOMPARE(gone.count(), 0);
    // value(0) gives an empty string when no recorder was made, so the check below fails with a
    // message instead of reading past the list.
    const QString created = FakeEngine::instance().callsStartingWith("scCreateVideoRecorder").value(0);
    // The recorder's set-up names the source: 1 the screen, 2 the window.
    const QString strWant = asScreen
        ? QString("source 1 window 0 area (0,0,1920,1080)")
        : QString("source 2 window %1 ").arg(hGame);
    QVERIFY2(created.contains(strWant), qPrintable(created));
    // The window's area is given from its own top-left corner: the 800 x 600 window at (200,100)
    // must appear as (0,0,800,600).
    if (!asScreen)
        QVERIFY2(created.contains(QString("windowRect (0,0,%1,%2)").arg(frame.width()).arg(frame.height())),
            qPrintable(created));
    m_pPanel->hideForFullScreenApp();
    // Hiding follows the full-screen report and not the kind of source. The borderless game,
    // recorded as a window, still hides the floating panel.
    QCOMPARE(RecordTray::instance()->isFloatPanelHidden(), fullScreen);
}

// ---- Stopping, pausing, resuming ----

void tst_DlgVideoRecordContorl::stopPaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("userStopped");
    QTest::newRow("Stop button") << "button" << true;
    QTest::newRow("tray Stop") << "tray" << true;
    QTest::newRow("segment panel's stop") << "segment" << true;
    QTest::newRow("closing the panel") << "close" << true;
    QTest::newRow("floating panel's Stop") << "float" << true;
    // This path calls onRecordStop() directly, the way the main window does, and must not mark the
    // stop as the user's. The ways that go through the panel's own controls or the tray do mark
    // it.
    QTest::newRow("stop hotkey of the main window") << "hotkey" << false;
}

void tst_DlgVideoRecordContorl::stopPaths()
{
    QFETCH(QString, path);
    QFETCH(bool, userStopped);
    DlgVideoRecordContorl *pPanel = preparedPanel();
    startRecording(pPanel);
    // Past the first two seconds. Earlier, the stop would be put off and recordDone would not have
    // come by the check below.
    tick(3);
    QToolButton *pStop = child<QToolButton>(pPanel, "btnStop");
    QVERIFY(pStop->isEnabled());
    QSignalSpy done(pPanel, &DlgVideoRecordContorl::recordDone);
    if (path == "button")
        pStop->click();
    else if (path == "tray")
        emit RecordTray::instance()->stopTriggered();
    else if (path == "segment")
        emit pStop->clicked(false);
    else if (path == "close")
        pPanel->close();
    else if (path == "float")
        emit floatPanelOf(pPanel)->sgRecStop();
    else
        pPanel->onRecordStop();
    // Exactly one: a path that reaches the stop twice, such as a close that also stops, must not
    // report the end twice.
    QCOMPARE(done.count(), 1);
    QCOMPARE(pPanel->isUserStopped(), userStopped);
    QVERIFY(!RecordControl::instance()->isStarted());
    QVERIFY(!pPanel->isVisible());
}

// A stop in the recording's first two seconds is not lost: the panel says
// it is coming and the tick that passes them carries it out.
void tst_DlgVideoRecordContorl::stopInTheFirstTwoSecondsFollowsThem()
{
    DlgVideoRecordContorl *pPanel = preparedPanel();
    startRecording(pPanel);
    tick(1);
    auto *pStop = child<QToolButton>(pPanel, "btnStop");
    QVERIFY(pStop->isEnabled());
    QSignalSpy done(pPanel, &DlgVideoRecordContorl::recordDone);
    emit RecordTray::instance()->stopTriggered();
    // The stop is held back, not carried out: no report yet, and the recording goes on.
    QCOMPARE(done.count(), 0);
    QVERIFY(RecordControl::instance()->isStarted());
    // Disabled so that the waiting stop cannot be asked for again, while the label shows that it
    // was taken.
    QVERIFY(!pStop->isEnabled());
    QCOMPARE(child<QLabel>(pPanel, "lblLenth")->text(), QString("Stopping..."));
    // Still one second in total, so the held stop must keep waiting however many ticks arrive.
    tick(1);
    QCOMPARE(done.count(), 0);
    // Two seconds count as passed: the stop is carried out on this tick and not on the next.
    tick(2);
    QCOMPARE(done.count(), 1);
    QVERIFY(!RecordControl::instance()->isStarted());
}

void tst_DlgVideoRecordContorl::pauseAndResumePaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("buttons") << "button";
    QTest::newRow("tray entries") << "tray";
    QTest::newRow("pause hotkey") << "hotkey";
    QTest::newRow("floating panel") << "float";
}

void tst_DlgVideoRecordContorl::pauseAndResumePaths()
{
    QFETCH(QString, path);
    DlgVideoRecordContorl *pPanel = preparedPanel();
    startRecording(pPanel);
    QToolButton *pPause = child<QToolButton>(pPanel, "btnPause");
    QToolButton *pResume = child<QToolButton>(pPanel, "btnResume");
    // One action for both directions. The hotkey has a single entry, which must pause a running
    // recording and resume a paused one; the other paths have separate controls.
    auto act = [&](bool bPause) {
        if (path == "button")
            (bPause ? pPause : pResume)->click();
        else if (path == "tray")
            bPause ? emit RecordTray::instance()->pauseTriggered() : emit RecordTray::instance()->resumeTriggered();
        else if (path == "float")
            bPause ? emit floatPanelOf(pPanel)->sgRecPause() : emit floatPanelOf(pPanel)->sgRecResume();
        else
            pPanel->onPauseOrResume();
    };
    act(true);
    QVERIFY(!RecordControl::instance()->isRecording());
    // isHidden() looks at the button's own state. On the floating path the whole bar is hidden,
    // and isVisible() would be false for both buttons.
    QVERIFY(pPause->isHidden());
    QVERIFY(!pResume->isHidden());
    // One engine call for one action: the same request arriving over two connections would pause
    // twice.
    QCOMPARE(FakeEngine::instance().callCount("CVideoRecorder::Pause"), 1);
    act(false);
    QVERIFY(RecordControl::instance()->isRecording());
    QVERIFY(!pPause->isHidden());
    QVERIFY(pResume->isHidden());
    QCOMPARE(FakeEngine::instance().callCount("CVideoRecorder::Resume"), 1);
}

void tst_DlgVideoRecordContorl::pausedTimeStandsStill()
{
    DlgVideoRecordContorl *pPanel = preparedPanel();
    startRecording(pPanel);
    tick(4);
    QLabel *pTime = child<QLabel>(pPanel, "lblLenth");
    const QString strBefore = pTime->text();
    // An empty label would make the comparison at the end pass without proving anything.
    QVERIFY(!strBefore.isEmpty());
    child<QToolButton>(pPanel, "btnPause")->click();
    // Stands for an update that arrives after the pause. The label must keep the time at which the
    // recording was paused.
    emit RecordControl::instance()->sigUpdateInfo("00:00:09", "9 MB");
    QCOMPARE(pTime->text(), strBefore);
}

void tst_DlgVideoRecordContorl::hotkeySevenSwapsBarAndFloatingPanel()
{
    DlgVideoRecordContorl *pPanel = preparedPanel();
    startRecording(pPanel);
    QVERIFY(pPanel->isVisible());
    emit HotkeyManage::instance()->hotkeyPressEvent(7);
    // The pointer is tested first, since there may be no floating panel before the first swap. The
    // wait allows for a swap that finishes through the event loop.
    QTRY_VERIFY(pPanel->floatPanel() && pPanel->floatPanel()->isVisible());
    QVERIFY(!pPanel->isVisible());
    QVERIFY(pPanel->isFloatMode());
    // The bar comes back where the floating panel was, so a panel moved while floating does not
    // jump back to its old place.
    const QPoint ptFloat = pPanel->floatPanel()->pos();
    emit HotkeyManage::instance()->hotkeyPressEvent(7);
    QTRY_VERIFY(pPanel->isVisible());
    QVERIFY(!pPanel->floatPanel()->isVisible());
    QVERIFY(!pPanel->isFloatMode());
    QCOMPARE(pPanel->pos(), ptFloat);
}

// ---- Tools ----

void tst_DlgVideoRecordContorl::textToolSendsItsSettings()
{
    DlgVideoRecordContorl *pPanel = preparedPanel();
    startRecording(pPanel);
    GwColor *pEdit = pPanel->editBar();
    const QColor color(0x20, 0x80, 0xF0);
    // The colour is set before the calls are cleared, so that only what choosing the tool sends is
    // compared.
    pEdit->setColorByColor(color);
    FakeEngine::instance().clearCalls();
    pEdit->chooseTool(CanvasShape_Text);
    QColor fill = color;
    // Text gets a fill of the same colour, fully transparent, so no box is painted behind the
    // letters.
    fill.setAlpha(0);
    const QStringList expected = {"CCanvas::SetTool(9)", QString("CCanvas::SetColor(%1)").arg(engineColor(color)),
        QString("CCanvas::SetFillColor(%1)").arg(engineColor(fill)),
        QString("CCanvas::SetPenSize(%1)").arg(pEdit->getFontPixelSize())};
    // The whole list is compared, so the order counts and any further canvas call fails the test.
    // For text, the pen size carries the font size in pixels.
    QCOMPARE(FakeEngine::instance().callsStartingWith("CCanvas::"), expected);
    QVERIFY(pPanel->isToolActive());
    QVERIFY(child<QToolButton>(pPanel, "btnEdit")->isChecked());
}

void tst_DlgVideoRecordContorl::numberToolUsesItsOwnColours()
{
    DlgVideoRecordContorl *pPanel = preparedPanel();
    startRecording(pPanel);
    GwColor *pEdit = pPanel->editBar();
    pEdit->incrementNumber();
    pEdit->incrementNumber();
    FakeEngine::instance().clearCalls();
    pEdit->chooseTool(CanvasShape_Number);
    // The start number goes out before the tool is chosen. The number's background is sent as the
    // fill colour and its digits as the drawing colour, not the colour used by the other tools.
    const QStringList expected = {QString("CCanvas::SetStartNumber(%1)").arg(pEdit->getStartNumber()),
        "CCanvas::SetTool(8)", QString("CCanvas::SetFillColor(%1)").arg(engineColor(pEdit->getNumberBackColor())),
        QString("CCanvas::SetColor(%1)").arg(engineColor(pEdit->getNumberFontColor())),
        QString("CCanvas::SetPenSize(%1)").arg(pEdit->getPenSize())};
    QCOMPARE(FakeEngine::instance().callsStartingWith("CCanvas::"), expected);
    // Two increments give 2, so the count starts at 0.
    QCOMPARE(pEdit->getStartNumber(), 2);
}

void tst_DlgVideoRecordContorl::toolbarMadeOnFirstNeed_data()
{
    QTest::addColumn<QString>("need");
    QTest::addColumn<QStringList>("toolCalls");
    // The empty list means that opening the toolbar by button or Edit key picks no tool.
    QTest::newRow("Edit clicked") << "click" << QStringList();
    QTest::newRow("Edit key") << "edit key" << QStringList();
    // The key reaches the toolbar made by it: its tool starts at once.
    QTest::newRow("rectangle key") << "rectangle key"
                                   << QStringList{QString("CCanvas::SetTool(%1)").arg(CanvasShape_Rectangle)};
}

void tst_DlgVideoRecordContorl::toolbarMadeOnFirstNeed()
{
    QFETCH(QString, need);
    QFETCH(QStringList, toolCalls);
    DlgVideoRecordContorl::measureEditBarAhead();
    DlgVideoRecordContorl *pPanel = preparedPanel();
    startRecording(pPanel);
    // Shows that starting a recording does not build the toolbar. Without this, the rows below
    // would prove nothing about first need.
    QVERIFY(!pPanel->findChild<GwColor *>());
    auto *pPages = child<QStackedWidget>(pPanel, "frmStateMachine");
    const QSize size = pPages->sizeHint();
    const QSize least = pPages->minimumSizeHint();
    FakeEngine::instance().clearCalls();
    if (need == "click")
        child<QToolButton>(pPanel, "btnEdit")->click();
    else
        emit HotkeyManage::instance()->hotkeyPressEvent(need == "edit key" ? HotKeyEditEnter : HotKeyRectangle);
    // Waits, since the toolbar may be built and shown through the event loop. The checks after it
    // rely on that being done.
    QTRY_VERIFY(child<QToolButton>(pPanel, "btnEdit")->isChecked());
    QVERIFY(pPanel->findChild<GwColor *>("frmEdit"));
    QCOMPARE(pPages->currentWidget()->objectName(), QString("pageEdit"));
    QCOMPARE(FakeEngine::instance().callsStartingWith("CCanvas::SetTool"), toolCalls);
    // Made, the toolbar asks for the room its stand-in held.
    QCOMPARE(pPages->sizeHint(), size);
    QCOMPARE(pPages->minimumSizeHint(), least);
}

void tst_DlgVideoRecordContorl::editingTextBlocksUndoRedoDelete()
{
    DlgVideoRecordContorl *pPanel = preparedPanel();
    startRecording(pPanel);
    RecordControl *pControl = RecordControl::instance();
    // Brings the panel to the state of typing in a text shape: canvas active, a shape selected,
    // text editing on. With a shape selected, Delete would have something to act on.
    emit pControl->screenCavasEvent(true, true);
    emit pControl->shapeSelected(FakeEngine::instance().shapeObject());
    emit pControl->textEditChanged(true);
    // Lets queued slots run, so the panel knows about the text editing before the keys arrive.
    QCoreApplication::processEvents();
    FakeEngine::instance().clearCalls();
    // The second half shows what these reach when nothing blocks them: 15 undoes, 16 redoes and 30
    // deletes the selected shape.
    for (int nHotkey : {15, 16, 30})
        pPanel->onHotkeyPressEvent(nHotkey);
    // The slots are blocked as well as the keys, so the toolbar's own undo and redo cannot get
    // past the rule.
    pPanel->onUndo();
    pPanel->onRedo();
    QCOMPARE(FakeEngine::instance().callsStartingWith("CCanvas::"), QStringList());

    // The counter-check: the same keys work once editing ends, so the silence before came from the
    // text editing and not from a missing connection.
    emit pControl->textEditChanged(false);
    QCoreApplication::processEvents();
    for (int nHotkey : {15, 16, 30})
        pPanel->onHotkeyPressEvent(nHotkey);
    QCOMPARE(FakeEngine::instance().callsStartingWith("CCanvas::"),
        QStringList({"CCanvas::Undo()", "CCanvas::Redo()", "CCanvas::DeleteSelectedShape()"}));
}

void tst_DlgVideoRecordContorl::mutingTheMicrophoneDisablesItsSlider()
{
    ParameterInfo::instance()->setMicEnable(true);
    DlgVideoRecordContorl *pPanel = preparedPanel();
    QToolButton *pMic = child<QToolButton>(pPanel, "btnMicro");
    QToolButton *pMicMute = child<QToolButton>(pPanel, "btnMicroMute");
    VolumeMeasureSlider *pSlider = child<VolumeMeasureSlider>(pPanel, "sliderMiroVolume");
    QVERIFY(pSlider->isEnabled());
    // A click by the user both swaps the two buttons and disables the slider. The click on the
    // other button undoes it.
    pMic->click();
    QVERIFY(!pSlider->isEnabled());
    QVERIFY(pMic->isHidden());
    QVERIFY(!pMicMute->isHidden());
    pMicMute->click();
    QVERIFY(pSlider->isEnabled());

    // A mute reported by the volume control swaps the buttons only.
    emit VolumeControl::instance()->volume(1, true, 40.0f);
    QVERIFY(pMic->isHidden());
    // A reported mute leaves the slider usable, unlike the click above, and still moves it to the
    // reported volume of 40.
    QVERIFY(pSlider->isEnabled());
    QCOMPARE(pSlider->value(), 40);
}

void tst_DlgVideoRecordContorl::excludedWindowsNameTheButton()
{
    // The second window has no title, to see what the button shows for it.
    m_windows.lstWindows << PanelWindows::Entry{0x61, rect(0, 0, 100, 100), "Notes"}
                         << PanelWindows::Entry{0x62, rect(0, 0, 100, 100), QString()};
    DlgVideoRecordContorl *pPanel = preparedPanel();
    AlignToolbutton *pButton = child<AlignToolbutton>(pPanel, "btnWindowList");
    pPanel->show();
    QVERIFY(QTest::qWaitForWindowExposed(pPanel));
    // The button for excluded windows becomes visible only after this click, and its text is
    // checked once it is.
    child<QToolButton>(pPanel, "btnOther")->click();
    QTRY_VERIFY(pButton->isVisible());
    QTRY_COMPARE(pButton->text(), QString("Select window to exclude"));
    QVERIFY(QMetaObject::invokeMethod(pPanel, "onExcludeWindowChanged", Q_ARG(ScWindow, 0x61), Q_ARG(bool, true)));
    QVERIFY(QMetaObject::invokeMethod(pPanel, "onExcludeWindowChanged", Q_ARG(ScWindow, 0x62), Q_ARG(bool, true)));
    // Both windows are excluded, but the untitled one adds nothing to the text. The engine's list
    // below holds both.
    QCOMPARE(pButton->text(), QString("Notes;"));
    QCOMPARE(pButton->toolTip(), QString("Notes;"));
    QCOMPARE(FakeEngine::instance().excludedWindows(), QVector<ScWindow>({0x61, 0x62}));
    QVERIFY(QMetaObject::invokeMethod(pPanel, "onExcludeWindowChanged", Q_ARG(ScWindow, 0x61), Q_ARG(bool, false)));
    // With only the untitled window left there is no name to show, so the prompt returns although
    // 0x62 is still excluded in the engine.
    QCOMPARE(pButton->text(), QString("Select window to exclude"));
    QCOMPARE(pButton->toolTip(), QString("Click here to select windows to remove from recording"));
    QCOMPARE(FakeEngine::instance().excludedWindows(), QVector<ScWindow>({0x62}));
}

void tst_DlgVideoRecordContorl::compatibilityModeKeepsFixedMode()
{
    // The answer has to be in place before the panel is built, because the panel already asks for
    // its mode at construction.
    FakeEngine::instance().setResult("scIsHighPerformanceMode", 0);
    // Listens before the panel exists, so a warning sent by its constructor would be counted.
    QSignalSpy warn(SignalsTransfer::instance(), &SignalsTransfer::sgShowLowPerformanceWarn);
    DlgVideoRecordContorl *pPanel = preparedPanel();
    QCOMPARE(warn.count(), 0); // the panel's own call at construction warns nobody
    pPanel->onHotkeyPressEvent(11);
    QCOMPARE(warn.count(), 1);
    // The refused switch must leave both buttons as they were, and the engine must not have been
    // given a follow mode.
    QVERIFY(child<QToolButton>(pPanel, "btnFixedMode")->isChecked());
    QVERIFY(!child<QToolButton>(pPanel, "btnFollowMouse")->isChecked());
    QVERIFY(FakeEngine::instance().callsStartingWith("CVideoRecorder::SetZoomFollowMode").isEmpty());
}

// ---- Release ----

void tst_DlgVideoRecordContorl::releaseCutsEveryWire()
{
    DlgVideoRecordContorl *pPanel = preparedPanel();
    startRecording(pPanel);
    QSignalSpy done(pPanel, &DlgVideoRecordContorl::recordDone);
    QSignalSpy errors(pPanel, &DlgVideoRecordContorl::sigErrorOccur);
    // The panel is cut off at once but deleted later through the event loop. That is why pPanel
    // can still be used below, up to the wait at the end.
    pPanel->onRelease();
    QVERIFY(DlgVideoRecordContorl::isPanelReleased());
    emit RecordTray::instance()->pauseTriggered();
    emit HotkeyManage::instance()->hotkeyPressEvent(7);
    emit RecordControl::instance()->sigRecCompleted();
    emit RecordControl::instance()->sigErrorOccur();
    // Still recording: neither the tray's pause nor the other signals reached the released panel.
    QVERIFY(RecordControl::instance()->isRecording());
    QCOMPARE(done.count(), 0);
    QCOMPARE(errors.count(), 0);
    // A stop that still reaches it stops the recording but tells nobody.
    pPanel->onRecordStop();
    // The recording itself must still end, or the engine would go on without a panel to stop it.
    QVERIFY(!RecordControl::instance()->isStarted());
    QCOMPARE(done.count(), 0);
    QTRY_VERIFY(m_pPanel.isNull());
}

void tst_DlgVideoRecordContorl::endActionSurvivesAPanelThatNeverRecorded_data()
{
    QTest::addColumn<bool>("recorded");
    QTest::addColumn<int>("after");
    // The number is the end action expected once the panel is gone. A panel that never recorded
    // leaves the 3 for whoever records next; one that did record resets it to 0.
    QTest::newRow("released for a webcam-only start") << false << 3;
    QTest::newRow("released after its recording") << true << 0;
}

void tst_DlgVideoRecordContorl::endActionSurvivesAPanelThatNeverRecorded()
{
    QFETCH(bool, recorded);
    QFETCH(int, after);
    ParameterInfo::instance()->setCompletedTask(3);
    DlgVideoRecordContorl *pPanel = preparedPanel();
    if (recorded) {
        startRecording(pPanel);
        pPanel->onRecordStop();
    }
    // What the main window reads right after releasing the panel.
    pPanel->onRelease();
    // No events have run since the release, so the panel still exists and the action can be read
    // in both rows. The reset comes with the deletion, not with the release.
    QCOMPARE(ParameterInfo::instance()->getCompletedTask(), 3);
    QTRY_VERIFY(m_pPanel.isNull());
    QCOMPARE(ParameterInfo::instance()->getCompletedTask(), after);
}

void tst_DlgVideoRecordContorl::segmentPanelDecidesEachTick_data()
{
    QTest::addColumn<bool>("segments");
    QTest::addColumn<int>("nextSegments");
    QTest::addColumn<int>("done");
    QTest::newRow("10 s slices, three pieces: cut") << true << 1 << 0;
    QTest::newRow("auto-stop after 10 s: the user's stop") << false << 0 << 1;
}

void tst_DlgVideoRecordContorl::segmentPanelDecidesEachTick()
{
    QFETCH(bool, segments);
    QFETCH(int, nextSegments);
    QFETCH(int, done);
    SegmentSetting setting;
    // The same in both rows: with UseSegments on, the length of 10 cuts the recording, and with it
    // off the same length ends it.
    setting.UseAutoStop = true;
    setting.CellStop = 0;
    setting.SliceLength = 10;
    setting.UseSegments = segments;
    setting.SegmentsStop = 2;
    setting.SliceCount = 3;
    // Set before the panel is prepared, since isSegmentRecording() is checked before any recording
    // starts.
    SegmentRecordManage::instance()->setSegmentSetting(setting);
    DlgVideoRecordContorl *pPanel = preparedPanel();
    QCOMPARE(pPanel->isSegmentRecording(), segments);
    startRecording(pPanel);
    QSignalSpy spyDone(pPanel, &DlgVideoRecordContorl::recordDone);
    // Below the limit of 10, so neither a cut nor a stop may happen yet.
    tick(5);
    QCOMPARE(FakeEngine::instance().callCount("CVideoRecorder::NextSegment"), 0);
    // Reaching 10 is enough. With three pieces wanted, the first is closed by NextSegment and the
    // recording goes on; without segments it stops and recordDone comes once.
    tick(10);
    QCOMPARE(FakeEngine::instance().callCount("CVideoRecorder::NextSegment"), nextSegments);
    QCOMPARE(spyDone.count(), done);
    // An automatic stop has to look like the user's own, unlike the stop hotkey above.
    if (done)
        QVERIFY(pPanel->isUserStopped());
}

QTEST_MAIN(tst_DlgVideoRecordContorl)
#include "tst_DlgVideoRecordContorl.moc"
