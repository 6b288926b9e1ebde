// The recording control panel on the test X server with a window manager:
// where it appears beside the recording, the tool area folding away on the
// first show and pushing the panel into the work area and back, the clamp
// while it is dragged, and its look in both skins.
#include "RecordTestFixture.h"

#include "Framework/YkResourceMgr.h"
#include "Framework/YkSettings.h"
#include "devices/VolumeControl.h"
#include "hotkeys/HotkeyManage.h"
#include "os/WindowSystem.h"
#include "recording/panel/DlgVideoRecordContorl.h"
#include "recording/ui/RecordControl.h"
#include "recording/ui/RecordTray.h"
#include "recording/ui/SegmentRecordManage.h"
#include "uikit/ShownPlace.h"
#include "settings/ParameterInfo.h"
#include "support/FakeEngine.h"
#include "support/PointerReaches.h"
#include "support/TestWindows.h"
#include "support/WindowLook.h"
#include "support/XdoDrag.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QSlider>
#include <QScreen>
#include <QTemporaryDir>
#include <QStackedWidget>
#include <QToolButton>
#include <QTest>
#include <QChar>
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QWidget>

namespace {
template <class T> T *child(QWidget *pPanel, const char *pszName)
{
    T *pChild = pPanel->findChild<T *>(pszName);
    if (!pChild)
        qFatal("no child %s", pszName);
    return pChild;
}

// Where the X server shows a window (Qt's own idea of it can be stale).
QRect shownRect(QWidget *pWindow)
{
    return WindowSystem::instance()->frameGeometry(pWindow->winId());
}

// The desktop point of a widget's centre, by where the X server shows its
// window.
QPoint shownCentre(QWidget *pWidget)
{
    return shownRect(pWidget->window()).topLeft()
        + pWidget->mapTo(pWidget->window(), pWidget->rect().center());
}

// Where a window dragged by the vector ends: held inside the recorded
// display (the left monitor, 1920 x 1080).
QPoint heldOnDisplay(const QRect &rcWindow, const QPoint &by)
{
    const QRect rcDisplay(0, 0, 1920, 1080);
    return QPoint(
        qBound(rcDisplay.left(), rcWindow.left() + by.x(), rcDisplay.right() + 1 - rcWindow.width()),
        qBound(rcDisplay.top(), rcWindow.top() + by.y(), rcDisplay.bottom() + 1 - rcWindow.height()));
}

// The pointer's path for a drag by the vector, kept on the X screen (the
// pointer itself cannot leave it).
QPoint dragEnd(const QPoint &ptFrom, const QPoint &by)
{
    const QRect rcScreens = QGuiApplication::primaryScreen()->virtualGeometry();
    const QPoint pt = ptFrom + by;
    return QPoint(qBound(rcScreens.left(), pt.x(), rcScreens.right()),
        qBound(rcScreens.top(), pt.y(), rcScreens.bottom()));
}

// The X pointer brought onto the window at the point from outside it, so
// that the window hears it arrive.
bool pointerOnto(QWidget *pWindow, const QPoint &pt)
{
    const QRect rcShown = shownRect(pWindow);
    const QPoint ptAway(
        rcShown.right() + 40 < 3800 ? rcShown.right() + 40 : rcShown.left() - 40, rcShown.top());
    return xdo({"mousemove", QString::number(ptAway.x()), QString::number(ptAway.y())})
        && pointerReaches(pWindow, pt);
}

void addDragRows()
{
    QTest::addColumn<QPoint>("by");
    QTest::newRow("within the display") << QPoint(-300, -250);
    QTest::newRow("past the left edge") << QPoint(-1500, 40);
    QTest::newRow("past the top edge") << QPoint(30, -1000);
    QTest::newRow("onto the second monitor") << QPoint(1600, -100);
    QTest::newRow("past the bottom edge") << QPoint(-200, 900);
}
} // namespace

