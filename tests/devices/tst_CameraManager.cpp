// The webcam manager over the fake engine: opening, re-use and closing, the
// engine's scripted answers and errors, the resolution changes and their
// guard, the error dialog's camera choice and a close during a webcam
// recording.

#include "Framework/YkProductInfo.h"
#include "devices/CameraManager.h"
#include "devices/DeviceManager.h"
#include "engine/EngineString.h"
#include "settings/ParameterInfo.h"

#include "CameraTestHost.h"
#include "CameraFakeSetup.h"
#include "DevicesTestHelp.h"
#include "FakeEngine.h"
#include "PostedEvents.h"

#include <QSignalSpy>
#include <QTest>
#include <QApplication>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVector>
#include <QWidget>

namespace {

// Gives the second argument of the latest scCreateCameraWindow call, counted from 0, as the fake
// engine wrote it down. The text keeps its quotes, so a comparison has to be against "\"cam-b\""
// with them.
QString openedId()
{
    return lastCameraWindowArgument(1);
}

} // namespace

// The fake engine answers nothing by itself: a test starts an action, looks at the waiting state,
// then fires the engine's callback and waits for the manager to take it in. The recorded call
// texts and the managers' state are then compared, so a changed argument order or format in an
// engine call shows up here as a failed string match.
class TestCameraManager : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void openShowsTipThenWindow();
    void startOnOpenDeviceOnlySwitchesMode();
    void missingStoredCameraIsReplaced();
    void resolutions();
    void resolutionChangeIgnored_data();
    void resolutionChangeIgnored();
    void resolutionGuardEndsWait();
    void resolutionChangeBesideSettings();
    void errors_data();
    void errors();
    void accessDeniedRetriesOnRequest_data();
    void accessDeniedRetriesOnRequest();
    void lossWarnsOnce();
    void errorDialogCameraChoice_data();
    void errorDialogCameraChoice();
    void closeDuringWebcamRecording();
    void staleReportIsIgnored();

private:
    // Opens the overlay and waits for the open's answer.
    void openOverlay();

    // Owned by the fixture: made anew in init and deleted in cleanup, once the managers are gone.
    // Tests set its fields to play the rest of the program, such as a running recording.
    CameraTestHost *m_pHost = nullptr;
};

// Qt Test runs this before every test function and every data row, so each row starts with two
// cameras and a new host.
void TestCameraManager::init()
{
    useTwoCameras();
    m_pHost = new CameraTestHost;
}

// The order matters: the managers are released while the host still exists, and the engine objects
// are counted last, because several tests end with the camera still open and leave it to the
// release to free the window.
void TestCameraManager::cleanup()
{
    CameraManager::releaseInstance();
    DeviceManager::releaseInstance();
    delete m_pHost;
    QCOMPARE(fake().liveObjects(), 0);
}

// Opens in mode 0, the plain camera window without the settings dialog. A failed check in here
// returns from this helper only, so the calling test still runs on.
void TestCameraManager::openOverlay()
{
    CameraManager *pCamera = CameraManager::instance();
    pCamera->startCamera(0);
    // The answer is handled later, in the event loop, which is why the opened state is waited for
    // and not read straight away.
    fireCamera([](CCameraCallback *c) { c->OnOpenResult(kHrOk); });
    QVERIFY(QTest::qWaitFor([pCamera] { return pCamera->isCameraOpened(); }));
}

