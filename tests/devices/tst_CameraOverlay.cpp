// The webcam over the screen with the real engine and the test pattern
// camera on the test X server: the opening tip, the live window where the
// manager puts it, a resolution change, the rectangle kept at the close,
// and the only camera unplugged while it shows.

#include "devices/CameraManager.h"
#include "devices/DlgCameraCanvas.h"
#include "devices/DlgCameraSetting.h"
#include "history/HistoryFileUtils.h"
#include "recording/core/RecordHost.h"
#include "devices/DeviceManager.h"
#include "devices/DeviceNotifies.h"
#include "engine/EngineApi.h"
#include "engine/EngineString.h"
#include "settings/ParameterInfo.h"
#include "Framework/YkResourceMgr.h"

#include "CameraTestHost.h"
#include "DevicesTestHelp.h"
#include "PostedEvents.h"
#include "WindowLook.h"
#include "XdoDrag.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QApplication>
#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QIODevice>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPalette>
#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QTimer>
#include <QVariantList>
#include <QWidget>
#include <QWidgetList>

namespace {

QImage grab(const QRect &rc)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, rc.x(), rc.y(), rc.width(), rc.height()).toImage();
}

QRgb pixelAt(const QPoint &pt)
{
    return grab(QRect(pt, QSize(1, 1))).pixel(0, 0);
}

// The colour most of a shown widget is painted in.
QRgb shownBackground(QWidget *pWidget)
{
    const QImage shot = grab(QRect(pWidget->mapToGlobal(QPoint()), pWidget->size()));
    QHash<QRgb, int> counts;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x)
            ++counts[shot.pixel(x, y) | 0xff000000];
    }
    QRgb best = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (!counts.contains(best) || it.value() > counts.value(best))
            best = it.key();
    }
    return best;
}

class FolderHost : public RecordHost
{
public:
    QString folder;
    QString screenshotsFolder() override { return folder; }
};

// Whether a colour is one of the test pattern's bars at the left edge:
// red unflipped, cyan mirrored.
bool isNear(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) < 40 && qAbs(qGreen(a) - qGreen(b)) < 40 && qAbs(qBlue(a) - qBlue(b)) < 40;
}

} // namespace

class TestCameraOverlay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void overlayShowsLivePicture();
    void unpluggingTheOnlyCamera();
    void photos_data();
    void photos();
    void stickyOnTop();
    void settingsActOnTheLivePicture();
    void storedPlaceWithoutResolution();
    void drawingOnThePicture();

private:
    void setSwitch(const QByteArray &state);
    void openOverlay();
    // The camera window's place once the window system has settled it (the
    // first reports after a show may still be those of before).
    QRect settledWindowRect(const QPoint &expected);
    QRect settledWindowRect();
    // Whether the camera window came to stand at rc both where the X server
    // shows it and in the program's own idea of it.
    bool waitForWindowAt(const QRect &rc, QRect &rcShown, QRect &rcProgram);

    QTemporaryDir m_dir;
    CameraTestHost *m_pHost = nullptr;
    FolderHost m_folders;
};

void TestCameraOverlay::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qputenv("DELMORRA_TEST_CAMERA", m_dir.filePath("switch").toUtf8());
    const EngineString<kScFilePathLen> folder(m_dir.path());
    QCOMPARE(scInit(folder.data(), folder.data(), DeviceManager::instance()->getDeviceNotifies(), nullptr, 0,
                 kScInterfaceVersion),
        0);
    // The engine learns the displays after it started.
    QVERIFY(QTest::qWaitFor([] { return !DeviceManager::instance()->getCurDisplayRect().isEmpty(); }));
}

void TestCameraOverlay::cleanupTestCase()
{
    DeviceManager::releaseInstance();
    scUninit();
}

void TestCameraOverlay::init()
{
    setSwitch("on");
    CameraOption option;
    option.deviceId = "test-pattern-camera";
    ParameterInfo::instance()->setCameraOption(option);
    m_pHost = new CameraTestHost;
}

void TestCameraOverlay::cleanup()
{
    CameraManager::releaseInstance();
    delete m_pHost;
}

