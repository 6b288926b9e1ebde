// Where the webcam window goes and what its menus offer, over the fake
// engine: the right-click menu in each recording state, the opacity and
// position entries, following the recording area, the settings dialog's
// corner, stored settings that make no sense, the webcam menu's cameras and
// the photo names within one second.

#include "devices/CameraManager.h"
#include "devices/DeviceManager.h"
#include "devices/DlgCameraCanvas.h"
#include "devices/FrmCameraOptionMain.h"
#include "Framework/YkSettings.h"
#include "settings/ParameterInfo.h"
#include "settings/RecordType.h"

#include "CameraTestHost.h"
#include "CameraFakeSetup.h"
#include "FakeEngine.h"
#include "PostedEvents.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QAction>
#include <QDateTime>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QWidget>

namespace {

// Returns the shown top-level menu of that object name, or null when there is none. The visibility
// check matters because a menu that was hidden may still exist: opacityEntry hides one context
// menu and opens the next, and must not be handed the old one.
QMenu *topMenu(const QString &strName)
{
    for (QWidget *pWidget : QApplication::topLevelWidgets()) {
        auto *pMenu = qobject_cast<QMenu *>(pWidget);
        if (pMenu && pMenu->objectName() == strName && pMenu->isVisible())
            return pMenu;
    }
    return nullptr;
}

// The texts of a menu's entries in order. Separators are left out, so tests that compare this list
// do not notice when a separator is added or moved.
QStringList entries(QMenu *pMenu)
{
    QStringList lst;
    for (QAction *pAction : pMenu->actions()) {
        if (!pAction->isSeparator())
            lst << pAction->text();
    }
    return lst;
}

// Where the window was last asked to go, read back from the text of the fake engine's recorded
// call. For a call ending in "(350, 240)" the part after the first bracket loses its closing one
// and is split at the comma, giving (350, 240). With no move recorded the result is a point no
// test expects, so a missing move fails the comparison.
QPoint lastMove()
{
    const QStringList moves = fake().callsStartingWith("CCameraWindow::MoveRenderWindow(");
    if (moves.isEmpty())
        return QPoint(-99999, -99999);
    const QString strArgs = moves.last().section('(', 1).chopped(1);
    return QPoint(strArgs.section(", ", 0, 0).toInt(), strArgs.section(", ", 1, 1).toInt());
}

// The rectangle the engine was asked to make the window in.
QString createdRect()
{
    return lastCameraWindowArgument(5);
}

} // namespace

// Each test starts from the settings written in init(), opens the camera through openOverlay()
// where it needs a window, plays the engine's part by firing camera callbacks, and then checks the
// calls the fake engine recorded. Settings that shape the window have to be stored before
// openOverlay(), since the window is made from them.
class TestCameraPlacement : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void contextMenuEntries_data();
    void contextMenuEntries();
    void opacityEntry();
    void positions_data();
    void positions();
    void followsRecordingArea();
    void moveToCorner_data();
    void moveToCorner();
    void storedSettingsOutOfRange_data();
    void storedSettingsOutOfRange();
    void webcamMenuListsCameras();
    void photosWithinOneSecond();
    void failedPhotoAdvancesCounter();
    void canvasDialog();

private:
    void openOverlay();
    QMenu *openContextMenu();

    // Made anew for each test, so its recorded events and its recording flag start fresh. It is
    // deleted only after the managers are released.
    CameraTestHost *m_pHost = nullptr;
};

// The recording area set here, 800x600 at (100, 100), is what the expected points in
// positions_data() and the offsets in followsRecordingArea() are worked out from. Changing it
// means recalculating both.
void TestCameraPlacement::init()
{
    useTwoCameras();
    ParameterInfo *pModel = ParameterInfo::instance();
    pModel->setRecordType(RecordType_Video);
    pModel->setVideoStream(true);
    pModel->setRecordRect(QRect(100, 100, 800, 600));
    YkSettings::instance()->setApplicationParam("CameraTopMost", false);
    m_pHost = new CameraTestHost;
}