void TestCameraManager::openShowsTipThenWindow()
{
    CameraManager *pCamera = CameraManager::instance();
    QSignalSpy states(pCamera, &CameraManager::canUseCamera);
    pCamera->startCamera(0);
    // On and opened are two states: on holds while an open waits for its answer, and it is false
    // again below once the open has succeeded.
    QVERIFY(pCamera->isCameraOn());
    // The tip must already be the active modal widget when startCamera returns, so there is no
    // wait. The guarded pointer lets the later check accept a tip that was deleted as well as one
    // that was only hidden.
    QPointer<QWidget> tip = QApplication::activeModalWidget();
    QVERIFY(tip);
    QCOMPARE(tip->objectName(), QString("CameraOpeningTip"));
    QVERIFY(tip->findChild<QLabel *>()->text().contains("Camera opening..."));
    // No stored place and no home window shown: 608 wide in the tallest
    // usual proportions (4:3, the camera's not known yet) in the middle of
    // the display.
    QVERIFY(fake().calls().contains(QString(
        "scCreateCameraWindow(ptr, \"cam-a\", 0, 0, 0, (656,312,1264,768), \"%1\", 0)")
                                        .arg(YkProductInfo::instance()->productNativeName())));
    // The four numbers above are left, top, right and bottom: 656 + 608 = 1264 and 312 + 608 * 3 /
    // 4 = 768, which puts the centre at (960, 540).
    fireCamera([](CCameraCallback *c) { c->OnOpenResult(kHrOk); });
    QVERIFY(states.wait());
    QCOMPARE(states.first().first().toInt(), 0);
    QVERIFY(!pCamera->isCameraOn());
    QVERIFY(!tip || !tip->isVisible());
    const QStringList window = fake().callsStartingWith("CCameraWindow::");
    QVERIFY2(window.contains("CCameraWindow::MoveRenderWindow(656, 312)"), qPrintable(window.join('\n')));
    QVERIFY(window.contains("CCameraWindow::Show(true, true)"));

    pCamera->closeCamera();
    // The same place stored as a QRect, by width and height: 1264 - 656 = 608 and 768 - 312 = 456.
    QCOMPARE(ParameterInfo::instance()->getCameraOption().windowRect, QRect(656, 312, 608, 456));
    // canUseCamera carries 0 after a successful open and 1 after a close; lossWarnsOnce expects 2
    // for an unplugged camera.
    QCOMPARE(states.last().first().toInt(), 1);
    QCOMPARE(fake().callCount("CCameraWindow::Release"), 1);
    // The next open starts where the window was.
    pCamera->startCamera(0);
    // Corner and width are kept, but the height now follows 16:9: 608 * 9 / 16 = 342, and 312 +
    // 342 = 654.
    QVERIFY(fake().callsStartingWith("scCreateCameraWindow(").last().contains("(656,312,1264,654)"));
}

void TestCameraManager::startOnOpenDeviceOnlySwitchesMode()
{
    CameraManager *pCamera = CameraManager::instance();
    pCamera->startCamera(0);
    pCamera->startCamera(0); // while the first open waits: nothing
    QCOMPARE(fake().callCount("scCreateCameraWindow"), 1);
    fireCamera([](CCameraCallback *c) { c->OnOpenResult(kHrOk); });
    QVERIFY(QTest::qWaitFor([pCamera] { return pCamera->isCameraOpened(); }));
    // Made only after the open, so that the one signal counted below comes from the switch to mode
    // 2.
    QSignalSpy hidden(pCamera, &CameraManager::hideMainwindow);
    // Mode 2 is the one with the settings dialog. The open window is used again, so the count of
    // created windows stays at 1.
    pCamera->startCamera(2);
    QCOMPARE(fake().callCount("scCreateCameraWindow"), 1);
    QCOMPARE(pCamera->getCameraMode(), 2);
    QVERIFY(pCamera->isSettingDlgOpen());
    QCOMPARE(hidden.count(), 1);
    // Leaving the dialog this way gives the camera up.
    pCamera->closeSettingDlg();
    QVERIFY(!pCamera->isCameraOpened());
}

// The stored id is not among the fake's cameras, so the first one takes its place. The stored
// 1920x1080 belonged to the missing camera and is not passed on: the engine gets 0, 0. The new id
// is stored during startCamera, before any answer from the engine.
void TestCameraManager::missingStoredCameraIsReplaced()
{
    CameraOption option;
    option.deviceId = "unplugged";
    option.width = 1920;
    option.height = 1080;
    ParameterInfo::instance()->setCameraOption(option);
    CameraManager::instance()->startCamera(0);
    QVERIFY(fake().callsStartingWith("scCreateCameraWindow(").first().contains("\"cam-a\", 0, 0,"));
    QCOMPARE(ParameterInfo::instance()->getCameraOption().deviceId, QString("cam-a"));
}