class tst_DlgVideoRecordContorlX11 : public QObject, public RecordTestFixture
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstShowFoldsTheToolAreaBesideTheRecording_data();
    void firstShowFoldsTheToolAreaBesideTheRecording();
    void toolAreaPushesIntoTheWorkAreaAndBack();
    void draggingStopsAtTheDisplayEdge();
    void barDraggedByHand_data();
    void barDraggedByHand();
    void swapShowsTheFloatingPanelAtTheBar_data();
    void swapShowsTheFloatingPanelAtTheBar();
    void floatingPanelDraggedByHand_data();
    void floatingPanelDraggedByHand();
    void looksFinishedInEachSkin_data();
    void looksFinishedInEachSkin();
    void toolbarLeftForEditKeepsThePanelsSize_data();
    void toolbarLeftForEditKeepsThePanelsSize();
    void zoomGoesNoFurtherOutThanTheRecording_data();
    void zoomGoesNoFurtherOutThanTheRecording();
    void recordingEndsWhileTheSnapshotShrinks();

private:
    DlgVideoRecordContorl *shownPanel(const QRect &rcRecord);
    QWidget *swappedToFloat(DlgVideoRecordContorl *pPanel, const QString &strBy);
    void checkNothingClipped(QWidget *pHost);

    QPointer<DlgVideoRecordContorl> m_pPanel;
};

void tst_DlgVideoRecordContorlX11::initTestCase()
{
    QApplication::setQuitOnLastWindowClosed(false);
}

void tst_DlgVideoRecordContorlX11::init()
{
    startRecordTest();
    FakeEngine::instance().setCaptureDevices({FakeEngine::makeAudioDevice("Mic", "mic0")});
    FakeEngine::instance().setRenderDevices({FakeEngine::makeAudioDevice("Out", "out0")});
    YkSettings::instance()->setApplicationParam("Remind/RecTray", false);
}

void tst_DlgVideoRecordContorlX11::cleanup()
{
    HotkeyManage::release();
    if (m_pPanel) {
        m_pPanel->onRelease();
        QTRY_VERIFY(m_pPanel.isNull());
    }
    endRecordTest();
}

// A prepared screen recording of the rectangle, the panel shown and its
// first fold done.
DlgVideoRecordContorl *tst_DlgVideoRecordContorlX11::shownPanel(const QRect &rcRecord)
{
    ParameterInfo::instance()->setMicEnable(true);
    ParameterInfo::instance()->setRecordRect(rcRecord);
    m_pPanel = new DlgVideoRecordContorl(nullptr);
    if (!m_pPanel->createVideoRecord())
        qWarning("not prepared");
    m_pPanel->showWindow();
    if (!QTest::qWaitForWindowExposed(m_pPanel))
        qWarning("not exposed");
    QWidget *pArea = child<QWidget>(m_pPanel, "frmStateMachineCon");
    if (!QTest::qWaitFor([pArea] { return pArea->isHidden(); }, 2000))
        qWarning("the tool area did not fold");
    // The folded bar laid out and shown at its size: its buttons are where
    // a user sees them.
    QWidget *pFloatButton = child<QWidget>(m_pPanel, "btnFloat");
    if (!QTest::qWaitFor(
            [this, pFloatButton] {
                return shownRect(m_pPanel).size() == m_pPanel->size()
                    && pFloatButton->geometry().bottom() < m_pPanel->height();
            },
            5000))
        qWarning("the folded bar did not settle");
    return m_pPanel;
}

void tst_DlgVideoRecordContorlX11::firstShowFoldsTheToolAreaBesideTheRecording_data()
{
    QTest::addColumn<QRect>("record");
    // Work area 1920 x 1040: below the recording, right-aligned with it.
    QTest::newRow("room below for the open panel") << QRect(100, 100, 800, 600);
    // 120 px below: room for the folded panel, not for the open one, and
    // no room on any other side for either.
    QTest::newRow("room below for the folded panel only") << QRect(320, 140, 1280, 780);
}