// Menus still open are hidden first, so that topMenu() cannot find them in the next test. The
// object count comes last: only after both managers are released must every object of the fake
// engine have been given back, so a leak shows up in the test that caused it.
void TestCameraPlacement::cleanup()
{
    for (QWidget *pWidget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMenu *>(pWidget))
            pWidget->hide();
    }
    CameraManager::releaseInstance();
    DeviceManager::releaseInstance();
    delete m_pHost;
    QCOMPARE(fake().liveObjects(), 0);
}

// Starts the camera and then reports success in the engine's place. The manager counts as opened
// only once the event loop has run, hence the wait instead of a direct check.
void TestCameraPlacement::openOverlay()
{
    CameraManager *pCamera = CameraManager::instance();
    pCamera->startCamera(0);
    fireCamera([](CCameraCallback *c) { c->OnOpenResult(kHrOk); });
    QVERIFY(QTest::qWaitFor([pCamera] { return pCamera->isCameraOpened(); }));
}

// Fires the engine's right-click callback and lets the posted events run, because the menu is not
// shown within the callback itself. Null means that no menu came up, which is the expected result
// in some recording states.
QMenu *TestCameraPlacement::openContextMenu()
{
    fireCamera([](CCameraCallback *c) { c->OnContextMenu(ScPoint{300, 300}); });
    waitForPostedEvents();
    return topMenu("CameraContextMenu");
}

// Outside a recording, game mode lacks only "Position". During a screen recording both "Position"
// and "Camera setting" are gone, and while a game or a locked window is recorded there is no menu
// at all.
void TestCameraPlacement::contextMenuEntries_data()
{
    QTest::addColumn<int>("recordType");
    QTest::addColumn<bool>("recording");
    QTest::addColumn<QStringList>("expected"); // empty: no menu
    const QStringList all{"Take photo", "Sticky on Top", "Opacity", "Position", "Camera setting", "Close"};
    QTest::newRow("idle") << int(RecordType_Video) << false << all;
    QTest::newRow("game mode") << int(RecordType_Game) << false
                               << QStringList{"Take photo", "Sticky on Top", "Opacity", "Camera setting", "Close"};
    QTest::newRow("recording the screen") << int(RecordType_Video) << true
                                          << QStringList{"Take photo", "Sticky on Top", "Opacity", "Close"};
    QTest::newRow("recording a game") << int(RecordType_Game) << true << QStringList();
    QTest::newRow("recording a locked window") << int(RecordType_LockWindow) << true << QStringList();
}

void TestCameraPlacement::contextMenuEntries()
{
    QFETCH(int, recordType);
    QFETCH(bool, recording);
    QFETCH(QStringList, expected);
    openOverlay();
    // Type and recording state change only after the camera is open, so the entries have to follow
    // the state at the time of the click, not the one at the open.
    ParameterInfo::instance()->setRecordType(RecordType(recordType));
    m_pHost->bRecording = recording;
    QMenu *pMenu = openContextMenu();
    if (expected.isEmpty()) {
        QVERIFY(!pMenu);
        return;
    }
    QVERIFY(pMenu);
    QCOMPARE(entries(pMenu), expected);
}

void TestCameraPlacement::opacityEntry()
{
    openOverlay();
    QMenu *pMenu = openContextMenu();
    QVERIFY(pMenu);
    auto *pOpacity = pMenu->findChild<QMenu *>("CameraOpacityMenu");
    QCOMPARE(entries(pOpacity),
        QStringList({"10%", "20%", "30%", "40%", "50%", "60%", "70%", "80%", "90%", "100%"}));
    QCOMPARE(pOpacity->defaultAction()->text(), QString("100%"));
    // Earlier calls are dropped so that the opacity call found below can only come from the
    // triggered entry.
    fake().clearCalls();
    // The option keeps the entry's index, not the percentage: index 4 is (4 + 1) * 10 = 50%, and
    // 100% is index 9.
    pOpacity->actions().at(4)->trigger();
    QVERIFY(fake().calls().contains("CCameraWindow::SetOpacity(50)"));
    QCOMPARE(CameraManager::instance()->option().transparent, 4);
    pMenu->hide();

    // The menu is opened a second time to see the default entry move from "100%" to the choice
    // just made.
    pMenu = openContextMenu();
    QVERIFY(pMenu);
    QCOMPARE(pMenu->findChild<QMenu *>("CameraOpacityMenu")->defaultAction()->text(), QString("50%"));
    // The choice is kept for the next open.
    CameraManager::instance()->closeCamera();
    QCOMPARE(ParameterInfo::instance()->getCameraOption().transparent, 4);
}

