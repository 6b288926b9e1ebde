// The webcam in screen recordings, with the real engine and the test pattern
// camera on the test X server: the "Recording & Display" choice applied at
// the recording's start decides whether the camera window shows on the
// screen and whether the screen recording shows its picture there, read
// back from the recorded file.

#include "devices/CameraManager.h"
#include "devices/DeviceManager.h"
#include "devices/DeviceNotifies.h"
#include "engine/EngineApi.h"
#include "engine/EngineString.h"
#include "settings/ParameterInfo.h"

#include "CameraTestHost.h"
#include "MediaProbe.h"
#include "RecordingFixture.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>
#include <QTest>
#include <QColor>
#include <QImage>
#include <QObject>
#include <QPaintEvent>
#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <QString>
#include <QVector>

namespace {

// What lies under the camera window: one colour the test pattern barely has.
const QRgb kBack = qRgb(200, 120, 40);

class Backdrop : public QWidget
{
public:
    explicit Backdrop(const QRect &geometry)
    {
        setWindowFlags(Qt::FramelessWindowHint);
        setGeometry(geometry);
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), QColor(kBack)); }
};

// Whether a picture shows the camera's pattern rather than the backdrop:
// less than half of it is the backdrop's colour.
bool showsPattern(const QImage &picture)
{
    int nBack = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb c = picture.pixel(x, y);
            nBack += qAbs(qRed(c) - qRed(kBack)) + qAbs(qGreen(c) - qGreen(kBack)) + qAbs(qBlue(c) - qBlue(kBack)) < 60;
        }
    }
    return nBack * 2 < picture.width() * picture.height();
}

QImage onScreen(const QRect &rc)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, rc.x(), rc.y(), rc.width(), rc.height()).toImage();
}

} // namespace

class tst_CameraInScreenRecording : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void recordDisplayChoice_data();
    void recordDisplayChoice();

private:
    QTemporaryDir m_dir;
    QRect m_rcArea;
};

void tst_CameraInScreenRecording::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qputenv("DELMORRA_TEST_CAMERA", "on");
    const EngineString<kScFilePathLen> folder(m_dir.path());
    QCOMPARE(scInit(folder.data(), folder.data(), DeviceManager::instance()->getDeviceNotifies(), nullptr, 0,
                 kScInterfaceVersion),
        0);
    QVERIFY(QTest::qWaitFor([] { return !DeviceManager::instance()->getCurDisplayRect().isEmpty(); }));
    // The recorded area: the middle of the display, where the manager puts
    // the camera window when no place was stored.
    m_rcArea = QRect(QPoint(0, 0), QSize(800, 480));
    m_rcArea.moveCenter(DeviceManager::instance()->getCurDisplayRect().center());
}

void tst_CameraInScreenRecording::cleanupTestCase()
{
    CameraManager::releaseInstance();
    DeviceManager::releaseInstance();
    scUninit();
}

void tst_CameraInScreenRecording::cleanup()
{
    CameraManager::instance()->closeCamera();
}

void tst_CameraInScreenRecording::recordDisplayChoice_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<bool>("bOnScreen");
    QTest::addColumn<bool>("bRecorded");
    QTest::newRow("Recording and display") << 0 << true << true;
    QTest::newRow("Recording but no display") << 1 << false << true;
    QTest::newRow("Display but no recording") << 2 << true << false;
}

void tst_CameraInScreenRecording::recordDisplayChoice()
{
    QFETCH(int, choice);
    QFETCH(bool, bOnScreen);
    QFETCH(bool, bRecorded);
    Backdrop backdrop(m_rcArea);
    backdrop.show();
    QVERIFY(QTest::qWaitForWindowExposed(&backdrop));
    CameraTestHost host;
    CameraOption option;
    option.deviceId = "test-pattern-camera";
    option.recordInGame = choice;
    ParameterInfo::instance()->setCameraOption(option);

    CameraManager *pCamera = CameraManager::instance();
    QSignalSpy states(pCamera, &CameraManager::canUseCamera);
    pCamera->startCamera(0);
    QVERIFY(states.wait(10000));
    QCOMPARE(states.first().first().toInt(), 0);
    // Once the window system placed it; looked at away from its edges.
    QTRY_VERIFY_WITH_TIMEOUT(m_rcArea.contains(pCamera->renderWindowRect()), 10000);
    const QRect rcWindow = pCamera->renderWindowRect().adjusted(16, 16, -16, -16);
    QTRY_VERIFY_WITH_TIMEOUT(showsPattern(onScreen(rcWindow)), 10000);

    // What the screen-recording panel does just before a recording starts.
    pCamera->onCheckCamAdapter(true);
    QTRY_COMPARE_WITH_TIMEOUT(showsPattern(onScreen(rcWindow)), bOnScreen, 10000);

    RecorderSpy spy;
    MouseOption mouse;
    mouse.recordCursor = 0;
    const QString strFile = m_dir.filePath(QString("choice%1.mp4").arg(choice));
    EngineObjectPtr<CVideoRecorder> recorder = scCreateVideoRecorder(&spy, 0, MediaFormat_Mp4,
        recording::path(strFile).get(),
        recording::screenArea(m_rcArea.left(), m_rcArea.top(), m_rcArea.right() + 1, m_rcArea.bottom() + 1),
        recording::sound(false, false), mouse, 0, false);
    QVERIFY(recorder);
    QCOMPARE(recorder->Start(), 0);
    recording::runFor(1500);
    recorder->Stop();
    QVERIFY(recording::waitUntil([&spy] { return spy.nQuit > 0; }, 30000));
    recorder.reset();
    pCamera->closeCamera();

    const QVector<MediaFrame> frames = MediaProbe::videoFrames(strFile);
    QVERIFY(frames.size() > 10);
    const QImage &last = frames.last().image;
    QCOMPARE(last.size(), m_rcArea.size());
    QCOMPARE(showsPattern(last.copy(rcWindow.translated(-m_rcArea.topLeft()))), bRecorded);
    // Around the window the backdrop, whatever the choice.
    QVERIFY(!showsPattern(last.copy(0, 0, m_rcArea.width(), 8)));
}

QTEST_MAIN(tst_CameraInScreenRecording)
#include "tst_CameraInScreenRecording.moc"