void tst_DlgVideoRecordContorlX11::firstShowFoldsTheToolAreaBesideTheRecording()
{
    QFETCH(QRect, record);
    ParameterInfo::instance()->setRecordRect(record);
    m_pPanel = new DlgVideoRecordContorl(nullptr);
    QVERIFY(m_pPanel->createVideoRecord());
    m_pPanel->adjustSize();
    const int nFullHeight = m_pPanel->height();
    QVERIFY2(nFullHeight > 120, "the open panel fits below the second row's recording");
    m_pPanel->showWindow();
    QVERIFY(QTest::qWaitForWindowExposed(m_pPanel));
    QWidget *pArea = child<QWidget>(m_pPanel, "frmStateMachineCon");
    QTRY_VERIFY(pArea->isHidden());
    QTRY_VERIFY2(m_pPanel->height() < nFullHeight,
        qPrintable(QString("%1 vs %2").arg(m_pPanel->height()).arg(nFullHeight)));
    QVERIFY(!m_pPanel->isExpanded());
    // Below the recording, its right edge on the recording's right edge,
    // where the X server shows it, and it stays there.
    QTRY_COMPARE(shownRect(m_pPanel).top(), record.bottom() + 1);
    QCOMPARE(shownRect(m_pPanel).right(), record.right());
    QVERIFY(m_pPanel->windowFlags() & Qt::WindowStaysOnTopHint);
    // The window the X server shows is the one the panel names (its place
    // and the magnifier's host window are asked for by that name).
    QTRY_COMPARE(shownRect(m_pPanel), ShownPlace::frameOf(m_pPanel));
    QVERIFY2(!shownRect(m_pPanel).intersects(record), "the panel covers the recording");
}

void tst_DlgVideoRecordContorlX11::toolAreaPushesIntoTheWorkAreaAndBack()
{
    // Nothing free beside a full-screen recording: the work area's corner.
    DlgVideoRecordContorl *pPanel = shownPanel(QRect(0, 0, 1920, 1080));
    // Dragged down to the work area's bottom edge.
    pPanel->move(pPanel->x(), 1040 - ShownPlace::frameOf(pPanel).height());
    QTRY_COMPARE(ShownPlace::frameOf(pPanel).bottom() + 1, 1040);
    const QRect rcFolded = ShownPlace::frameOf(pPanel);
    QToolButton *pOther = child<QToolButton>(pPanel, "btnOther");
    pOther->click();
    QTRY_VERIFY(pPanel->isExpanded());
    // The open area asks for more height; the window manager's answer to
    // the resize comes in its own time.
    QVERIFY(pPanel->minimumSizeHint().height() > rcFolded.height());
    QTRY_COMPARE(ShownPlace::frameOf(pPanel).bottom() + 1, 1040);
    QCOMPARE(child<QStackedWidget>(pPanel, "frmStateMachine")->currentWidget()->objectName(),
        QString("pageOther"));
    QVERIFY(pOther->isChecked());

    // Another page switches without folding.
    child<QToolButton>(pPanel, "btnEdit")->click();
    QVERIFY(pPanel->isExpanded());
    QCOMPARE(
        child<QStackedWidget>(pPanel, "frmStateMachine")->currentWidget()->objectName(), QString("pageEdit"));
    // The open page's button folds it and puts the panel back.
    child<QToolButton>(pPanel, "btnEdit")->click();
    QVERIFY(!pPanel->isExpanded());
    QTRY_COMPARE(ShownPlace::frameOf(pPanel), rcFolded);
}

void tst_DlgVideoRecordContorlX11::draggingStopsAtTheDisplayEdge()
{
    DlgVideoRecordContorl *pPanel = shownPanel(QRect(100, 100, 800, 600));
    // Each move is shown before the next, as a user's would be: the window
    // manager's reports of earlier moves are then all in. Each starts away
    // from where the bar is held: a wait for the held place would otherwise
    // be met at once by the place before the move, while the window manager
    // has not yet taken the move in, and the bar then be seen past the edge
    // for a moment.
    pPanel->move(-250, 300);
    QTRY_COMPARE(shownRect(pPanel).left(), 0);
    pPanel->move(1800, 300);
    QTRY_COMPARE(shownRect(pPanel).right() + 1, 1920);
    pPanel->move(700, 300);
    QTRY_COMPARE(shownRect(pPanel).left(), 700);
    // The second monitor to the right is not the display being recorded.
    pPanel->move(2400, 300);
    QTRY_COMPARE(shownRect(pPanel).right() + 1, 1920);
    // Qt has the place the X server shows (a later resize goes from it).
    QTRY_COMPARE(ShownPlace::frameOf(pPanel).topLeft(), shownRect(pPanel).topLeft());
    QCOMPARE(shownRect(pPanel).right() + 1, 1920);
}

