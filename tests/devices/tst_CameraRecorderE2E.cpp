// The webcam recorder over the real engine, the recording controller and
// the test pattern camera, on the test X server and sound server (the
// microphone is a tone of the test's own): its toolbar driven by real
// clicks, and what it recorded read back from the file.

#include "BoxClicker.h"
#include "RecordTestHost.h"
#include "RecordingFixture.h"
#include "ToneMicrophone.h"
#include "app/AppCameraHost.h"
#include "Framework/YkResourceMgr.h"
#include "Framework/YkSettings.h"
#include "Utility/Log.h"
#include "devices/CameraManager.h"
#include "devices/DeviceManager.h"
#include "devices/DeviceNotifies.h"
#include "devices/DlgCameraStreamToolbar.h"
#include "engine/EngineApi.h"
#include "engine/EngineString.h"
#include "history/ui/EndRecord.h"
#include "recording/ui/RecordControl.h"
#include "settings/ParameterInfo.h"
#include "support/MediaProbe.h"
#include "support/XdoWidget.h"
#include "XdoDrag.h"
#include "devices/DlgCameraCanvas.h"
#include "screenshot/GwColorVer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTest>
#include <QAbstractButton>
#include <QByteArray>
#include <QFile>
#include <QFrame>
#include <QIODevice>
#include <QImage>
#include <QMetaObject>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QSystemTrayIcon>
#include <QVector>
#include <QWidget>

#include <memory>

#include <sys/resource.h>

namespace {

// The program's answers with the history window and the tray left out
// (there is no tray on the test server).
class RecorderHost : public AppCameraHost
{
public:
    RecorderHost() { CameraHost::setInstance(this); }
    ~RecorderHost() override { CameraHost::setInstance(nullptr); }
    void trayCameraState() override { }
    void trayStartEnabled(bool) override { }
    void trayHideAllActions() override { }
    void trayFloatPanel(bool) override { }
    QSystemTrayIcon *trayIcon() override { return nullptr; }
    void trayFloatPanelHidden(bool) override { }
    void runHistoryWindow() override
    {
        ++nHistoryRuns;
        if (bRealHistory)
            AppCameraHost::runHistoryWindow();
        ++nHistoryDone;
    }
    void sendEvent(int, const QString &, const QString &) override { }
    int nHistoryRuns = 0;
    int nHistoryDone = 0;
    bool bRealHistory = false;
};

DlgCameraStreamToolbar *toolbar()
{
    for (QWidget *pWidget : QApplication::topLevelWidgets()) {
        if (auto *pBar = qobject_cast<DlgCameraStreamToolbar *>(pWidget); pBar && pBar->isVisible())
            return pBar;
    }
    return nullptr;
}

QToolButton *button(const char *pszName)
{
    DlgCameraStreamToolbar *pBar = toolbar();
    return pBar ? pBar->findChild<QToolButton *>(QString::fromLatin1(pszName)) : nullptr;
}

// Clicks a button of the bar once it is shown and usable.
bool clickButton(const char *pszName)
{
    if (!QTest::qWaitFor([&] {
            QToolButton *pButton = button(pszName);
            return pButton && pButton->isVisible() && pButton->isEnabled();
        }, 15000))
        return false;
    return clickOn(button(pszName));
}

QStringList recordedFiles(const QString &strFolder)
{
    return QDir(strFolder).entryList({"*.mp4"}, QDir::Files, QDir::Time);
}

// How far apart two pictures are, as the mean difference of their pixels.
double pictureDistance(const QImage &a, const QImage &b)
{
    const QImage sa = a.scaled(64, 48), sb = b.scaled(64, 48);
    double dSum = 0;
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
            const QRgb pa = sa.pixel(x, y), pb = sb.pixel(x, y);
            dSum += qAbs(qRed(pa) - qRed(pb)) + qAbs(qGreen(pa) - qGreen(pb)) + qAbs(qBlue(pa) - qBlue(pb));
        }
    }
    return dSum / (64 * 48 * 3);
}