void TestCameraManager::resolutions()
{
    // The engine offers 640x480, 1280x720 and a size with a zero side.
    fake().setResult("CCameraWindow::GetResolutionCount", 3);
    // The size is stored before the open because the list's default entry is looked up from it.
    CameraOption option = ParameterInfo::instance()->getCameraOption();
    option.width = 1280;
    option.height = 720;
    ParameterInfo::instance()->setCameraOption(option);
    openOverlay();
    CameraManager *pCamera = CameraManager::instance();
    int nDefault = -1;
    const QStringList lst = pCamera->supportedResolutionList(&nDefault);
    QCOMPARE(lst, QStringList({"640x480", "1280x720"}));
    // The index counts in the list handed out, after the size with a zero side was dropped:
    // 640x480 is 0 and the stored 1280x720 is 1.
    QCOMPARE(nDefault, 1);

    pCamera->setResolution("1280x720");
    QVERIFY(fake().calls().contains("CCameraWindow::SetResolution(1280x720)"));
    QVERIFY(!pCamera->isCameraOpened()); // waiting for the answer
    fake().clearCalls();
    // The size in the engine's answer becomes the current one and is also written to the manager's
    // option; the answer ends the wait.
    fireCamera([](CCameraCallback *c) { c->OnResolutionChanged(1280, 720); });
    QVERIFY(QTest::qWaitFor([pCamera] { return pCamera->isCameraOpened(); }));
    int w = 0, h = 0;
    pCamera->getCurrentResolution(&w, &h);
    QCOMPARE(QSize(w, h), QSize(1280, 720));
    QCOMPARE(pCamera->option().width, 1280);
}

// engineCalls counts the SetResolution calls of the whole row. In the second row the 1 is the
// first change, which gets no answer and so still waits when 640x480 is asked for.
void TestCameraManager::resolutionChangeIgnored_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<bool>("recording");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("engineCalls");
    QTest::newRow("unlisted size") << "800x600" << false << QString() << 0;
    QTest::newRow("a second change while one waits") << "1280x720" << false << "640x480" << 1;
    QTest::newRow("while recording") << "1280x720" << true << QString() << 0;
}

void TestCameraManager::resolutionChangeIgnored()
{
    QFETCH(QString, first);
    QFETCH(bool, recording);
    QFETCH(QString, second);
    QFETCH(int, engineCalls);
    openOverlay();
    // Set after the open, so that the recording meets the resolution change alone.
    m_pHost->bRecording = recording;
    CameraManager::instance()->setResolution(first);
    if (!second.isEmpty())
        CameraManager::instance()->setResolution(second);
    QCOMPARE(fake().callCount("CCameraWindow::SetResolution"), engineCalls);
}

// No OnResolutionChanged is fired here, so only the guard timer can end the wait.
void TestCameraManager::resolutionGuardEndsWait()
{
    openOverlay();
    CameraManager *pCamera = CameraManager::instance();
    // Found by its object name, which therefore has to stay the same in the manager.
    auto *guard = pCamera->findChild<QTimer *>("resolutionGuard");
    QVERIFY(guard);
    QCOMPARE(guard->interval(), 10000);
    guard->setInterval(100); // the same guard, run sooner
    pCamera->setResolution("1280x720");
    QVERIFY(!pCamera->isCameraOpened());
    QVERIFY(QTest::qWaitFor([pCamera] { return pCamera->isCameraOpened(); }, 3000));
    // A refused change waits for nothing.
    fake().setResult("CCameraWindow::SetResolution", 1);
    // With a result other than 0 the camera counts as opened at once and the guard is not started;
    // otherwise the camera would look busy until the guard ran out.
    pCamera->setResolution("640x480");
    QVERIFY(pCamera->isCameraOpened());
    QVERIFY(!guard->isActive());
}