void TestCameraOverlay::setSwitch(const QByteArray &state)
{
    QFile file(m_dir.filePath("switch"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(state + "\n");
}

void TestCameraOverlay::openOverlay()
{
    CameraManager *pCamera = CameraManager::instance();
    QSignalSpy states(pCamera, &CameraManager::canUseCamera);
    pCamera->startCamera(0);
    QWidget *pTip = QApplication::activeModalWidget();
    QVERIFY(pTip);
    QCOMPARE(pTip->findChild<QLabel *>()->text(), QString("Camera opening..."));
    QVERIFY(states.wait(5000));
    QCOMPARE(states.first().first().toInt(), 0);
}

QRect TestCameraOverlay::settledWindowRect(const QPoint &expected)
{
    CameraManager *pCamera = CameraManager::instance();
    QTest::qWaitFor([&] { return pCamera->renderWindowRect().topLeft() == expected; }, 3000);
    return pCamera->renderWindowRect();
}

QRect TestCameraOverlay::settledWindowRect()
{
    const QPoint c = DeviceManager::instance()->getCurDisplayRect().center();
    return settledWindowRect(c - QPoint(303, 227));
}

bool TestCameraOverlay::waitForWindowAt(const QRect &rc, QRect &rcShown, QRect &rcProgram)
{
    return QTest::qWaitFor([&] {
        rcProgram = CameraManager::instance()->renderWindowRect();
        rcShown = QRect();
        for (QWidget *pWidget : QApplication::topLevelWidgets()) {
            if (pWidget->objectName() == "DelmorraCameraWindow" && pWidget->isVisible())
                rcShown = WindowLook::serverOuterRect(WindowLook::liveWindow(pWidget));
        }
        return rcShown == rc && rcProgram == rc;
    }, 5000);
}

void TestCameraOverlay::overlayShowsLivePicture()
{
    openOverlay();
    CameraManager *pCamera = CameraManager::instance();
    // No stored place nor size: 608 wide in the camera's proportions (the
    // test camera's 640x480 first), in the middle of the recorded display.
    const QRect rcDisplay = DeviceManager::instance()->getCurDisplayRect();
    QRect rc(QPoint(), QSize(608, 456));
    rc.moveCenter(rcDisplay.center());
    QCOMPARE(settledWindowRect(rc.topLeft()), rc);
    QVERIFY(QTest::qWaitFor([&] { return grab(rc).pixel(304, 228) != qRgb(0, 0, 0); }));
    const QImage first = grab(rc);
    QTest::qWait(200);
    QVERIFY(grab(rc) != first);

    // The camera's own size is known from the open on.
    int w = 0, h = 0;
    QVERIFY(QTest::qWaitFor([&] {
        pCamera->getCurrentResolution(&w, &h);
        return w > 0;
    }));
    QCOMPARE(QSize(w, h), QSize(640, 480));
    int nDefault = -1;
    const QStringList sizes = pCamera->supportedResolutionList(&nDefault);
    QVERIFY(sizes.contains("1280x720"));
    QVERIFY(nDefault >= 0 && nDefault < sizes.size());
    pCamera->setResolution("1280x720");
    QVERIFY(!pCamera->isCameraOpened());
    QVERIFY(QTest::qWaitFor([pCamera] { return pCamera->isCameraOpened(); }, 5000));
    pCamera->getCurrentResolution(&w, &h);
    QCOMPARE(QSize(w, h), QSize(1280, 720));

    pCamera->closeCamera();
    const CameraOption stored = ParameterInfo::instance()->getCameraOption();
    QCOMPARE(stored.windowRect, rc);
    QCOMPARE(QSize(stored.width, stored.height), QSize(1280, 720));
}

void TestCameraOverlay::unpluggingTheOnlyCamera()
{
    if (scGetCameraCount() != 1)
        QSKIP("a camera other than the test pattern is attached");
    openOverlay();
    CameraManager *pCamera = CameraManager::instance();
    QSignalSpy states(pCamera, &CameraManager::canUseCamera);
    BoxAnswerer boxes;
    ErrTipsAnswerer tips;
    setSwitch("unplugged");
    QVERIFY(QTest::qWaitFor([&] { return states.contains(QVariantList{2}); }, 5000));
    QVERIFY(waitForPostedEvents());
    QCOMPARE(boxes.lstTexts.size(), 1);
    QVERIFY(boxes.lstTexts.first().contains("(error code: 1001)"));
    QVERIFY(tips.lstMessages.isEmpty());
    QVERIFY(!pCamera->isCameraOpened());
    QCOMPARE(m_pHost->lstEvents, QStringList({"5 a_camera_errcode 1001"}));
}

void TestCameraOverlay::photos_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("extension");
    QTest::newRow("png") << 0 << "png";
    QTest::newRow("bmp") << 2 << "bmp";
    QTest::newRow("invalid format: jpg") << 77 << "jpg";
}

void TestCameraOverlay::photos()
{
    QFETCH(int, format);
    QFETCH(QString, extension);
    m_folders.folder = m_dir.filePath("shots-" + extension);
    QVERIFY(QDir().mkpath(m_folders.folder));
    RecordHost::setInstance(&m_folders);
    ParameterInfo::instance()->setImageFormat(format);
    openOverlay();
    CameraManager *pCamera = CameraManager::instance();
    // Settled before the photos: 608 wide in the camera's proportions, in
    // the middle of the display, on the screen and to the program alike.
    // Qt's idea of a window just shown goes through early reports for a
    // while (its place inside the window manager's frame, 0,0; the size its
    // native window was made at while hidden, 640x480), and the flying
    // pictures start from the program's idea at each photo.
    QRect rcWindow(QPoint(), QSize(608, 456));
    rcWindow.moveCenter(DeviceManager::instance()->getCurDisplayRect().center());
    QRect rcShown;
    QRect rcProgram;
    QVERIFY2(waitForWindowAt(rcWindow, rcShown, rcProgram),
        qPrintable(QString("camera window shown at %1,%2 %3x%4, to the program at %5,%6 %7x%8")
                       .arg(rcShown.x()).arg(rcShown.y()).arg(rcShown.width()).arg(rcShown.height())
                       .arg(rcProgram.x()).arg(rcProgram.y()).arg(rcProgram.width()).arg(rcProgram.height())));
    QVERIFY(QTest::qWaitFor([&] { return grab(rcWindow).pixel(300, 170) != qRgb(0, 0, 0); }));

    // The shrinking pictures, seen as they fly: where the X server shows
    // them. Qt's own idea of a window it animates is no sound witness on a
    // busy machine: it takes the size the window manager reported for one
    // step with the place the server has by then, a later step's.
    QList<QRect> pinPlaces;
    QTimer sampler;
    connect(&sampler, &QTimer::timeout, [&] {
        for (QWidget *pWidget : QApplication::topLevelWidgets()) {
            if (pWidget->objectName() != "CameraPhotoPin" || !pWidget->isVisible())
                continue;
            const QRect rcShown = WindowLook::serverOuterRect(WindowLook::liveWindow(pWidget));
            if (!rcShown.isEmpty())
                pinPlaces << rcShown;
        }
    });
    sampler.start(10);
    QString strStamp;
    for (int nTry = 0; nTry < 5 && strStamp.isEmpty(); ++nTry) {
        QVERIFY(QTest::qWaitFor([] { return QTime::currentTime().msec() < 100; }, 1500));
        strStamp = QDateTime::currentDateTime().toString("yyMMddhhmmss");
        pinPlaces.clear();
        for (int n = 0; n < 3; ++n)
            pCamera->takePhoto();
        if (QDateTime::currentDateTime().toString("yyMMddhhmmss") != strStamp) {
            QDir(m_folders.folder).removeRecursively();
            QDir().mkpath(m_folders.folder);
            strStamp.clear();
        }
    }
    // Nothing waits for the pictures: they shrink while the test looks on.
    auto flying = [] {
        const QWidgetList lstWindows = QApplication::topLevelWidgets();
        return std::any_of(lstWindows.begin(), lstWindows.end(),
            [](QWidget *pWidget) { return pWidget->objectName() == "CameraPhotoPin" && pWidget->isVisible(); });
    };
    QTRY_VERIFY(!flying());
    sampler.stop();
    RecordHost::setInstance(nullptr);
    QVERIFY(!strStamp.isEmpty());
    const QString strFirst = QString("Camera_Picture_%1.%2").arg(strStamp, extension);
    const QString strSecond = QString("Camera_Picture_%1(1).%2").arg(strStamp, extension);
    // "(" sorts before ".".
    QCOMPARE(QDir(m_folders.folder).entryList(QDir::Files, QDir::Name), QStringList({strSecond, strFirst}));
    for (const QString &strName : {strFirst, strSecond})
        QCOMPARE(QImage(m_folders.folder + "/" + strName).size(), QSize(640, 480));
    const QList<HistoryFileUtils::HistoryFileInfo> history = HistoryFileUtils::loadAll();
    QVERIFY(!history.isEmpty());
    QCOMPARE(history.first().filePath, m_folders.folder + "/" + strSecond);
    QCOMPARE(history.first().resolution, QString("640*480"));
    QCOMPARE(QGuiApplication::clipboard()->image().size(), QSize(640, 480));
    // Two photos, each shrinking from the camera window into its
    // bottom-right corner, which stays where it is.
    QVERIFY(pinPlaces.size() >= 4);
    QVERIFY(std::any_of(pinPlaces.begin(), pinPlaces.end(), [&](const QRect &r) { return r.width() > 300; }));
    QVERIFY(std::any_of(pinPlaces.begin(), pinPlaces.end(), [&](const QRect &r) { return r.width() < 300; }));
    for (const QRect &r : pinPlaces)
        QVERIFY2((r.bottomRight() - rcWindow.bottomRight()).manhattanLength() <= 2,
            qPrintable(QString("picture at %1,%2 %3x%4, camera window %5,%6 %7x%8")
                           .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
                           .arg(rcWindow.x()).arg(rcWindow.y()).arg(rcWindow.width()).arg(rcWindow.height())));
}

void TestCameraOverlay::stickyOnTop()
{
    openOverlay();
    CameraManager *pCamera = CameraManager::instance();
    const QRect rc = settledWindowRect();
    // On top by default, from 100 ms after the open.
    QTest::qWait(300);
    QWidget cover;
    cover.setWindowFlags(Qt::FramelessWindowHint);
    QPalette palette = cover.palette();
    palette.setColor(QPalette::Window, QColor(10, 200, 10));
    cover.setPalette(palette);
    cover.setAutoFillBackground(true);
    cover.setGeometry(rc.adjusted(20, 20, -20, -20));
    cover.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cover));
    cover.raise();
    cover.activateWindow();
    const QPoint probe = rc.topLeft() + QPoint(40, 40);
    // The test pattern's left bar is red.
    QVERIFY(QTest::qWaitFor([&] { return isNear(pixelAt(probe), qRgb(255, 0, 0)); }));
    QTest::qWait(300);
    QVERIFY(isNear(pixelAt(probe), qRgb(255, 0, 0)));

    pCamera->onStickyOnTop();
    cover.raise();
    QVERIFY(QTest::qWaitFor([&] { return isNear(pixelAt(probe), qRgb(10, 200, 10)); }));
}