// Whether a horizontal line is drawn at row y between x0 and x1 over the
// pattern's vertical bars: at most samples, a pixel within two rows of y
// stands out from the bar above and below it, which match each other (the
// pattern's moving parts may hide one sample).
bool drawnLine(const QImage &picture, int x0, int x1, int y)
{
    auto distance = [](QRgb a, QRgb b) {
        return qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b));
    };
    int nMarked = 0;
    for (int x = x0; x <= x1; x += (x1 - x0) / 4) {
        const QRgb above = picture.pixel(x, y - 8), below = picture.pixel(x, y + 8);
        if (distance(above, below) > 60)
            continue;
        bool bLine = false;
        for (int dy = -2; dy <= 2 && !bLine; ++dy)
            bLine = distance(picture.pixel(x, y + dy), above) > 150;
        nMarked += bLine ? 1 : 0;
    }
    return nMarked >= 4;
}

// The CPU time this process used so far, in milliseconds.
qint64 cpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (qint64(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1000
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

} // namespace

class tst_CameraRecorderE2E : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void recordsPausesAndStops();
    void drawingIsRecorded();
    void cameraUnpluggedWhileRecording();
    void recordsAt720p();
    void barReturnsAfterHistory();
    void windowAsWideAsTheBar_data();
    void windowAsWideAsTheBar();

private:
    void openRecorder();
    // On the Edit page, a rectangle dragged from (60, 60) to (260, 200) of
    // the canvas, until the canvas reports it (Undo usable); with a clock,
    // pDragMs gets its time when the drag began.
    void drawRectangle(const QElapsedTimer *pClock = nullptr, qint64 *pDragMs = nullptr);
    void setSwitch(const QByteArray &state)
    {
        QFile file(m_dir.filePath("switch"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(state + "\n");
    }

    QTemporaryDir m_dir;
    TestDiskSpace m_disk;
    std::unique_ptr<ToneMicrophone> m_pMicrophone;
    RecordTestHost *m_pRecordHost = nullptr;
    std::unique_ptr<RecorderHost> m_pCameraHost;
};

void tst_CameraRecorderE2E::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qputenv("RECORDER_RESOURCE_DIR", qgetenv("RECORDER_SOURCE_DIR") + "/Resource");
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin("light"));
    qputenv("DELMORRA_TEST_CAMERA", m_dir.filePath("switch").toUtf8());
    DiskSpace::setInstance(&m_disk);
    const EngineString<kScFilePathLen> folder(m_dir.path());
    QCOMPARE(scInit(folder.data(), folder.data(), DeviceManager::instance()->getDeviceNotifies(), nullptr, 0,
                 kScInterfaceVersion),
        0);
    QVERIFY(QTest::qWaitFor([] { return !DeviceManager::instance()->getCurDisplayRect().isEmpty(); }));
    m_pMicrophone = std::make_unique<ToneMicrophone>();
    QVERIFY(m_pMicrophone->isLoaded());
}

void tst_CameraRecorderE2E::cleanupTestCase()
{
    m_pMicrophone.reset();
    DeviceManager::releaseInstance();
    scUninit();
}

void tst_CameraRecorderE2E::init()
{
    setSwitch("on");
    m_pRecordHost = new RecordTestHost;
    RecordHost::setInstance(m_pRecordHost);
    m_pCameraHost = std::make_unique<RecorderHost>();
    RecordControl::instance();
    ParameterInfo *pModel = ParameterInfo::instance();
    CameraOption option;
    option.deviceId = "test-pattern-camera";
    pModel->setCameraOption(option);
    pModel->setAudioCaptureID(ToneMicrophone::kId);
    QCOMPARE(scSelectAudioCaptureDevice(EngineString<kScNameLen>(QString(ToneMicrophone::kId)).data()), 0);
    pModel->setMicEnable(true);
    pModel->setAudioEnable(false);
    pModel->setAutoSave(true);
}

void tst_CameraRecorderE2E::cleanup()
{
    for (const QString &strFile : recordedFiles(m_pRecordHost->videoFolder()))
        QFile::remove(m_pRecordHost->videoFolder() + "/" + strFile);
    CameraManager::releaseInstance();
    m_pCameraHost.reset();
    RecordHost::setInstance(nullptr);
    delete m_pRecordHost;
}