void TestCameraPlacement::positions_data()
{
    // The recording area is 800x600 at (100, 100); the window 608x342.
    // Expected: where the visible part (the window, or the circle's
    // square) has its top-left corner.
    QTest::addColumn<int>("shape");
    QTest::addColumn<int>("position");
    QTest::addColumn<QPoint>("expected");
    // The visible part keeps 10 pixels from the area's edges: right is 100 + 800 - 608 - 10 = 282
    // and bottom is 100 + 600 - 342 - 10 = 348. The centre is 100 + (800 - 608) / 2 = 196 and 100
    // + (600 - 342) / 2 = 229.
    QTest::newRow("top left") << 0 << 0 << QPoint(110, 110);
    QTest::newRow("top right") << 0 << 1 << QPoint(282, 110);
    QTest::newRow("center") << 0 << 2 << QPoint(196, 229);
    QTest::newRow("bottom left") << 0 << 3 << QPoint(110, 348);
    QTest::newRow("bottom right") << 0 << 4 << QPoint(282, 348);
    // The entries centred along one edge come out one pixel less than "center" does, 195 against
    // 196 across and 228 against 229 down. The table holds them to exactly that.
    QTest::newRow("top center") << 0 << 5 << QPoint(195, 110);
    QTest::newRow("bottom center") << 0 << 6 << QPoint(195, 348);
    QTest::newRow("center left") << 0 << 7 << QPoint(110, 228);
    QTest::newRow("center right") << 0 << 8 << QPoint(282, 228);
    QTest::newRow("circle top left") << 1 << 0 << QPoint(110, 110);
    // For the circle the 342-pixel square counts, not the window: 100 + 800 - 342 - 10 = 548.
    QTest::newRow("circle bottom right") << 1 << 4 << QPoint(548, 348);
    QTest::newRow("circle center") << 1 << 2 << QPoint(329, 229);
}

void TestCameraPlacement::positions()
{
    QFETCH(int, shape);
    QFETCH(int, position);
    QFETCH(QPoint, expected);
    CameraOption option = ParameterInfo::instance()->getCameraOption();
    option.shape = shape;
    // A 16:9 camera: the window is made 608x342.
    option.width = 1280;
    option.height = 720;
    ParameterInfo::instance()->setCameraOption(option);
    openOverlay();
    QMenu *pMenu = openContextMenu();
    QVERIFY(pMenu);
    auto *pPosition = pMenu->findChild<QMenu *>("CameraPositionMenu");
    QCOMPARE(pPosition->actions().size(), 9);
    // No entry is marked as current, unlike in the opacity menu.
    QVERIFY(!pPosition->defaultAction());
    pPosition->actions().at(position)->trigger();
    // The circle's square lies in the middle of the 608x342 window.
    const QPoint inset = shape == 1 ? QPoint((608 - 342) / 2, 0) : QPoint();
    // The engine is told the window's corner, while the table names the visible part's. The inset
    // is (608 - 342) / 2 = 133, so "circle top left" needs a move to (-23, 110), partly left of
    // the area, for the circle to start at 110.
    QCOMPARE(lastMove() + inset, expected);
}