void TestCameraOverlay::settingsActOnTheLivePicture()
{
    // On the dark skin, the program's first.
    qputenv("RECORDER_RESOURCE_DIR", qgetenv("RECORDER_SOURCE_DIR") + "/Resource");
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin("dark"));
    auto restoreSkin = qScopeGuard([] { YkResourceMgr::instance()->setCurrentSkin("light"); });
    CameraManager *pCamera = CameraManager::instance();
    QSignalSpy states(pCamera, &CameraManager::canUseCamera);
    pCamera->onWebcamOption();
    QVERIFY(QTest::qWaitFor([pCamera] { return pCamera->isSettingDlgOpen(); }, 5000));
    DlgCameraSetting *pDlg = nullptr;
    for (QWidget *pWidget : QApplication::topLevelWidgets()) {
        if (auto *p = qobject_cast<DlgCameraSetting *>(pWidget))
            pDlg = p;
    }
    QVERIFY(pDlg);
    QVERIFY(QTest::qWaitForWindowExposed(pDlg));
    // Laid out: the dialog low on the display, the camera window
    // standing on its top-right corner (the same place twice in a row).
    const QPoint center = DeviceManager::instance()->getCurDisplayRect().center();
    QRect rc;
    QVERIFY(QTest::qWaitFor([&] {
        const QRect now = pCamera->renderWindowRect();
        const QRect dlg = pDlg->geometry();
        const bool bLaidOut = dlg.bottom() > center.y() + 400 && now.right() == dlg.right() && now.bottom() == dlg.top();
        const bool bSame = now == rc;
        rc = now;
        return bLaidOut && bSame;
    }));
    // The skin's buttons, not light system ones.
    auto *pOkButton = pDlg->findChild<QToolButton *>("btnOk");
    QVERIFY(QTest::qWaitFor([&] { return shownBackground(pOkButton) == qRgb(0x3a, 0x7b, 0xd5); }));
    for (const char *pszName : {"btnCancel", "btnRestore"})
        QCOMPARE(shownBackground(pDlg->findChild<QToolButton *>(pszName)), qRgb(0x34, 0x39, 0x41));
    const QPoint left = rc.topLeft() + QPoint(8, rc.height() / 2);
    QVERIFY(QTest::qWaitFor([&] { return isNear(pixelAt(left), qRgb(255, 0, 0)); }));

    auto *pFlip = pDlg->findChild<QToolButton *>("btnLevel");
    QVERIFY(xdoClick(pFlip->mapToGlobal(pFlip->rect().center())));
    // Mirrored: the cyan bar is at the left now.
    QVERIFY(QTest::qWaitFor([&] { return isNear(pixelAt(left), qRgb(0, 255, 255)); }));

    auto *pStyle = pDlg->findChild<QComboBox *>("cmbShap");
    pStyle->setFocus();
    QVERIFY(xdoClick(pStyle->mapToGlobal(pStyle->rect().center())));
    QVERIFY(QTest::qWaitFor([pStyle] { return pStyle->view()->isVisible(); }));
    QVERIFY(xdo({"key", "Down", "Return"}));
    QVERIFY(QTest::qWaitFor([pDlg] { return pDlg->isCircleShape(); }));
    // The circle leaves the corners to the desktop behind.
    const QRect rcCircle = settledWindowRect(pCamera->renderWindowRect().topLeft());
    QVERIFY(QTest::qWaitFor([&] { return pixelAt(rcCircle.topLeft() + QPoint(3, 3)) == qRgb(0, 0, 0); }));
    QVERIFY(!isNear(pixelAt(rcCircle.center()), qRgb(0, 0, 0)));

    auto *pOk = pDlg->findChild<QToolButton *>("btnOk");
    QVERIFY(xdoClick(pOk->mapToGlobal(pOk->rect().center())));
    QVERIFY(QTest::qWaitFor([pCamera] { return !pCamera->isSettingDlgOpen(); }));
    const CameraOption stored = ParameterInfo::instance()->getCameraOption();
    QCOMPARE(stored.shape, 1);
    QCOMPARE(stored.flipType != 0, true);
}

