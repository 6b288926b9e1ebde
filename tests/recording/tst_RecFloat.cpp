// The floating recording panel over the fake engine's recorder: the time it
// shows, growing on a resting mouse and shrinking on leave, its buttons and
// the recorder's pause state; and the tray hint's text and place.
#include "RecordTestFixture.h"

#include "Framework/YkResourceMgr.h"
#include "Framework/YkSettings.h"
#include "devices/VolumeControl.h"
#include "hotkeys/HotkeyManage.h"
#include "recording/ui/DlgRecFloat.h"
#include "recording/ui/DlgTrayHelp.h"
#include "recording/ui/RecordControl.h"
#include "recording/ui/SegmentRecordManage.h"
#include "settings/ParameterInfo.h"
#include "support/FakeEngine.h"
#include "support/PostedEvents.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QTest>
#include <QDialog>
#include <QEvent>
#include <QKeySequence>
#include <QMetaObject>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QWidget>

namespace {
// Starts a screen recording through RecordControl. The test that calls this must end it with
// onStopRecord(). A failed check returns from this helper only, with the test already marked as
// failed.
void startRecording()
{
    VideoOption setup;
    setup.source = CaptureSource_Screen;
    setup.area = ScRect{0, 0, 640, 480};
    setup.codecType = VideoCodec_H264;
    setup.frameRate = 30;
    setup.quality = 3;
    QVERIFY(RecordControl::instance()->initVideoRecord(nullptr, "Video", setup, AudioOption()));
    RecordControl::instance()->onStartRecord(true);
    QVERIFY(RecordControl::instance()->isRecording());
}

// Sets the length the fake engine reports, then runs the recorder's timer slot by name, so no test
// waits for real seconds to pass. invokeMethod() returns false if the slot is renamed.
void tickAt(int nSeconds)
{
    RecordResultInfo info;
    info.seconds = nSeconds;
    info.bytes = 1024;
    FakeEngine::instance().setRecordResult(info);
    QVERIFY(QMetaObject::invokeMethod(RecordControl::instance(), "onUpdateTimer"));
}

// Returns null when no child has that object name. The callers use the result unchecked, so the
// names in the panel and here must agree.
QToolButton *button(QWidget *pPanel, const char *pszName)
{
    return pPanel->findChild<QToolButton *>(pszName);
}

// Shows the panel and waits for its first shrink to the time.
void showCollapsed(DlgRecFloat &panel)
{
    panel.show();
    QTRY_VERIFY(!panel.isExpanded());
}

// Delivers the event directly and returns after it is handled. The real pointer is not moved, so
// the result of Enter and Leave can be checked on the next line.
void sendMouse(QWidget *pPanel, QEvent::Type type)
{
    QEvent event(type);
    QApplication::sendEvent(pPanel, &event);
}
} // namespace

// Each test builds its own panel on the stack, while the recorder, hotkeys and fake engine are
// shared singletons. init() and cleanup() therefore run around every test and every data row. The
// panel tests drive it with sent events and direct slot calls, then read its child widgets and
// signals. QObject must stay the first base class for moc.
class tst_RecFloat : public QObject, public RecordTestFixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void showsMinutesAndSeconds_data();
    void showsMinutesAndSeconds();
    void firstShowShrinksToTheTime();
    void hoverGrowsAndLeaveShrinks_data();
    void hoverGrowsAndLeaveShrinks();
    void fullPanelKeepsItGrownUntilShownAgain();
    void escapeKeepsThePanel();
    void buttonsEmitAndSwapPauseResume();
    void pausedRecordingShowsResume();
    void hiddenPanelStaysHiddenOnLeave();

    void trayHintNamesThePanelHotkey();
    void trayHintRightEdgeOnTheAnchor_data();
    void trayHintRightEdgeOnTheAnchor();

private:
};

void tst_RecFloat::init()
{
    startRecordTest();
}

void tst_RecFloat::cleanup()
{
    endRecordTest();
    HotkeyManage::release();
    // Checked last, after the fixture and the hotkeys are gone, so an engine object still alive
    // here was left behind by the test.
    QCOMPARE(FakeEngine::instance().liveObjects(), 0);
}

// Minutes are padded to two digits and never turn into hours: 5999 s is 99 * 60 + 59, shown as
// 99:59, and 6000 s becomes 100:00.
void tst_RecFloat::showsMinutesAndSeconds_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("start") << 0 << "00:00";
    QTest::newRow("under a minute") << 59 << "00:59";
    QTest::newRow("one minute one") << 61 << "01:01";
    QTest::newRow("an hour") << 3600 << "60:00";
    QTest::newRow("last two-digit minute") << 5999 << "99:59";
    QTest::newRow("100 minutes") << 6000 << "100:00";
    QTest::newRow("1000 minutes") << 60000 << "1000:00";
}