// In mode 2 the camera window stands beside the settings dialog, and a resolution change has to
// hide it and bring it back without closing the dialog's camera.
void TestCameraManager::resolutionChangeBesideSettings()
{
    CameraManager *pCamera = CameraManager::instance();
    pCamera->startCamera(2);
    fireCamera([](CCameraCallback *c) { c->OnOpenResult(kHrOk); });
    QVERIFY(QTest::qWaitFor([pCamera] { return pCamera->isSettingDlgOpen(); }));
    QVERIFY(pCamera->isCameraWindowShown());
    // Hidden while the camera changes its size, shown again with the answer.
    pCamera->setResolution("1280x720");
    QVERIFY(!pCamera->isCameraWindowShown());
    fireCamera([](CCameraCallback *c) { c->OnResolutionChanged(1280, 720); });
    QVERIFY(QTest::qWaitFor([pCamera] { return pCamera->isCameraOpened(); }));
    QVERIFY(pCamera->isCameraWindowShown());
    QCOMPARE(fake().callsStartingWith("CCameraWindow::Show(").last(), QString("CCameraWindow::Show(true, true)"));
}

// atOpen chooses the callback that carries the error, and the same error gives another code by it:
// kHrFail is 1002 as the answer to an open but 1006 once the camera runs.
void TestCameraManager::errors_data()
{
    QTest::addColumn<bool>("atOpen");
    QTest::addColumn<qint64>("hr");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("camera gone") << false << qint64(kHrCameraGone) << 1001
                                 << "The camera was turned off, the recording device no longer exists. (error code: "
                                    "1001).<br / >";
    QTest::newRow("camera in use") << false << qint64(kHrCameraInUse) << 1003
                                   << "Camera is occupied by another app (error code: 1003). Please close the app "
                                      "that occupies the camera.<br / >";
    QTest::newRow("other error") << false << qint64(kHrFail) << 1006
                                 << "The camera was turned off for an unknown reason (error code: 1006).<br / >";
    QTest::newRow("open failed") << true << qint64(kHrFail) << 1002
                                 << "Failed to open the camera (error code: 1002).<br / >";
    QTest::newRow("open refused") << true << qint64(kHrElevationRefused) << 1007
                                  << "Failed to open the camera (error code: 1007).<br / >";
}

void TestCameraManager::errors()
{
    QFETCH(bool, atOpen);
    QFETCH(qint64, hr);
    QFETCH(int, code);
    QFETCH(QString, message);
    CameraManager *pCamera = CameraManager::instance();
    QSignalSpy states(pCamera, &CameraManager::canUseCamera);
    // In place before the error is fired, as the dialog has to find its answerer when it comes up.
    ErrTipsAnswerer answerer;
    // Switched on first, so that the check for false below proves the error switched it off.
    ParameterInfo::instance()->setCameraEnable(true);
    if (atOpen) {
        pCamera->startCamera(0);
        fireCamera([hr](CCameraCallback *c) { c->OnOpenResult(ScHResult(hr)); });
    } else {
        openOverlay();
        fireCamera([hr](CCameraCallback *c) { c->OnErrorOccurred(ScHResult(hr)); });
    }
    QVERIFY(QTest::qWaitFor([&] { return !answerer.lstMessages.isEmpty(); }));
    // Lets later events through before the counts are checked, so that a second dialog or an
    // unwanted reopen would be seen.
    QVERIFY(waitForPostedEvents());
    QCOMPARE(answerer.lstMessages.size(), 1);
    // Only the start is compared, because the text goes on with the offer to report the error,
    // checked next.
    QVERIFY2(answerer.lstMessages.first().startsWith(message), qPrintable(answerer.lstMessages.first()));
    QVERIFY(answerer.lstMessages.first().contains("Report error message"));
    QCOMPARE(m_pHost->lstEvents, QStringList({QString("5 a_camera_errcode %1").arg(code)}));
    QVERIFY(!ParameterInfo::instance()->isCameraEnable());
    QVERIFY(!pCamera->isCameraOpened());
    QVERIFY(!pCamera->isCameraOn());
    QCOMPARE(states.last().first().toInt(), 1);
    QCOMPARE(fake().callCount("scCreateCameraWindow"), 1); // closing the dialog gives up
}