void TestCameraPlacement::followsRecordingArea()
{
    CameraOption option = ParameterInfo::instance()->getCameraOption();
    option.isFollow = true;
    ParameterInfo::instance()->setCameraOption(option);
    openOverlay();
    CameraManager *pCamera = CameraManager::instance();
    // The user puts the window 50, 40 from the area's corner.
    fireCamera([](CCameraCallback *c) { c->OnPosChanged(ScRect{150, 140, 758, 482}); });
    waitForPostedEvents();
    QCOMPARE(ParameterInfo::instance()->getCameraOffset(), QPoint(50, 40));

    // Moved while the area's box is dragged: the offset stays.
    pCamera->onDragingScreenCrop(true);
    // Taken as a user's move, this would have made the offset (400, 400).
    fireCamera([](CCameraCallback *c) { c->OnPosChanged(ScRect{500, 500, 1108, 842}); });
    waitForPostedEvents();
    pCamera->onDragingScreenCrop(false);
    QCOMPARE(ParameterInfo::instance()->getCameraOffset(), QPoint(50, 40));

    ParameterInfo::instance()->setRecordRect(QRect(300, 200, 800, 600));
    pCamera->onFollowRecordBox();
    // The kept offset on the new corner: 300 + 50 and 200 + 40.
    QCOMPARE(lastMove(), QPoint(350, 240));
    // Closed and opened again, it comes back at the same offset.
    pCamera->closeCamera();
    // Without clearing, the earlier move to the same point would satisfy the last check even if
    // the reopened window was never moved.
    fake().clearCalls();
    openOverlay();
    QCOMPARE(lastMove(), QPoint(350, 240));
}

void TestCameraPlacement::moveToCorner_data()
{
    QTest::addColumn<QPoint>("corner");
    QTest::addColumn<bool>("moves");
    QTest::newRow("inside the display") << QPoint(1000, 700) << true;
    QTest::newRow("outside every display") << QPoint(-5000, -5000) << false;
    QTest::newRow("at 0, 0: nothing") << QPoint(0, 0) << false;
}

// A corner on no display, and the point (0, 0), must not lead to any move call.
void TestCameraPlacement::moveToCorner()
{
    QFETCH(QPoint, corner);
    QFETCH(bool, moves);
    openOverlay();
    fake().clearCalls();
    CameraManager::instance()->onMove2RightBottom(corner.x(), corner.y(), false);
    QCOMPARE(!fake().callsStartingWith("CCameraWindow::MoveRenderWindow(").isEmpty(), moves);
    if (moves)
        QCOMPARE(lastMove(), corner - QPoint(607, 455)); // made 608x456: 4:3 until the camera is known
}

void TestCameraPlacement::storedSettingsOutOfRange_data()
{
    QTest::addColumn<QRect>("stored");
    QTest::addColumn<QSize>("resolution");
    QTest::addColumn<int>("opacity");
    QTest::addColumn<QString>("created");
    // A null rectangle: 608 wide in the camera's 4:3 in the middle of the
    // display (no home window beside it).
    const QString strMiddle = "(656,312,1264,768)";
    // The created rectangle reads left, top, right, bottom. Without a usable resolution only the
    // stored place counts: the 400x300 is dropped for 608x342, so (10, 20) ends at (618, 362).
    // With a resolution the stored size is kept.
    QTest::newRow("a place but no resolution") << QRect(10, 20, 400, 300) << QSize(0, 0) << 9
                                               << "(10,20,618,362)";
    QTest::newRow("a place and a resolution") << QRect(10, 20, 400, 300) << QSize(640, 480) << 9
                                              << "(10,20,410,320)";
    // These corners give a width of 10 - 500 + 1 = -489. Such a rectangle, like the oversized and
    // the far away one below, is dropped as a whole, place included, and the window goes to the
    // middle of the display.
    QTest::newRow("negative size") << QRect(QPoint(500, 500), QPoint(10, 10)) << QSize(640, 480) << 9 << strMiddle;
    QTest::newRow("huge rectangle") << QRect(0, 0, 2000000000, 2000000000) << QSize(640, 480) << 9 << strMiddle;
    QTest::newRow("far away") << QRect(-2000000000, 5, 608, 342) << QSize(640, 480) << 9 << strMiddle;
    // A resolution that is negative or absurdly large counts as unknown, so these two rows expect
    // the same result as the first.
    QTest::newRow("negative resolution") << QRect(10, 20, 400, 300) << QSize(-640, 480) << 9 << "(10,20,618,362)";
    QTest::newRow("huge resolution") << QRect(10, 20, 400, 300) << QSize(1, 2000000000) << 9 << "(10,20,618,362)";
    QTest::newRow("opacity out of range") << QRect() << QSize(640, 480) << 77 << strMiddle;
}