void tst_DlgVideoRecordContorlX11::barDraggedByHand_data()
{
    addDragRows();
}

// The bar has no title bar: the user drags it by the time and size, and it
// stops at the edges of the display being recorded.
void tst_DlgVideoRecordContorlX11::barDraggedByHand()
{
    QFETCH(QPoint, by);
    DlgVideoRecordContorl *pPanel = shownPanel(QRect(300, 200, 800, 500));
    pPanel->startRecord();
    emit RecordControl::instance()->sigUpdateInfo("00:00:07", "1.2 MB/12.5 GB");
    QTRY_VERIFY(shownRect(pPanel).isValid());
    QTRY_COMPARE(shownRect(pPanel).topLeft(), ShownPlace::frameOf(pPanel).topLeft());
    const QRect rcBefore = shownRect(pPanel);
    const QPoint ptGrip = shownCentre(child<QWidget>(pPanel, "lblLenth"));
    QVERIFY(pointerOnto(pPanel, ptGrip));
    const QPoint ptEnd = dragEnd(ptGrip, by);
    QVERIFY(drag(ptGrip, ptEnd));
    const QPoint ptExpected = heldOnDisplay(rcBefore, ptEnd - ptGrip);
    QTRY_COMPARE(shownRect(pPanel).topLeft(), ptExpected);
    // The grip was a label: nothing else happened.
    QVERIFY(pPanel->isVisible());
    QVERIFY(!pPanel->isExpanded());
}

// The floating panel after a click on the bar's float button or its hotkey.
QWidget *tst_DlgVideoRecordContorlX11::swappedToFloat(DlgVideoRecordContorl *pPanel, const QString &strBy)
{
    if (strBy == "button") {
        QWidget *pButton = child<QWidget>(pPanel, "btnFloat");
        const QPoint pt = shownCentre(pButton);
        if (!pointerOnto(pPanel, pt) || !xdo({"click", "1"}))
            qWarning("the float button was not clicked");
    } else {
        HotkeyManage::instance();
        if (!xdo({"key", "alt+i"}))
            qWarning("the hotkey was not pressed");
    }
    if (!QTest::qWaitFor(
            [pPanel] { return pPanel->floatPanel() && pPanel->floatPanel()->isVisible(); }, 5000))
        return nullptr;
    return pPanel->floatPanel();
}

void tst_DlgVideoRecordContorlX11::swapShowsTheFloatingPanelAtTheBar_data()
{
    QTest::addColumn<QString>("by");
    QTest::addColumn<QPoint>("bar");
    // Whether a place given too late is lost depends on how far the window
    // manager has got in taking the new window in: a new panel is swapped
    // from each of several places.
    const QList<QPoint> lstPlaces = {{700, 420}, {260, 610}, {1040, 300}, {480, 170}};
    for (const char *pszBy : {"button", "hotkey"}) {
        for (const QPoint &pt : lstPlaces)
            QTest::newRow(qPrintable(QString("%1 at %2,%3").arg(pszBy).arg(pt.x()).arg(pt.y()))) << pszBy << pt;
    }
}

// The floating panel takes the bar's place.
void tst_DlgVideoRecordContorlX11::swapShowsTheFloatingPanelAtTheBar()
{
    QFETCH(QString, by);
    QFETCH(QPoint, bar);
    DlgVideoRecordContorl *pPanel = shownPanel(QRect(300, 200, 800, 500));
    pPanel->startRecord();
    QTRY_VERIFY(shownRect(pPanel).isValid());
    // Somewhere the window manager would not put anything by itself.
    pPanel->move(bar);
    QTRY_COMPARE(shownRect(pPanel).topLeft(), bar);
    QWidget *pFloat = swappedToFloat(pPanel, by);
    QVERIFY(pFloat);
    QTRY_VERIFY(!pPanel->isVisible());
    QTRY_COMPARE(shownRect(pFloat).topLeft(), bar);
    // It stays there once it has settled (a late move of the window manager,
    // or the panel's first shrink, would take it away).
    QTest::qWait(300);
    QCOMPARE(shownRect(pFloat).topLeft(), bar);
}