// opens includes the first, refused open: trying again makes 2, closing the guide leaves 1.
void TestCameraManager::accessDeniedRetriesOnRequest_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("opens");
    QTest::newRow("try again") << 1 << 2;
    QTest::newRow("closed") << 2 << 1;
}

// A denied access leads to the host's guide instead of the error dialog, and the guide's answer
// decides whether the camera is opened again.
void TestCameraManager::accessDeniedRetriesOnRequest()
{
    QFETCH(int, answer);
    QFETCH(int, opens);
    m_pHost->nGuideAnswer = answer;
    CameraManager *pCamera = CameraManager::instance();
    QSignalSpy states(pCamera, &CameraManager::canUseCamera);
    pCamera->startCamera(0);
    fireCamera([](CCameraCallback *c) { c->OnOpenResult(kHrAccessDenied); });
    QVERIFY(QTest::qWaitFor([this] { return m_pHost->nGuides == 1; }));
    QVERIFY(waitForPostedEvents());
    QCOMPARE(fake().callCount("scCreateCameraWindow"), opens);
    QVERIFY(m_pHost->lstEvents.isEmpty()); // not an error code
    // The second open is never answered, so after "try again" the camera is still on, waiting.
    QCOMPARE(pCamera->isCameraOn(), opens == 2);
    if (opens == 1)
        QCOMPARE(states.last().first().toInt(), 1);
}

void TestCameraManager::lossWarnsOnce()
{
    openOverlay();
    CameraManager *pCamera = CameraManager::instance();
    QSignalSpy states(pCamera, &CameraManager::canUseCamera);
    // The warning is not left under the lost camera's window.
    QStringList lstWindowAtBox;
    // Looks every millisecond, also while the box is up, since a modal box runs an event loop of
    // its own. Only the first look at the box is kept: the last Show call before it must have
    // hidden the window.
    QTimer look;
    connect(&look, &QTimer::timeout, this, [&] {
        if (qobject_cast<YkMessageBox *>(QApplication::activeModalWidget()) && lstWindowAtBox.isEmpty())
            lstWindowAtBox << fake().callsStartingWith("CCameraWindow::Show(").last();
    });
    look.start(1);
    BoxAnswerer boxes;
    ErrTipsAnswerer tips;
    // The only camera is unplugged: the engine reports the loss twice.
    fake().setCameras({FakeEngine::makeCamera("Front", "cam-a")});
    fake().setCameras({});
    // Fetched before the thread starts, so the reports go to the window that is open now.
    CCameraCallback *camera = fake().callbacks().camera;
    // Three reports in a row, with an error between the two disconnects. Together they may give
    // one box, one host event and no error dialog.
    FakeEngine::fireOnThread([camera] {
        camera->OnDisconnected();
        camera->OnErrorOccurred(kHrCameraGone);
        camera->OnDisconnected();
    });
    QVERIFY(QTest::qWaitFor([&] { return !boxes.lstTexts.isEmpty(); }));
    QVERIFY(QTest::qWaitFor([pCamera] { return !pCamera->isCameraOpened(); }));
    QVERIFY(waitForPostedEvents());
    // A second round, for events that were posted while the first was being handled.
    QVERIFY(waitForPostedEvents());
    QCOMPARE(boxes.lstTexts.size(), 1);
    QVERIFY(boxes.lstTexts.first().contains("(error code: 1001)"));
    QCOMPARE(lstWindowAtBox, QStringList({"CCameraWindow::Show(false, false)"}));
    QVERIFY(tips.lstMessages.isEmpty());
    QCOMPARE(m_pHost->lstEvents.size(), 1);
    QCOMPARE(states.last().first().toInt(), 2);
}

