// The engine's camera window with the test pattern camera on the test X
// server: the open's one answer, a picture that moves on the screen, the
// resolution list and its change, photos in the five formats, the switches
// that make the camera busy, denied or unplugged, and a drag and a right
// click with the real mouse, and the picture that stands in for the hidden
// window in a screen recording. Reports must arrive on the engine's callback
// thread, never on the GUI thread.

#include "EngineOptions.h"
#include "OverlayStage.h"
#include "ScreenGrabber.h"
#include "WindowHider.h"
#include "camera/CameraScreenLayer.h"
#include "engine/EngineApi.h"
#include "engine/EngineString.h"
#include "support/ReportLines.h"
#include "support/PostedEvents.h"
#include "support/XdoDrag.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QApplication>
#include <QImageReader>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>
#include <QByteArray>
#include <QIODevice>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QStringLiteral>
#include <QWidget>

#include <memory>
#include <mutex>
#include <string>

namespace {

class Reports : public CCameraCallback, public ReportLines
{
public:
    Reports() : ReportLines(5000) { }

    void OnCanvasEvent(ScBool, ScBool) override { add("canvas"); }
    void OnNumberChanged(int) override { add("number"); }
    void OnShapeSelected(CCanvasShapeObject *) override { add("shape"); }
    void OnTextEditBegin() override { add("text"); }
    void OnTextEditEnd() override { add("text end"); }
    void OnOpenResult(ScHResult hr) override { add(QString("open 0x%1").arg(quint32(hr), 0, 16)); }
    void OnErrorOccurred(ScHResult hr) override { add(QString("error 0x%1").arg(quint32(hr), 0, 16)); }
    void OnResolutionChanged(int w, int h) override { add(QString("resolution %1x%2").arg(w).arg(h)); }
    void OnContextMenu(ScPoint pt) override { add(QString("menu %1,%2").arg(pt.x).arg(pt.y)); }
    void OnPosChanged(ScRect rc) override
    {
        add(QString("moved %1,%2 %3x%4").arg(rc.left).arg(rc.top).arg(rc.width()).arg(rc.height()));
    }
    void OnPropertyPageClose() override { add("property page closed"); }
    void OnClosed() override { add("closed"); }
    void OnDisconnected() override { add("disconnected"); }

};

QImage grab(const QRect &rc)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, rc.x(), rc.y(), rc.width(), rc.height()).toImage();
}

// A pixel of the test pattern's yellow, magenta or cyan: two channels full,
// one empty (BGRX).
bool isPatternPixel(const uint8_t *p)
{
    int nFull = 0;
    int nEmpty = 0;
    for (int c = 0; c < 3; ++c) {
        nFull += p[c] > 200 ? 1 : 0;
        nEmpty += p[c] < 60 ? 1 : 0;
    }
    return nFull == 2 && nEmpty == 1;
}

} // namespace

class TestCameraWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listsTestCamera();
    void showsMovingPicture();
    void resolutions();
    void denoisedPictures();
    void photos_data();
    void photos();
    void switches_data();
    void switches();
    void unpluggedWhileOpen();
    void dragAndRightClick();
    void letIntoRecordings();
    void standInHoldsForThePictureBeingTaken();

private:
    EngineObjectPtr<CCameraWindow> open(const QRect &rc, ScSize size = {}, int denoise = 0);
    void setSwitch(const QByteArray &state);

    QTemporaryDir m_dir;
    QString m_strSwitch;
    std::unique_ptr<Reports> m_pReports;
    EngineObjectPtr<CCameraWindow> m_pWindow;
};

void TestCameraWindow::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_strSwitch = m_dir.filePath("camera-switch");
    qputenv("DELMORRA_TEST_CAMERA", m_strSwitch.toUtf8());
}

void TestCameraWindow::init()
{
    setSwitch("on");
    m_pReports = std::make_unique<Reports>();
}

void TestCameraWindow::cleanup()
{
    // The window goes before the callback it reports to.
    m_pWindow.reset();
    QVERIFY(!m_pReports->onGuiThread());
    m_pReports.reset();
}