void tst_DlgVideoRecordContorlX11::floatingPanelDraggedByHand_data()
{
    addDragRows();
}

void tst_DlgVideoRecordContorlX11::floatingPanelDraggedByHand()
{
    QFETCH(QPoint, by);
    DlgVideoRecordContorl *pPanel = shownPanel(QRect(300, 200, 800, 500));
    pPanel->startRecord();
    // The bar's place once the window manager has placed it (a user's click
    // comes long after; before it the server may still say the corner).
    QVERIFY(WindowLook::waitPlaced(pPanel));
    const QPoint ptBar = shownRect(pPanel).topLeft();
    QWidget *pFloat = swappedToFloat(pPanel, "button");
    QVERIFY(pFloat);
    // The window manager may show the new panel elsewhere first; the panel
    // goes back to the bar's place.
    QTRY_COMPARE(shownRect(pFloat).topLeft(), ptBar);
    // The pointer that clicked the float button may rest on the new panel,
    // which then grows in its own time: the pointer goes away first (to the
    // left, as the panel grows to the right) and the panel folds.
    QWidget *pStop = child<QWidget>(pFloat, "btnStop");
    const QRect rcShown = shownRect(pFloat);
    QVERIFY(xdo({"mousemove", QString::number(rcShown.left() - 40), QString::number(rcShown.top())}));
    QTRY_VERIFY(!pStop->isVisible());
    QTRY_COMPARE(shownRect(pFloat).size(), pFloat->size());
    QWidget *pTime = child<QWidget>(pFloat, "labTime");
    // Aimed anew at each try: the panel may still be settling where it was put.
    QTRY_VERIFY_WITH_TIMEOUT(pointerReaches(pFloat, shownCentre(pTime)), 15000);
    // Resting on the panel grows it to show its buttons: the drag starts
    // once it has grown, as a user's would.
    QTRY_VERIFY(pStop->isVisible());
    QTRY_COMPARE(shownRect(pFloat).size(), pFloat->size());
    const QRect rcBefore = shownRect(pFloat);
    const QPoint ptStart = shownCentre(pTime);
    const QPoint ptEnd = dragEnd(ptStart, by);
    QVERIFY(drag(ptStart, ptEnd));
    const QPoint ptExpected = heldOnDisplay(rcBefore, ptEnd - ptStart);
    QTRY_COMPARE(shownRect(pFloat).topLeft(), ptExpected);
    QVERIFY(pFloat->isVisible());
    QVERIFY(!pPanel->isVisible());

    // "Full Panel" brings the bar back where the floating panel was taken.
    QWidget *pFull = child<QWidget>(pFloat, "btnEdit");
    const QRect rcFloat = shownRect(pFloat);
    const int nAwayY = rcFloat.top() > 100 ? rcFloat.top() - 60 : rcFloat.bottom() + 60;
    QVERIFY(xdo({"mousemove", QString::number(rcFloat.center().x()), QString::number(nAwayY)}));
    QTRY_VERIFY(!pFull->isVisible());
    // Aimed anew at each try: the panel may still be settling where it was put.
    QTRY_VERIFY_WITH_TIMEOUT(pointerReaches(pFloat, shownCentre(pTime)), 15000);
    QTRY_VERIFY(pFull->isVisible());
    QVERIFY(pointerReaches(pFull, shownCentre(pFull)));
    QVERIFY(xdo({"click", "1"}));
    QTRY_VERIFY(pPanel->isVisible());
    QTRY_VERIFY(!pFloat->isVisible());
    // (held on the display: the bar is wider than the floating panel)
    QTRY_COMPARE(shownRect(pPanel).topLeft(),
        heldOnDisplay(QRect(ptExpected, ShownPlace::frameOf(pPanel).size()), QPoint()));
}

void tst_DlgVideoRecordContorlX11::looksFinishedInEachSkin_data()
{
    QTest::addColumn<QString>("skin");
    QTest::addColumn<QString>("page");
    for (const char *pszSkin : {"dark", "light"})
        for (const char *pszPage : {"bar", "btnOther", "btnEdit", "btnClock"})
            QTest::newRow(qPrintable(QString("%1 %2").arg(pszSkin, pszPage))) << pszSkin << pszPage;
}