void TestCameraOverlay::storedPlaceWithoutResolution()
{
    // A place kept while the camera's size is unknown (0x0): the default
    // width at that place, in the camera's proportions once it opened.
    CameraOption option = ParameterInfo::instance()->getCameraOption();
    option.windowRect = QRect(100, 120, 400, 300);
    ParameterInfo::instance()->setCameraOption(option);
    openOverlay();
    QCOMPARE(settledWindowRect(QPoint(100, 120)), QRect(100, 120, 608, 456));
}

void TestCameraOverlay::drawingOnThePicture()
{
    openOverlay();
    CameraManager *pCamera = CameraManager::instance();
    settledWindowRect();
    // The camera's first size is known before another is asked for.
    QVERIFY(QTest::qWaitFor([pCamera] { return pCamera->option().width > 0; }, 5000));
    pCamera->setResolution("1920x1080");
    QVERIFY(QTest::qWaitFor(
        [pCamera] { return pCamera->isCameraOpened() && pCamera->option().width == 1920; }, 5000));
    CCanvas *pCanvas = pCamera->openCanvas();
    QVERIFY(pCanvas);
    QVERIFY(!pCamera->openCanvas());
    DlgCameraCanvas *pDlg = pCamera->canvasDialog();
    QVERIFY(QTest::qWaitForWindowExposed(pDlg));
    // The full picture scrolls in the window's smaller place.
    QScrollArea *pArea = pDlg->scrollArea();
    QVERIFY(QTest::qWaitFor([pArea] { return pArea->horizontalScrollBar()->maximum() > 0; }));
    const ScRect vp = pDlg->viewportRect();
    const QPoint origin(vp.left, vp.top);
    // The left bar of the picture is red.
    QVERIFY(QTest::qWaitFor([&] { return isNear(pixelAt(origin + QPoint(60, 60)), qRgb(255, 0, 0)); }, 5000));

    pCanvas->SetTool(2); // rectangle
    pCanvas->SetPenSize(6);
    pCanvas->SetColor(0xFF000000u); // black
    QVERIFY(drag(origin + QPoint(30, 30), origin + QPoint(130, 130)));
    // On the picture: its edge black, inside it still the red bar.
    QVERIFY(QTest::qWaitFor([&] { return isNear(pixelAt(origin + QPoint(30, 80)), qRgb(0, 0, 0)); }));
    QVERIFY(isNear(pixelAt(origin + QPoint(80, 80)), qRgb(255, 0, 0)));

    // Scrolled by the user to the right end: the cyan bar shows.
    pArea->horizontalScrollBar()->setValue(pArea->horizontalScrollBar()->maximum());
    const QPoint right(vp.right - vp.left - 60, 60);
    QVERIFY(QTest::qWaitFor([&] { return isNear(pixelAt(origin + right), qRgb(0, 255, 255)); }));

    pCamera->closeCanvas();
    QVERIFY(QTest::qWaitFor([pCamera] { return !pCamera->canvasDialog(); }));
    QVERIFY(!pCamera->isInCanvas());
}

QTEST_MAIN(TestCameraOverlay)
#include "tst_CameraOverlay.moc"