void TestCameraPlacement::storedSettingsOutOfRange()
{
    QFETCH(QRect, stored);
    QFETCH(QSize, resolution);
    QFETCH(int, opacity);
    QFETCH(QString, created);
    CameraOption option = ParameterInfo::instance()->getCameraOption();
    option.windowRect = stored;
    option.width = resolution.width();
    option.height = resolution.height();
    option.transparent = opacity;
    // An invalid shape goes into every row and must reach the engine as shape 0, whatever else is
    // stored.
    option.shape = -3;
    ParameterInfo::instance()->setCameraOption(option);
    openOverlay();
    QCOMPARE(createdRect(), created);
    QMenu *pMenu = openContextMenu();
    QVERIFY(pMenu);
    QVERIFY(!fake().callsStartingWith("CCameraWindow::SetShape(0)").isEmpty());
    // A valid index from 0 to 9 gives 10 to 100 percent. Anything else, such as 77, must fall back
    // to fully opaque.
    const int nPercent = opacity >= 0 && opacity <= 9 ? (opacity + 1) * 10 : 100;
    QVERIFY(fake().calls().contains(QString("CCameraWindow::SetOpacity(%1)").arg(nPercent)));
}

void TestCameraPlacement::webcamMenuListsCameras()
{
    CameraManager *pCamera = CameraManager::instance();
    QMenu *pMenu = pCamera->getWebcamMenu();
    auto *pPanel = pMenu->findChild<FrmCameraOptionMain *>("GwMenuWebcam");
    QVERIFY(pPanel);
    QStringList names;
    QString strChecked;
    for (QAbstractButton *pButton : pPanel->buttons()) {
        names << pButton->text();
        if (pButton->isChecked())
            strChecked = pButton->property("deviceId").toString();
    }
    QCOMPARE(names, QStringList({"Front", "Back"}));
    QCOMPARE(strChecked, QString("cam-a"));
    QCOMPARE(pMenu->actions().last()->objectName(), QString("actWebcamOpt"));
    QCOMPARE(pMenu->actions().last()->text(), QString("Settings"));

    // A camera unplugged: the panel follows.
    fake().setCameras({FakeEngine::makeCamera("Back", "cam-b")});
    // The change is announced by hand. The same panel object must then offer the new list, so its
    // buttons are asked for again rather than kept from before.
    pCamera->onDeviceChange();
    names.clear();
    for (QAbstractButton *pButton : pPanel->buttons())
        names << pButton->text();
    QCOMPARE(names, QStringList({"Back"}));
}

void TestCameraPlacement::photosWithinOneSecond()
{
    openOverlay();
    CameraManager *pCamera = CameraManager::instance();
    // Three requests, then a fourth in the next second; begun early in a
    // second so that the three share it.
    QStringList paths;
    for (int nTry = 0; nTry < 5; ++nTry) {
        // The wait may take longer than a second, so the early part of a second is sure to come
        // round within it.
        QVERIFY(QTest::qWaitFor([] { return QTime::currentTime().msec() < 300; }, 1500));
        const QString strStamp = QDateTime::currentDateTime().toString("yyMMddhhmmss");
        fake().clearCalls();
        for (int n = 0; n < 3; ++n)
            pCamera->takePhoto();
        // When the clock moved on during the requests they did not share one second, and the
        // attempt is repeated instead of judged.
        if (QDateTime::currentDateTime().toString("yyMMddhhmmss") != strStamp)
            continue;
        paths = fake().callsStartingWith("CCameraWindow::TakePhoto(");
        // Of three requests within a second two reach the engine, the first under the plain name
        // and the other with "(1)" added, so neither picture overwrites the other.
        QCOMPARE(paths.size(), 2);
        QVERIFY2(paths.at(0).endsWith(QString("/Camera_Picture_%1.png\")").arg(strStamp)), qPrintable(paths.at(0)));
        QVERIFY2(paths.at(1).endsWith(QString("/Camera_Picture_%1(1).png\")").arg(strStamp)), qPrintable(paths.at(1)));
        break;
    }
    QVERIFY(!paths.isEmpty());
    // A full second later the stamp is certain to differ, and numbering starts over.
    QTest::qWait(1000);
    fake().clearCalls();
    pCamera->takePhoto();
    paths = fake().callsStartingWith("CCameraWindow::TakePhoto(");
    QCOMPARE(paths.size(), 1);
    // Only the quoted path is searched for a bracket, as the recorded call has one of its own
    // after "TakePhoto".
    QVERIFY(!paths.first().section('"', 1, 1).contains('('));
}