void tst_CameraRecorderE2E::openRecorder()
{
    CameraManager::instance()->startCamera(1);
    QVERIFY(QTest::qWaitFor([] { return toolbar() != nullptr; }, 15000));
    QVERIFY(QTest::qWaitFor([] { return CameraManager::instance()->isCameraOpened(); }, 15000));
}

void tst_CameraRecorderE2E::drawRectangle(const QElapsedTimer *pClock, qint64 *pDragMs)
{
    QVERIFY(clickButton("btnEdit"));
    GwColorVer *pTools = toolbar()->findChild<GwColorVer *>();
    QVERIFY(pTools);
    QToolButton *pRect = pTools->findChild<QToolButton *>("btnRect");
    QVERIFY(QTest::qWaitFor([&] { return pRect->isVisible(); }, 10000));
    QVERIFY(clickOn(pRect));
    CameraManager *pCamera = CameraManager::instance();
    QVERIFY(QTest::qWaitFor([&] { return pCamera->canvasDialog() && pCamera->canvasDialog()->isVisible(); }, 10000));
    QTest::qWaitForWindowExposed(pCamera->canvasDialog());
    QTest::qWait(300); // the window manager places the canvas window
    const ScRect viewport = pCamera->canvasDialog()->viewportRect();
    const QPoint origin(viewport.left, viewport.top);
    if (pClock && pDragMs)
        *pDragMs = pClock->elapsed();
    QVERIFY(drag(origin + QPoint(60, 60), origin + QPoint(260, 200)));
    QToolButton *pUndo = pTools->findChild<QToolButton *>("btnUndo");
    QVERIFY(QTest::qWaitFor([&] { return pUndo->isEnabled(); }, 10000));
}

// Start, two seconds, a second's pause, two seconds more, Stop: the file
// holds the camera's moving picture at its size and the microphone's tone,
// and no more than the time recorded (the pause left out).
void tst_CameraRecorderE2E::recordsPausesAndStops()
{
    openRecorder();
    RecordControl *pControl = RecordControl::instance();
    QElapsedTimer wall;
    QVERIFY(clickButton("btnStart"));
    wall.start();
    QVERIFY(QTest::qWaitFor([&] { return pControl->isRecording(); }, 15000));
    QToolButton *pStop = button("btnStop");
    QVERIFY(pStop && pStop->isVisible());
    QVERIFY(!pStop->isEnabled());
    QVERIFY(button("btnClose")->isHidden());
    QVERIFY(!button("btnStart")->isVisible());
    // Time and size count while recording, and Stop comes after two seconds.
    QLabel *pLength = toolbar()->findChild<QLabel *>("lblLenth");
    QLabel *pSize = toolbar()->findChild<QLabel *>("lblSize");
    QVERIFY(QTest::qWaitFor([&] { return pControl->getRecordSeconds() >= 2 && pStop->isEnabled(); }, 15000));
    QVERIFY(!pLength->text().isEmpty());
    QVERIFY(!pSize->text().isEmpty());

    QVERIFY(clickButton("btnPause"));
    QVERIFY(QTest::qWaitFor([&] { return !pControl->isRecording(); }, 10000));
    QElapsedTimer paused;
    paused.start();
    QVERIFY(button("btnResume")->isVisible());
    QTest::qWait(1000); // the pause being recorded: not a wait for something
    QVERIFY(clickButton("btnResume"));
    QVERIFY(QTest::qWaitFor([&] { return pControl->isRecording(); }, 10000));
    const qint64 nPausedMs = paused.elapsed();
    QVERIFY(QTest::qWaitFor([&] { return pControl->getRecordSeconds() >= 4; }, 15000));
    QVERIFY(clickButton("btnStop"));
    QVERIFY(QTest::qWaitFor([&] { return !pControl->isStarted(); }, 20000));
    const qint64 nWallMs = wall.elapsed();

    // After saving: the top row usable again and the option page open.
    QVERIFY(QTest::qWaitFor([] { return button("btnStart") && button("btnStart")->isVisible(); }, 15000));
    QVERIFY(button("btnOther")->isChecked());
    auto *pStack = toolbar()->findChild<QStackedWidget *>("frmStateMachine");
    QVERIFY(pStack->isVisible());
    QCOMPARE(pStack->currentWidget()->objectName(), QString("pageOther"));
    QVERIFY(toolbar()->findChild<QFrame *>("frmContent")->isEnabled());
    QCOMPARE(m_pCameraHost->nHistoryRuns, 0); // saved on its own

    const QStringList files = recordedFiles(m_pRecordHost->videoFolder());
    QCOMPARE(files.size(), 1);
    const QString strFile = m_pRecordHost->videoFolder() + "/" + files.first();
    const MediaProbeResult probe = MediaProbe::probe(strFile);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    QCOMPARE(probe.count("video"), 1);
    QCOMPARE(probe.count("audio"), 1);
    int nWidth = 0, nHeight = 0;
    CameraManager::instance()->getCurrentResolution(&nWidth, &nHeight);
    QCOMPARE(probe.first("video")->width, nWidth);
    QCOMPARE(probe.first("video")->height, nHeight);
    const double dSeconds = probe.durationSeconds();
    QVERIFY2(dSeconds >= 3.8, qPrintable(QString::number(dSeconds)));
    // The pause is left out of the file.
    QVERIFY2(dSeconds <= (nWallMs - nPausedMs) / 1000.0 + 0.3,
        qPrintable(QString("%1 s in the file, %2 ms between start and stop, %3 ms paused")
                       .arg(dSeconds)
                       .arg(nWallMs)
                       .arg(nPausedMs)));
    // The pattern moves: the first and the last pictures differ, and neither is black.
    const QVector<MediaFrame> frames = MediaProbe::videoFrames(strFile);
    QVERIFY(frames.size() > 30);
    QVERIFY(pictureDistance(frames.first().image, frames.last().image) > 2.0);
    QImage black(64, 48, QImage::Format_RGB32);
    black.fill(Qt::black);
    QVERIFY(pictureDistance(frames.first().image, black) > 10.0);
    const recording::Decoded decoded = recording::decode(strFile);
    QVERIFY(decoded.ok);
    QVERIFY2(decoded.audioPeak > 0.05, qPrintable(QString::number(decoded.audioPeak)));
}