void tst_DlgVideoRecordContorlX11::looksFinishedInEachSkin()
{
    QFETCH(QString, skin);
    QFETCH(QString, page);
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin(skin));
    DlgVideoRecordContorl *pPanel = shownPanel(QRect(100, 100, 800, 600));
    pPanel->startRecord();
    emit RecordControl::instance()->sigUpdateInfo("00:00:07", "1.2 MB/12.5 GB");
    if (page != "bar") {
        child<QToolButton>(pPanel, qPrintable(page))->click();
        QTRY_VERIFY(pPanel->isExpanded());
    }
    // The longer time and size reach the bar's layout a turn or two of the
    // event loop later: what a user sees is the bar laid out for them.
    QWidget *pTime = child<QWidget>(pPanel, "lblLenth");
    QTRY_VERIFY(pTime->width() >= pTime->minimumSizeHint().width());
    checkNothingClipped(pPanel);
    for (QAbstractButton *pButton : pPanel->findChildren<QAbstractButton *>()) {
        if (pButton->isVisible() && pButton->text().isEmpty())
            QVERIFY2(!pButton->icon().isNull(), qPrintable(pButton->objectName()));
    }
    const QString strShots = qEnvironmentVariable("RECORDER_SHOTS_DIR");
    if (!strShots.isEmpty()) {
        QDir().mkpath(strShots);
        QVERIFY(pPanel->grab().save(QString("%1/panel_%2_%3.png").arg(strShots, skin, page)));
    }
}

void tst_DlgVideoRecordContorlX11::toolbarLeftForEditKeepsThePanelsSize_data()
{
    QTest::addColumn<QString>("skin");
    QTest::addColumn<QString>("other");
    QTest::newRow("dark") << "dark" << "light";
    QTest::newRow("light") << "light" << "dark";
}

// A panel whose drawing toolbar waits for Edit is shown as large as one made
// with it, and stays so when Edit first opens.
void tst_DlgVideoRecordContorlX11::toolbarLeftForEditKeepsThePanelsSize()
{
    QFETCH(QString, skin);
    QFETCH(QString, other);
    // Measured under another skin: the first panel makes its toolbar.
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin(other));
    DlgVideoRecordContorl::measureEditBarAhead();
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin(skin));
    DlgVideoRecordContorl *pMade = shownPanel(QRect(100, 100, 800, 600));
    QVERIFY(pMade->findChild<QWidget *>("frmEdit"));
    const QSize sizeMade = shownRect(pMade).size();
    pMade->onRelease();
    QTRY_VERIFY(m_pPanel.isNull());

    DlgVideoRecordContorl::measureEditBarAhead();
    DlgVideoRecordContorl *pPanel = shownPanel(QRect(100, 100, 800, 600));
    QVERIFY(!pPanel->findChild<QWidget *>("frmEdit"));
    QCOMPARE(shownRect(pPanel).size(), sizeMade);
    pPanel->startRecord();
    child<QToolButton>(pPanel, "btnOther")->click();
    QTRY_VERIFY(pPanel->isExpanded());
    auto *pPages = child<QStackedWidget>(pPanel, "frmStateMachine");
    const QSize pages = pPages->sizeHint();
    const QSize least = pPanel->minimumSizeHint();
    QTRY_COMPARE(shownRect(pPanel).size(), pPanel->size());
    const QSize sizeOpen = pPanel->size();
    child<QToolButton>(pPanel, "btnEdit")->click();
    QVERIFY(pPanel->findChild<QWidget *>("frmEdit"));
    QCOMPARE(pPages->currentWidget()->objectName(), QString("pageEdit"));
    QCOMPARE(pPages->sizeHint(), pages);
    QCOMPARE(pPanel->minimumSizeHint(), least);
    QCOMPARE(pPanel->size(), sizeOpen);
    checkNothingClipped(pPanel);
}