void TestCameraWindow::setSwitch(const QByteArray &state)
{
    QFile file(m_strSwitch);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(state + "\n");
}

EngineObjectPtr<CCameraWindow> TestCameraWindow::open(const QRect &rc, ScSize size, int denoise)
{
    char16_t id[kScNameLen] = {};
    char16_t product[kScNameLen] = {};
    toEngineString(QStringLiteral("test-pattern-camera"), id);
    const ScRect r{rc.left(), rc.top(), rc.left() + rc.width(), rc.top() + rc.height()};
    return scCreateCameraWindow(m_pReports.get(), id, size.cx, size.cy, 0, &r, product, denoise);
}

void TestCameraWindow::listsTestCamera()
{
    const int n = scGetCameraCount();
    QVERIFY(n >= 1);
    const CameraDeviceInfo info = scGetCameraInfo(n - 1);
    QCOMPARE(fromEngineString(info.name), QString("Test Pattern Camera"));
    QCOMPARE(fromEngineString(info.id), QString("test-pattern-camera"));
}

void TestCameraWindow::showsMovingPicture()
{
    // Made before the camera's size is known: by the time the open is
    // reported the window has the camera's proportions at its width.
    const QRect rc(120, 90, 608, 456);
    m_pWindow = open(QRect(120, 90, 608, 342));
    QVERIFY(m_pWindow);
    QVERIFY(m_pReports->waitFor("open 0x0"));
    m_pWindow->Show(true, true);
    ScRect r;
    QTest::qWaitFor([&] {
        m_pWindow->GetRenderWindowRect(&r);
        return QRect(r.left, r.top, r.width(), r.height()) == rc;
    });
    QCOMPARE(QRect(r.left, r.top, r.width(), r.height()), rc);
    // Wait for a picture: the window starts black.
    QVERIFY(QTest::qWaitFor([&] { return grab(rc).pixel(rc.width() / 2, rc.height() / 2) != qRgb(0, 0, 0); }));
    const QImage first = grab(rc);
    QTest::qWait(200);
    const QImage second = grab(rc);
    QVERIFY(first != second);
    QCOMPARE(m_pReports->lines(), QStringList({"open 0x0", "resolution 640x480"}));
}

void TestCameraWindow::resolutions()
{
    m_pWindow = open(QRect(0, 0, 320, 180));
    QVERIFY(m_pReports->waitFor("open 0x0"));
    const int n = m_pWindow->GetResolutionCount();
    QStringList sizes;
    for (int i = 0; i < n; ++i) {
        ScSize size;
        m_pWindow->GetResolution(&size, i);
        QVERIFY(size.cx > 0 && size.cy > 0);
        sizes << QString("%1x%2").arg(size.cx).arg(size.cy);
    }
    QVERIFY(sizes.contains("1280x720"));
    QVERIFY(m_pWindow->SetResolution(ScSize{333, 333}) != 0);
    QCOMPARE(m_pWindow->SetResolution(ScSize{1280, 720}), 0);
    QVERIFY(m_pWindow->SetResolution(ScSize{640, 480}) != 0); // one change at a time
    QVERIFY(m_pReports->waitFor("resolution 1280x720"));
    // The picture a photo takes is the new size.
    const QString path = m_dir.filePath("after-change.png");
    char16_t file[kScFilePathLen] = {};
    toEngineString(path, file);
    // Photos are made only as new files: each try takes a fresh one.
    QVERIFY(QTest::qWaitFor([&] {
        QFile::remove(path);
        return m_pWindow->TakePhoto(0, file) == 0 && QImage(path).width() == 1280;
    }));
    QCOMPARE(QImage(path).size(), QSize(1280, 720));
}