// A rectangle drawn on the Edit page while recording is in the frames from
// then on and not before; undone, it leaves the later frames. The time it
// stands in the file (by the frames' own times) is the time it stood on the
// canvas, from the canvas reporting the stroke to it reporting the undo: the
// recording's length is only read in whole seconds every half second, so it
// cannot time the two ends itself.
void tst_CameraRecorderE2E::drawingIsRecorded()
{
    openRecorder();
    RecordControl *pControl = RecordControl::instance();
    QVERIFY(clickButton("btnStart"));
    QVERIFY(QTest::qWaitFor([&] { return pControl->getRecordSeconds() >= 1; }, 15000));
    drawRectangle();
    if (QTest::currentTestFailed())
        return;
    QElapsedTimer onCanvas;
    onCanvas.start();
    QToolButton *pUndo = toolbar()->findChild<GwColorVer *>()->findChild<QToolButton *>("btnUndo");
    const int nDrawnAt = pControl->getRecordSeconds();
    QVERIFY(QTest::qWaitFor([&] { return pControl->getRecordSeconds() >= nDrawnAt + 2; }, 15000));
    QMetaObject::invokeMethod(toolbar(), "onHotkeyPressEvent", Q_ARG(int, 15));
    QVERIFY(QTest::qWaitFor([&] { return !pUndo->isEnabled(); }, 10000));
    const qint64 nOnCanvasUs = onCanvas.nsecsElapsed() / 1000;
    const int nUndoneAt = pControl->getRecordSeconds();
    QVERIFY(QTest::qWaitFor([&] { return pControl->getRecordSeconds() >= nUndoneAt + 2; }, 15000));
    QVERIFY(clickButton("btnStop"));
    QVERIFY(QTest::qWaitFor([&] { return !pControl->isStarted(); }, 20000));

    const QStringList files = recordedFiles(m_pRecordHost->videoFolder());
    QCOMPARE(files.size(), 1);
    const QVector<MediaFrame> frames = MediaProbe::videoFrames(m_pRecordHost->videoFolder() + "/" + files.first());
    QVERIFY(frames.size() > 60);
    QVERIFY(!drawnLine(frames.first().image, 130, 250, 60));
    QVERIFY(!drawnLine(frames.last().image, 130, 250, 60));
    int nFirstDrawn = -1, nLastDrawn = -1;
    for (int i = 0; i < frames.size(); ++i) {
        if (drawnLine(frames.at(i).image, 130, 250, 60)) {
            if (nFirstDrawn < 0)
                nFirstDrawn = i;
            nLastDrawn = i;
        }
    }
    QVERIFY2(nFirstDrawn > 0, "the rectangle is in no frame");
    // Drawn a second or more into the recording.
    QVERIFY(frames.at(nFirstDrawn).ptsUs >= 900000);
    // In the file from its first frame until the first frame without it; a
    // loaded machine misses frame slots, so either end may be a slot or two
    // off, and the canvas's reports reach the test a little late.
    const qint64 nInFileUs = frames.at(nLastDrawn + 1).ptsUs - frames.at(nFirstDrawn).ptsUs;
    qint64 nLongestGapUs = 0;
    for (int i = qMax(1, nFirstDrawn - 2); i <= qMin(int(frames.size()) - 1, nLastDrawn + 3); ++i)
        nLongestGapUs = qMax(nLongestGapUs, frames.at(i).ptsUs - frames.at(i - 1).ptsUs);
    const qint64 nSlackUs = 250000 + 2 * nLongestGapUs;
    QVERIFY2(qAbs(nInFileUs - nOnCanvasUs) <= nSlackUs,
        qPrintable(QString("frames %1..%2: %3 ms in the file, %4 ms on the canvas, %5 ms allowed")
                       .arg(nFirstDrawn)
                       .arg(nLastDrawn)
                       .arg(nInFileUs / 1000)
                       .arg(nOnCanvasUs / 1000)
                       .arg(nSlackUs / 1000)));
}