void tst_RecFloat::showsMinutesAndSeconds()
{
    QFETCH(int, seconds);
    QFETCH(QString, text);
    startRecording();
    tickAt(seconds);
    DlgRecFloat panel;
    // The panel takes the time from the recorder, so the tick has to come before this call.
    panel.updateTime();
    QCOMPARE(panel.findChild<QLabel *>("labTime")->text(), text);
    RecordControl::instance()->onStopRecord(true, true);
}

void tst_RecFloat::firstShowShrinksToTheTime()
{
    DlgRecFloat panel;
    QVERIFY(panel.isExpanded());
    // Read before the first show, while the panel still has its full width.
    const int nDesigned = panel.width();
    showCollapsed(panel);
    QVERIFY(panel.width() < nDesigned);
    QVERIFY(panel.isVisible());
    // The property is empty while shrunk and "Expand" while grown. An unset property also reads as
    // an empty string.
    QCOMPARE(panel.findChild<QWidget *>("frmCon")->property("style").toString(), QString());
}

void tst_RecFloat::hoverGrowsAndLeaveShrinks_data()
{
    QTest::addColumn<bool>("leaveEarly");
    QTest::addColumn<bool>("grown");
    QTest::newRow("mouse rests") << false << true;
    QTest::newRow("mouse leaves within 500 ms") << true << false;
}

void tst_RecFloat::hoverGrowsAndLeaveShrinks()
{
    QFETCH(bool, leaveEarly);
    QFETCH(bool, grown);
    DlgRecFloat panel;
    showCollapsed(panel);
    const int nCollapsed = panel.width();
    sendMouse(&panel, QEvent::Enter);
    // Enter alone must not grow the panel; it only does so after the mouse has rested.
    QVERIFY(!panel.isExpanded());
    if (leaveEarly)
        sendMouse(&panel, QEvent::Leave);
    // 600 ms is longer than the 500 ms rest, so by now the panel has either grown or will not grow
    // for this Enter.
    QVERIFY(waitPastTimers(600));
    QCOMPARE(panel.isExpanded(), grown);
    QCOMPARE(panel.width() > nCollapsed, grown);
    QCOMPARE(panel.findChild<QWidget *>("frmCon")->property("style").toString(),
        grown ? QString("Expand") : QString());
    const int nBefore = panel.width();
    sendMouse(&panel, QEvent::Leave);
    QVERIFY(!panel.isExpanded());
    QVERIFY(panel.width() <= nCollapsed);
    // In the early-leave row the panel is already shrunk, so the second Leave must not change its
    // width. In the other row it must get narrower.
    QCOMPARE(panel.width() < nBefore, grown);
}

void tst_RecFloat::fullPanelKeepsItGrownUntilShownAgain()
{
    DlgRecFloat panel;
    QSignalSpy spyBar(&panel, &DlgRecFloat::sgShowRecBar);
    showCollapsed(panel);
    sendMouse(&panel, QEvent::Enter);
    QTRY_VERIFY(panel.isExpanded());
    // Asks for the recording bar once and holds the panel grown, so the Leave that follows has no
    // effect.
    panel.clickFullPanel();
    QCOMPARE(spyBar.count(), 1);
    sendMouse(&panel, QEvent::Leave);
    QVERIFY(panel.isExpanded());
    // Shown again, the panel shrinks on the next leave.
    panel.hide();
    panel.show();
    sendMouse(&panel, QEvent::Leave);
    QVERIFY(!panel.isExpanded());
}

void tst_RecFloat::escapeKeepsThePanel()
{
    DlgRecFloat panel;
    QSignalSpy spyFinished(&panel, &QDialog::finished);
    showCollapsed(panel);
    // A plain QDialog would reject and hide on Escape, emitting finished().
    QTest::keyClick(&panel, Qt::Key_Escape);
    QVERIFY(waitForPostedEvents());
    QVERIFY(panel.isVisible());
    QCOMPARE(spyFinished.count(), 0);
}