// pick is the index in the offered list, with -1 for closing the dialog; reopened is empty where
// no second window may be created. With one camera left, picking it does not open it again.
void TestCameraManager::errorDialogCameraChoice_data()
{
    QTest::addColumn<int>("cameras");
    QTest::addColumn<int>("pick");
    QTest::addColumn<int>("offered");
    QTest::addColumn<QString>("reopened");
    QTest::newRow("two cameras, the other picked") << 2 << 1 << 2 << "\"cam-b\"";
    QTest::newRow("two cameras, closed") << 2 << -1 << 2 << QString();
    QTest::newRow("one camera") << 1 << 0 << 1 << QString();
    QTest::newRow("no camera") << 0 << -1 << 0 << QString();
}

void TestCameraManager::errorDialogCameraChoice()
{
    QFETCH(int, cameras);
    QFETCH(int, pick);
    QFETCH(int, offered);
    QFETCH(QString, reopened);
    openOverlay();
    QVector<CameraDeviceInfo> lst = fake().cameras();
    // Cuts the list from its end: 1 leaves cam-a, the camera that just failed, and 0 leaves none.
    lst.resize(cameras);
    fake().setCameras(lst);
    ErrTipsAnswerer answerer(pick);
    QSignalSpy shown(CameraManager::instance(), &CameraManager::showMainwindow);
    fireCamera([](CCameraCallback *c) { c->OnErrorOccurred(kHrFail); });
    // nOffered is negative until the dialog was seen; 0 is a real result, the one of the "no
    // camera" row.
    QVERIFY(QTest::qWaitFor([&] { return answerer.nOffered >= 0; }));
    QVERIFY(waitForPostedEvents());
    QCOMPARE(answerer.nOffered, offered);
    // openOverlay accounts for the first window, a picked other camera for the second.
    QCOMPARE(fake().callCount("scCreateCameraWindow"), reopened.isEmpty() ? 1 : 2);
    if (!reopened.isEmpty()) {
        QCOMPARE(openedId(), reopened);
        QCOMPARE(ParameterInfo::instance()->getCameraOption().deviceId, QString("cam-b"));
    } else {
        // Without a new camera the main window has to come back, and just once.
        QCOMPARE(shown.count(), 1);
    }
}

// While the webcam itself is being recorded, closeCamera only notes the wish: the window stays
// open and unreleased until onRecordCompleted carries it out.
void TestCameraManager::closeDuringWebcamRecording()
{
    openOverlay();
    m_pHost->bRecording = true;
    m_pHost->nSource = 3;
    CameraManager *pCamera = CameraManager::instance();
    pCamera->closeCamera();
    QVERIFY(pCamera->isCameraOpened());
    QCOMPARE(fake().callCount("CCameraWindow::Release"), 0);
    // The recording ends: the close asked for happens then.
    m_pHost->bRecording = false;
    // The flag is cleared first, as a close during the recording would be put off again. The same
    // call also runs the host's history step once.
    pCamera->onRecordCompleted();
    QCOMPARE(m_pHost->nHistoryRuns, 1);
    QVERIFY(!pCamera->isCameraOpened());
    QCOMPARE(fake().callCount("CCameraWindow::Release"), 1);
}

void TestCameraManager::staleReportIsIgnored()
{
    openOverlay();
    // The first window's callback, kept because fake().callbacks() may name another one after the
    // change of camera.
    CCameraCallback *old = fake().callbacks().camera;
    CameraManager *pCamera = CameraManager::instance();
    QSignalSpy states(pCamera, &CameraManager::canUseCamera);
    // The window is replaced by another camera's while its report travels.
    ErrTipsAnswerer answerer;
    FakeEngine::fireOnThread([old] { old->OnResolutionChanged(1920, 1080); });
    // Called before the test waits for events, so the old window's report is handled only after
    // its window was replaced.
    pCamera->onChangeCamera("cam-b");
    QVERIFY(waitForPostedEvents());
    // A width of 1920 here would mean that the old camera's size had been written to the new
    // camera's option.
    QCOMPARE(pCamera->option().width, 0);
    QVERIFY(answerer.lstMessages.isEmpty());
    QCOMPARE(openedId(), QString("\"cam-b\""));
}

QTEST_MAIN(TestCameraManager)
#include "tst_CameraManager.moc"