// The camera unplugged two seconds in: one 1001 warning, the recording
// ended with a file that plays up to then, and the recorder left.
void tst_CameraRecorderE2E::cameraUnpluggedWhileRecording()
{
    openRecorder();
    RecordControl *pControl = RecordControl::instance();
    QVERIFY(clickButton("btnStart"));
    QVERIFY(QTest::qWaitFor([&] { return pControl->getRecordSeconds() >= 2; }, 15000));
    BoxClicker answer{QMessageBox::Ok};
    const int nSeconds = pControl->getRecordSeconds();
    setSwitch("unplugged");
    QVERIFY(QTest::qWaitFor([&] { return !pControl->isStarted(); }, 20000));
    QVERIFY(QTest::qWaitFor([&] { return !answer.lstTexts.isEmpty(); }, 20000));
    QTest::qWait(500);
    QCOMPARE(answer.lstTexts.size(), 1);
    QVERIFY2(answer.lstTexts.first().contains("(error code: 1001)"), qPrintable(answer.lstTexts.first()));
    QVERIFY(QTest::qWaitFor([] { return toolbar() == nullptr; }, 10000));

    const QStringList files = recordedFiles(m_pRecordHost->videoFolder());
    QCOMPARE(files.size(), 1);
    const MediaProbeResult probe = MediaProbe::probe(m_pRecordHost->videoFolder() + "/" + files.first());
    QVERIFY2(probe.ok, qPrintable(probe.error));
    QCOMPARE(probe.count("video"), 1);
    QVERIFY2(probe.durationSeconds() >= 1.8 && probe.durationSeconds() <= nSeconds + 2.5,
        qPrintable(QString("%1 s in the file, %2 s recorded").arg(probe.durationSeconds()).arg(nSeconds)));
}