void tst_RecFloat::buttonsEmitAndSwapPauseResume()
{
    DlgRecFloat panel;
    showCollapsed(panel);
    sendMouse(&panel, QEvent::Enter);
    // The buttons have to be on screen for isVisible() and the mouse clicks, so the panel is grown
    // first.
    QTRY_VERIFY(panel.isExpanded());
    QSignalSpy spyPause(&panel, &DlgRecFloat::sgRecPause);
    QSignalSpy spyResume(&panel, &DlgRecFloat::sgRecResume);
    QSignalSpy spyStop(&panel, &DlgRecFloat::sgRecStop);
    QToolButton *pPause = button(&panel, "btnPause");
    QToolButton *pResume = button(&panel, "btnResume");
    QVERIFY(pPause->isVisible() && !pResume->isVisible());
    QTest::mouseClick(pPause, Qt::LeftButton);
    QCOMPARE(spyPause.count(), 1);
    // No recording runs in this test, so the slots that swap the two buttons are called by hand
    // after each click.
    panel.onPauseClicked();
    QVERIFY(!pPause->isVisible() && pResume->isVisible());
    QTest::mouseClick(pResume, Qt::LeftButton);
    QCOMPARE(spyResume.count(), 1);
    panel.onResumeClicked();
    QVERIFY(pPause->isVisible() && !pResume->isVisible());
    QTest::mouseClick(button(&panel, "btnStop"), Qt::LeftButton);
    QCOMPARE(spyStop.count(), 1);
    // Stop must not have added a pause or resume signal: one of each makes 2.
    QCOMPARE(spyPause.count() + spyResume.count(), 2);
}

// A new panel takes its buttons from the recorder's state at construction. Neither panel is shown,
// so isVisibleTo() is used, which tells whether a button would appear if its panel did. The first
// panel is destroyed before the recording resumes, and the second is built afterwards.
void tst_RecFloat::pausedRecordingShowsResume()
{
    startRecording();
    RecordControl::instance()->pauseRecord();
    {
        DlgRecFloat panel;
        QVERIFY(!button(&panel, "btnPause")->isVisibleTo(&panel));
        QVERIFY(button(&panel, "btnResume")->isVisibleTo(&panel));
    }
    RecordControl::instance()->resumeRecord();
    DlgRecFloat panel;
    QVERIFY(button(&panel, "btnPause")->isVisibleTo(&panel));
    QVERIFY(!button(&panel, "btnResume")->isVisibleTo(&panel));
    RecordControl::instance()->onStopRecord(true, true);
}

void tst_RecFloat::hiddenPanelStaysHiddenOnLeave()
{
    DlgRecFloat panel;
    showCollapsed(panel);
    sendMouse(&panel, QEvent::Enter);
    QTRY_VERIFY(panel.isExpanded());
    // Hidden while still grown, so the Leave below would normally shrink it. That must not bring
    // the panel back on screen, even once posted events have run.
    panel.hide();
    sendMouse(&panel, QEvent::Leave);
    QVERIFY(waitForPostedEvents());
    QVERIFY(!panel.isVisible());
}

void tst_RecFloat::trayHintNamesThePanelHotkey()
{
    DlgTrayHelp hint;
    const QString text = hint.findChild<QLabel *>("lblHint")->text();
    const QString key = HotkeyManage::instance()->getHotkey(HotKeyPanel).toString(QKeySequence::NativeText);
    // With an empty key the next check would only look for "[]." and prove little.
    QVERIFY(!key.isEmpty());
    QVERIFY2(text.endsWith("[" + key + "]."), qPrintable(text));
    // This is the key in place when no test has set another.
    QCOMPARE(key, QString("Alt+H"));
    QSignalSpy spyAccepted(&hint, &QDialog::accepted);
    hint.findChild<QPushButton *>("btnOK")->click();
    QCOMPARE(spyAccepted.count(), 1);
}

void tst_RecFloat::trayHintRightEdgeOnTheAnchor_data()
{
    QTest::addColumn<int>("moveRight");
    QTest::newRow("skin's shift 0") << 0;
    QTest::newRow("skin's shift 12") << 12;
}

void tst_RecFloat::trayHintRightEdgeOnTheAnchor()
{
    QFETCH(int, moveRight);
    DlgTrayHelp hint;
    hint.setMoveRight(moveRight);
    const QPoint anchor(900, 300);
    hint.setShowPos(anchor);
    hint.show();
    // The width changes after the position was set and the hint shown, so the hint must move
    // itself to keep its right edge in place.
    hint.resize(500, 120);
    // The skin's shift scales with the display zoom and is cut to whole pixels. With shift 12 at
    // zoom 1.5 it is 18, so x is 900 - 500 + 18 = 418; with shift 0 x is 400 at any zoom.
    const int nShift = int(moveRight * YkResourceMgr::getZoomDPI());
    QCOMPARE(hint.pos(), QPoint(anchor.x() - 500 + nShift, anchor.y()));
}

QTEST_MAIN(tst_RecFloat)
#include "tst_RecFloat.moc"