void TestCameraWindow::denoisedPictures()
{
    const QRect rc(0, 0, 320, 240);
    m_pWindow = open(rc, ScSize{640, 480}, 3);
    QVERIFY(m_pReports->waitFor("open 0x0"));
    m_pWindow->Show(true, true);
    QVERIFY(QTest::qWaitFor([&] { return grab(rc).pixel(160, 120) != qRgb(0, 0, 0); }));
    const QImage denoised = grab(rc);
    QVERIFY(QTest::qWaitFor([&] { return grab(rc) != denoised; }));
    // Off again, and on at another strength, while the pictures go on.
    m_pWindow->SetDenoise(0);
    QTest::qWait(100);
    m_pWindow->SetDenoise(1);
    const QImage before = grab(rc);
    QVERIFY(QTest::qWaitFor([&] { return grab(rc) != before; }));
    QCOMPARE(m_pReports->lines(), QStringList({"open 0x0", "resolution 640x480"}));
}

void TestCameraWindow::photos_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QByteArray>("kind");
    QTest::newRow("png") << 0 << QByteArray("png");
    QTest::newRow("jpg") << 1 << QByteArray("jpeg");
    QTest::newRow("bmp") << 2 << QByteArray("bmp");
    QTest::newRow("gif") << 3 << QByteArray("gif");
    QTest::newRow("tiff") << 4 << QByteArray("tiff");
}

void TestCameraWindow::photos()
{
    QFETCH(int, format);
    QFETCH(QByteArray, kind);
    m_pWindow = open(QRect(0, 0, 320, 180), ScSize{640, 480});
    QVERIFY(m_pReports->waitFor("open 0x0"));
    const QString path = m_dir.filePath(QString("photo%1").arg(format));
    char16_t file[kScFilePathLen] = {};
    toEngineString(path, file);
    // Before the first picture there is nothing to take.
    QVERIFY(QTest::qWaitFor([&] { return m_pWindow->TakePhoto(format, file) == 0; }));
    QImageReader reader(path);
    QCOMPARE(reader.format(), kind);
    QCOMPARE(reader.read().size(), QSize(640, 480));
}

void TestCameraWindow::switches_data()
{
    QTest::addColumn<QByteArray>("state");
    QTest::addColumn<QStringList>("reports");
    QTest::newRow("busy") << QByteArray("busy") << QStringList({"open 0x0", "error 0xc00d3704"});
    QTest::newRow("denied") << QByteArray("denied") << QStringList({"open 0x80070005"});
}

void TestCameraWindow::switches()
{
    QFETCH(QByteArray, state);
    QFETCH(QStringList, reports);
    setSwitch(state);
    m_pWindow = open(QRect(0, 0, 320, 180));
    QVERIFY(m_pReports->waitFor(reports.last()));
    QVERIFY(waitForPostedEvents());
    QCOMPARE(m_pReports->lines(), reports);
    QCOMPARE(m_pWindow->SetResolution(ScSize{1280, 720}) != 0, true);
}

void TestCameraWindow::unpluggedWhileOpen()
{
    const int nBefore = scGetCameraCount();
    m_pWindow = open(QRect(0, 0, 320, 180));
    QVERIFY(m_pReports->waitFor("open 0x0"));
    setSwitch("unplugged");
    QVERIFY(m_pReports->waitFor("error 0xc00d3ea2"));
    QCOMPARE(m_pReports->lines(),
        QStringList({"open 0x0", "resolution 640x480", "disconnected", "error 0xc00d3ea2"}));
    QCOMPARE(scGetCameraCount(), nBefore - 1);
}

void TestCameraWindow::dragAndRightClick()
{
    // The camera's size given: the window keeps the size it was made with.
    const QRect rc(200, 200, 400, 225);
    m_pWindow = open(rc, ScSize{640, 480});
    QVERIFY(m_pReports->waitFor("open 0x0"));
    m_pWindow->Show(true, true);
    QVERIFY(QTest::qWaitFor([&] { return grab(rc).pixel(200, 112) != qRgb(0, 0, 0); }));
    QVERIFY(drag(QPoint(300, 300), QPoint(400, 350)));
    QVERIFY(m_pReports->waitFor("moved 300,250 400x225"));
    QVERIFY(xdo({"mousemove", "450", "400", "click", "3"}));
    QVERIFY(m_pReports->waitFor("menu 450,400"));
    m_pWindow->MoveRenderWindow(10, 20);
    QVERIFY(QTest::qWaitFor([&] {
        ScRect r;
        m_pWindow->GetRenderWindowRect(&r);
        return r.left == 10 && r.top == 20;
    }));
}