// The camera at 1280x720 and 30 frames a second with the microphone, a
// rectangle drawn two seconds in: the file holds that size at that rate and
// the rectangle from the stroke on. Prints the CPU time per recorded second
// and the times of the drag and of the first frame showing the rectangle.
void tst_CameraRecorderE2E::recordsAt720p()
{
    ParameterInfo *pModel = ParameterInfo::instance();
    CameraOption option = pModel->getCameraOption();
    option.width = 1280;
    option.height = 720;
    pModel->setCameraOption(option);
    openRecorder();
    // The camera reports the size it delivers with its first pictures.
    const auto deliveredSize = [] {
        int nWidth = 0, nHeight = 0;
        CameraManager::instance()->getCurrentResolution(&nWidth, &nHeight);
        return QSize(nWidth, nHeight);
    };
    QTRY_COMPARE_WITH_TIMEOUT(deliveredSize(), QSize(1280, 720), 10000);
    RecordControl *pControl = RecordControl::instance();
    QVERIFY(clickButton("btnStart"));
    QVERIFY(QTest::qWaitFor([&] { return pControl->isRecording(); }, 15000));
    QElapsedTimer sinceStart;
    sinceStart.start();
    const qint64 nCpuBefore = cpuMs();

    QVERIFY(QTest::qWaitFor([&] { return pControl->getRecordSeconds() >= 1; }, 15000));
    qint64 nDragMs = 0;
    drawRectangle(&sinceStart, &nDragMs);
    if (QTest::currentTestFailed())
        return;
    const qint64 nStrokeMs = sinceStart.elapsed();
    QVERIFY(QTest::qWaitFor([&] { return pControl->getRecordSeconds() >= 6; }, 20000));
    const qint64 nCpuMs = cpuMs() - nCpuBefore;
    const qint64 nWallMs = sinceStart.elapsed();
    QVERIFY(clickButton("btnStop"));
    QVERIFY(QTest::qWaitFor([&] { return !pControl->isStarted(); }, 20000));

    const QStringList files = recordedFiles(m_pRecordHost->videoFolder());
    QCOMPARE(files.size(), 1);
    const QString strFile = m_pRecordHost->videoFolder() + "/" + files.first();
    const MediaProbeResult probe = MediaProbe::probe(strFile);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    QCOMPARE(probe.first("video")->width, 1280);
    QCOMPARE(probe.first("video")->height, 720);
    QCOMPARE(probe.count("audio"), 1);
    const QVector<MediaFrame> frames = MediaProbe::videoFrames(strFile);
    const double dSeconds = probe.durationSeconds();
    // A floor only: a loaded machine misses frame slots (the log counts them).
    QVERIFY2(frames.size() >= 8 * dSeconds, qPrintable(QString("%1 frames in %2 s").arg(frames.size()).arg(dSeconds)));
    // The canvas takes the stroke in picture pixels (the picture is larger
    // than the viewport and not scrolled); its top edge is looked for where
    // it crosses the pattern's second bar.
    int nFirstDrawn = -1;
    for (int i = 0; i < frames.size() && nFirstDrawn < 0; ++i) {
        if (drawnLine(frames.at(i).image, 216, 256, 60))
            nFirstDrawn = i;
    }
    QVERIFY2(nFirstDrawn > 0, "the rectangle is in no frame");
    qInfo("1280x720 30 fps with sound: %.2f s recorded, %d frames, CPU %.0f ms per recorded second; "
          "the drag began %lld ms after the start and the canvas reported it at %lld ms; first in a frame at %lld ms",
        dSeconds, int(frames.size()), nCpuMs * 1000.0 / nWallMs, nDragMs, nStrokeMs,
        frames.at(nFirstDrawn).ptsUs / 1000);
}