void TestCameraPlacement::failedPhotoAdvancesCounter()
{
    openOverlay();
    CameraManager *pCamera = CameraManager::instance();
    // Makes the engine refuse the photo. The refusal must reach the host as error 1004.
    fake().setResult("CCameraWindow::TakePhoto", 1);
    QVERIFY(QTest::qWaitFor([] { return QTime::currentTime().msec() < 300; }, 1500));
    fake().clearCalls();
    pCamera->takePhoto();
    QCOMPARE(m_pHost->lstEvents, QStringList({"5 a_camera_errcode 1004"}));
    // The failure counted: the second request of the second is passed over.
    pCamera->takePhoto();
    QCOMPARE(fake().callsStartingWith("CCameraWindow::TakePhoto(").size(), 1);
}

void TestCameraPlacement::canvasDialog()
{
    openOverlay();
    CameraManager *pCamera = CameraManager::instance();
    // The picture has to be larger than the 608-wide window, or the scroll bars checked below
    // would have no range.
    fireCamera([](CCameraCallback *c) { c->OnResolutionChanged(1920, 1080); });
    QVERIFY(QTest::qWaitFor([pCamera] { return pCamera->option().width == 1920; }));
    fake().clearCalls();
    QVERIFY(pCamera->openCanvas());
    QVERIFY(pCamera->isInCanvas());
    DlgCameraCanvas *pDlg = pCamera->canvasDialog();
    QVERIFY(pDlg && pDlg->isVisible());
    QCOMPARE(fake().callsStartingWith("CCameraWindow::EnterCanvas(").size(), 1);
    // A second canvas is not possible.
    QVERIFY(!pCamera->openCanvas());
    QCOMPARE(fake().callsStartingWith("CCameraWindow::EnterCanvas(").size(), 1);

    // The picture at its full size scrolls inside the camera window's place.
    QScrollArea *pArea = pDlg->scrollArea();
    // The range must be there before a value is set, because a scroll bar cuts a value down to its
    // current maximum and 300 would be lost.
    QVERIFY(QTest::qWaitFor([pArea] { return pArea->horizontalScrollBar()->maximum() > 0; }));
    QVERIFY(pArea->verticalScrollBar()->maximum() > 0);
    fake().clearCalls();
    pArea->horizontalScrollBar()->setValue(300);
    QVERIFY(fake().calls().contains("CCameraWindow::SetScrollPosition(300, 0)"));
    // The engine's own scrolling moves the bars and does not come back.
    fake().clearCalls();
    // Sent in the engine's place. If moving the bars here called SetScrollPosition again, engine
    // and dialog would answer each other's scrolling, hence the check that no such call was made.
    emit pCamera->sgScrollTo(200, 100);
    QCOMPARE(pArea->horizontalScrollBar()->value(), 200);
    QCOMPARE(pArea->verticalScrollBar()->value(), 100);
    emit pCamera->sgScrollBottom();
    QCOMPARE(pArea->verticalScrollBar()->value(), pArea->verticalScrollBar()->maximum());
    QVERIFY(fake().callsStartingWith("CCameraWindow::SetScrollPosition(").isEmpty());

    // Escape normally closes a dialog; the canvas has to stay open.
    QTest::keyClick(pDlg, Qt::Key_Escape);
    QVERIFY(pDlg->isVisible());

    QSignalSpy ends(pCamera, &CameraManager::sgEndCanvas);
    pCamera->closeCanvas();
    QCOMPARE(ends.size(), 1);
    QVERIFY(fake().calls().contains("CCameraWindow::LeaveCanvas()"));
    QVERIFY(!pCamera->isInCanvas());
    // The end is signalled and the engine leaves the canvas within closeCanvas(), but the dialog
    // itself goes away only once the posted events have run.
    QVERIFY(waitForPostedEvents());
    QVERIFY(!pCamera->canvasDialog());
}

QTEST_MAIN(TestCameraPlacement)
#include "tst_CameraPlacement.moc"