void tst_DlgVideoRecordContorlX11::checkNothingClipped(QWidget *pHost)
{
    for (QWidget *pWidget : pHost->findChildren<QWidget *>()) {
        if (!pWidget->isVisible())
            continue;
        QString strText;
        if (auto *pLabel = qobject_cast<QLabel *>(pWidget); pLabel && !pLabel->wordWrap())
            strText = pLabel->text();
        else if (auto *pButton = qobject_cast<QAbstractButton *>(pWidget))
            strText = pButton->text();
        if (strText.isEmpty() || strText.contains(QChar(0x2026)))
            continue;
        const int nNeeded = pWidget->minimumSizeHint().width();
        QVERIFY2(pWidget->width() >= nNeeded,
            qPrintable(QString("%1 \"%2\": %3 < %4")
                           .arg(pWidget->objectName(), strText)
                           .arg(pWidget->width())
                           .arg(nNeeded)));
    }
}

void tst_DlgVideoRecordContorlX11::zoomGoesNoFurtherOutThanTheRecording_data()
{
    QTest::addColumn<bool>("game");
    // A window of another program locked as the recording, and a game with
    // no window of its own, recorded as the whole display; the stored area
    // is a quarter of the display either way.
    QTest::newRow("locked window") << false;
    QTest::newRow("game as the display") << true;
}

// Zooming out shows more than the recording holds only where there is more:
// a window or the whole display has nothing around it, so the first step out
// (Ctrl+Up) leaves the picture as it is.
void tst_DlgVideoRecordContorlX11::zoomGoesNoFurtherOutThanTheRecording()
{
    QFETCH(bool, game);
    ParameterInfo *pParams = ParameterInfo::instance();
    pParams->setMicEnable(true);
    pParams->setRecordRect(QRect(0, 0, 960, 540));
    TestWindows windows;
    if (!game) {
        QVERIFY(windows.start({{"Locked target", "LockedTarget", 0x3366cc, 300, 200, 640, 480}}));
        pParams->setCaptureWindow(ScWindow(windows.id(0)), QRect(0, 0, 640, 480));
    }
    m_pPanel = new DlgVideoRecordContorl(nullptr);
    QVERIFY(game ? m_pPanel->createGameRecord() : m_pPanel->createVideoRecord());
    m_pPanel->showWindow();
    QVERIFY(QTest::qWaitForWindowExposed(m_pPanel));
    QCOMPARE(child<QSlider>(m_pPanel, "sliderZoom")->maximum(), 0);
    m_pPanel->onZoomScaleUp();
    QCOMPARE(FakeEngine::instance().callsStartingWith("CVideoRecorder::SetZoom").value(0),
        QString("CVideoRecorder::SetZoom(0)"));
}

// The recording ends (the main window lets the panel go) 50 ms into the
// 250 ms shrinking of a snapshot: the wait for the shrinking ends with the
// panel, and the program's own event loop goes on.
void tst_DlgVideoRecordContorlX11::recordingEndsWhileTheSnapshotShrinks()
{
    DlgVideoRecordContorl *pPanel = shownPanel(QRect(100, 100, 800, 600));
    pPanel->startRecord();
    QTemporaryDir dir;
    QImage picture(800, 600, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 40));
    const QString strPicture = dir.filePath("Snapshot_1.png");
    QVERIFY(picture.save(strPicture));
    const QPointer<DlgVideoRecordContorl> pGuard(pPanel);
    QTimer::singleShot(50, [pGuard] {
        if (pGuard)
            pGuard->onRelease();
    });
    // A wait that outlived the panel would run on as the program's loop and
    // never come back here.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, [] { qFatal("the snapshot's wait outlived the recording panel"); });
    watchdog.start(5000);
    emit RecordControl::instance()->sigSnapCompleted(strPicture);
    watchdog.stop();
    QTRY_VERIFY(pGuard.isNull());
    for (QWidget *pWindow : QApplication::topLevelWidgets())
        QVERIFY2(!pWindow->isVisible() || pWindow->objectName() != "DlgPaintToScreen",
            "the snapshot stayed on the screen");
}

QTEST_MAIN(tst_DlgVideoRecordContorlX11)
#include "tst_DlgVideoRecordContorlX11.moc"