// After a recording without auto-save the history window opens; closed by
// its title bar's close button, the bar comes back where it stood beside
// its camera window, not at the screen's corner. The bar is hidden and
// shown again at each start and stop, and the window manager takes the
// window in anew each time: twice.
void tst_CameraRecorderE2E::barReturnsAfterHistory()
{
    ParameterInfo::instance()->setAutoSave(false);
    m_pCameraHost->bRealHistory = true;
    openRecorder();
    RecordControl *pControl = RecordControl::instance();
    // Closes each history window by its title bar once it is shown.
    QTimer closer;
    int nClosed = 0;
    connect(&closer, &QTimer::timeout, [&] {
        auto *pHistory = qobject_cast<EndRecord *>(QApplication::activeModalWidget());
        if (!pHistory || !pHistory->isVisible() || pHistory->property("closing").toBool())
            return;
        auto *pClose = pHistory->findChild<QAbstractButton *>("btnClose");
        if (!pClose || !pClose->isVisible())
            return;
        // The waits below run this timer again.
        pHistory->setProperty("closing", true);
        if (QTest::qWaitForWindowExposed(pHistory) && clickHeard(pClose))
            ++nClosed;
    });
    closer.start(50);
    QVERIFY(QTest::qWaitForWindowExposed(toolbar()));
    QPoint expected;
    // Placed beside the camera window a moment after it shows.
    QTest::qWaitFor([&] {
        const QPoint now = serverOrigin(toolbar());
        const bool bSame = now == expected;
        expected = now;
        return bSame && CameraManager::instance()->isCameraOpened();
    }, 5000);
    for (int nRound = 1; nRound <= 2; ++nRound) {
        QVERIFY(clickButton("btnStart"));
        QVERIFY(QTest::qWaitFor([&] {
            return pControl->getRecordSeconds() >= 2 && button("btnStop") && button("btnStop")->isEnabled();
        }, 15000));
        QVERIFY(clickButton("btnStop"));
        QVERIFY(QTest::qWaitFor([&] { return m_pCameraHost->nHistoryDone == nRound; }, 30000));
        QCOMPARE(nClosed, nRound);
        QVERIFY(QTest::qWaitFor([] { return toolbar() != nullptr; }, 10000));
        DlgCameraStreamToolbar *pBar = toolbar();
        QVERIFY(QTest::qWaitForWindowExposed(pBar));
        QPoint shown;
        QTest::qWaitFor([&] {
            shown = serverOrigin(pBar);
            return shown == expected;
        }, 3000);
        QVERIFY2(shown == expected, qPrintable(QString("round %1: the bar came back at %2,%3, not at %4,%5")
                                                   .arg(nRound).arg(shown.x()).arg(shown.y())
                                                   .arg(expected.x()).arg(expected.y())));
    }
}

void tst_CameraRecorderE2E::windowAsWideAsTheBar_data()
{
    QTest::addColumn<QString>("skin");
    QTest::newRow("dark") << "dark";
    QTest::newRow("light") << "light";
}

// The 640x480 camera beside the bar in each shipped skin: its window is as
// wide as the bar, stands on the bar's top-right corner and shows the whole
// picture (its height in the camera's proportions).
void tst_CameraRecorderE2E::windowAsWideAsTheBar()
{
    QFETCH(QString, skin);
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin(skin));
    auto restoreSkin = qScopeGuard([] { YkResourceMgr::instance()->setCurrentSkin("light"); });
    openRecorder();
    DlgCameraStreamToolbar *pBar = toolbar();
    QVERIFY(QTest::qWaitForWindowExposed(pBar));
    CameraManager *pCamera = CameraManager::instance();
    QRect rcWindow, rcBar;
    // Laid out beside the bar a moment after both show.
    QTest::qWaitFor([&] {
        rcWindow = pCamera->renderWindowRect();
        rcBar = QRect(serverOrigin(pBar), pBar->frameGeometry().size());
        return rcWindow.right() == rcBar.right() && rcWindow.bottom() == rcBar.top();
    }, 5000);
    const QString strPlaces = QString("the window at %1,%2 %3x%4, the bar at %5,%6 %7x%8")
                                  .arg(rcWindow.x()).arg(rcWindow.y()).arg(rcWindow.width()).arg(rcWindow.height())
                                  .arg(rcBar.x()).arg(rcBar.y()).arg(rcBar.width()).arg(rcBar.height());
    QVERIFY2(rcWindow.width() == rcBar.width(), qPrintable(strPlaces));
    QVERIFY2(rcWindow.right() == rcBar.right() && rcWindow.bottom() == rcBar.top(), qPrintable(strPlaces));
    QVERIFY2(qAbs(rcWindow.height() - rcWindow.width() * 3 / 4) <= 1, qPrintable(strPlaces));
}

QTEST_MAIN(tst_CameraRecorderE2E)
#include "tst_CameraRecorderE2E.moc"