void TestCameraWindow::letIntoRecordings()
{
    // The program's own windows may be left out of recordings; the camera
    // window is meant to be seen in them, also once stay-on-top made Qt
    // give it a new native window.
    m_pWindow = open(QRect(0, 0, 320, 180));
    QVERIFY(m_pReports->waitFor("open 0x0"));
    m_pWindow->Show(true, true);
    QWidget *pWindow = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == "DelmorraCameraWindow")
            pWindow = w;
    QVERIFY(pWindow);
    for (const bool bTop : {true, false, true}) {
        m_pWindow->SetTopMost(bTop);
        QVERIFY(QTest::qWaitForWindowExposed(pWindow));
        // The window as the X server knows it, by its title.
        QProcess search;
        search.start("xdotool", {"search", "--onlyvisible", "--name", "^Camera$"});
        QVERIFY(search.waitForFinished());
        const QStringList ids = QString(search.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(ids.size(), 1);
        QVERIFY(QTest::qWaitFor([&] {
            return delmorra::engineOptions().includedWindows == std::set<ScWindow>({ids.first().toULongLong()});
        }));
    }
    m_pWindow.reset();
    QVERIFY(delmorra::engineOptions().includedWindows.empty());
}

// Hidden but recorded, the window's place in a screen recording shows the
// camera's picture. A window shown as a recording starts ends that once the
// X server has drawn it, and the recording's first grab, slow on a busy
// machine, may have read the screen before: that picture still gets the
// camera's picture where the window lies.
void TestCameraWindow::standInHoldsForThePictureBeingTaken()
{
    const QRect rc(200, 150, 320, 240);
    m_pWindow = open(rc, ScSize{640, 480});
    QVERIFY(m_pReports->waitFor("open 0x0"));
    m_pWindow->SetRecorded(true);
    QCOMPARE(delmorra::CameraScreenLayer::standIn(), rc);
    const QString path = m_dir.filePath("stand-in.png");
    char16_t file[kScFilePathLen] = {};
    toEngineString(path, file);
    QVERIFY(QTest::qWaitFor([&] { return m_pWindow->TakePhoto(0, file) == 0; }));

    capture::VideoSettings settings;
    settings.nWidth = 640;
    settings.nHeight = 480;
    capture::ScreenGrabber grabber;
    std::string strError;
    QVERIFY2(grabber.connect(settings.nWidth, settings.nHeight, strError), strError.c_str());
    QVERIFY2(grabber.createBuffers(1, strError), strError.c_str());
    // Asked as each grab begins: there the stand-in ends, as when the X
    // server draws the window meanwhile (it does not here, so the screen
    // read does not hold the window either).
    capture::WindowHider hider([] {
        delmorra::CameraScreenLayer::setStandIn(QRect());
        return capture::HiddenWindows();
    });
    grabber.setHider(&hider);
    capture::OverlayStage stage(settings, grabber.screenWidth(), grabber.screenHeight());
    stage.setFrameLayer(std::make_shared<delmorra::CameraScreenLayer>());
    QVERIFY(!stage.isIdle());
    int x = 0;
    int y = 0;
    const auto cameraPixels = [&] {
        int n = 0;
        for (int row = rc.top(); row <= rc.bottom(); ++row) {
            for (int col = rc.left(); col <= rc.right(); ++col)
                n += isPatternPixel(grabber.buffer(0) + row * grabber.stride() + col * 4) ? 1 : 0;
        }
        return n;
    };
    QVERIFY(stage.grab(grabber, 0, x, y, false));
    const int nPattern = cameraPixels();
    QVERIFY2(nPattern > 1000, qPrintable(QString("%1 camera pixels where the window lies").arg(nPattern)));
    // The next picture is the screen's alone, and after it the plain grab.
    QVERIFY(stage.grab(grabber, 0, x, y, false));
    QCOMPARE(cameraPixels(), 0);
    QVERIFY(stage.isIdle());
}

QTEST_MAIN(TestCameraWindow)
#include "tst_CameraWindow.moc"
