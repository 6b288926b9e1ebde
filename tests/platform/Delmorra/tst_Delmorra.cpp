// The engine on the test X server: two RandR monitors, "left" at 0,0 and
// "right" at 1920,0, each 1920x1080. What is real must report the server as
// it is; what is not built yet must say so (failure, empty, zero), never
// pretend to succeed.

#include "engine/EngineApi.h"
#include "engine/EngineString.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>
#include <QTest>
#include <QByteArray>
#include <QColor>
#include <QCoreApplication>
#include <QIODevice>
#include <QObject>
#include <QPalette>
#include <QPoint>
#include <QProcessEnvironment>
#include <QRect>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <QStringLiteral>
#include <QVector>

#include <atomic>
#include <cstdlib>
#include <functional>

namespace {

class CountingNotifies : public CDeviceNotifies
{
public:
    std::atomic<int> displayChanged{0};
    std::atomic<int> curDisplayRectChanged{0};
    // Run inside OnDisplayChanged when set (before the count goes up).
    std::function<void()> onDisplayChanged;

    void OnDisplayChanged() override
    {
        if (onDisplayChanged)
            onDisplayChanged();
        ++displayChanged;
    }
    void OnCurDisplayRectChanged() override { ++curDisplayRectChanged; }
    void OnCameraDeviceChanged() override { }
    void OnAudioDevicesChanged() override { }
    void OnMicDevicesChanged() override { }
    void OnDefaultAudioRenderStateChanged(int) override { }
    void OnDefaultAudioCaptureStateChanged(int) override { }
    void OnAudioRenderDefaultDeviceChanged() override { }
    void OnAudioCaptureDefaultDeviceChanged() override { }
    void OnCoreTerminated(unsigned long) override { }
    void OnIntegratedGpuNotPrimary() override { }
};

bool xrandr(const QStringList &args)
{
    return QProcess::execute(QStringLiteral("xrandr"), args) == 0;
}

struct NotAvailableCase
{
    const char *name;
    std::function<bool()> answersNotAvailable;
};

const EngineString<kScMediaPathLen> &mediaPath()
{
    static const EngineString<kScMediaPathLen> path(QDir::tempPath() + QStringLiteral("/Video_1.mp4"));
    return path;
}

const QVector<NotAvailableCase> &notAvailableCases()
{
    static const QVector<NotAvailableCase> cases{
        {"scCreateVideoRecorder",
            [] {
                return !scCreateVideoRecorder(
                    nullptr, 0, MediaFormat_Mp4, mediaPath().data(), {}, {}, {}, 0, false);
            }},
        {"scCreateAudioRecorder",
            [] { return !scCreateAudioRecorder(nullptr, MediaFormat_Mp3, mediaPath().data(), {}); }},
        {"scCreateMirrorRecorder",
            [] {
                return !scCreateMirrorRecorder(
                    nullptr, MirrorMode_Android, 0, 0, {}, nullptr, nullptr, "a:1", "a:2");
            }},
        {"scGetMediaFileInfo",
            [] {
                MediaFileInfo info;
                info.duration = 99;
                EngineString<kScNameLen> path(QStringLiteral("/nonexistent.mp4"));
                return scGetMediaFileInfo(path.data(), &info) == 0 && info.duration == 0;
            }},
        {"scCreateThumbnail",
            [] {
                const EngineString<kScFilePathLen> path(QStringLiteral("/nonexistent.mp4"));
                return scCreateThumbnail(path.data(), MediaFormat_Mp4, 0, path.data()) < 0;
            }},
        {"virtual speaker install of an unknown channel mode reports a failure",
            [] {
                struct Vad : CVadInstallCallback
                {
                    std::atomic<int> result{0};
                    std::atomic<bool> called{false};
                    void OnInstallCompleted(int r) override
                    {
                        result = r;
                        called = true;
                    }
                } vad;
                scInstallVirtualAudioDevice(&vad, 3, 0);
                return QTest::qWaitFor([&vad] { return vad.called.load(); }, 5000) && vad.result != 0
                    && scIsVirtualAudioDeviceInstalled() == 0;
            }},
    };
    return cases;
}

} // namespace

class TstDelmorra : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void writesItsLogInTheLogFolder();
    void refusesAnotherInterfaceVersion();
    void reportsBothMonitors_data();
    void reportsBothMonitors();
    void answersNullOutsideTheDisplays();
    void choosesTheCaptureDisplay();
    void countsOnlyCaptureCameras();
    void findsWindowTitleRectAndDisplay();
    void keepsExcludedWindows();
    void reportsMonitorChanges();
    void notYetRealFunctionsSaySo_data();
    void notYetRealFunctionsSaySo();
    void lengthOfShortFiles_data();
    void lengthOfShortFiles();
    void receiverMayCallBackIntoTheEngine();
    void stopsNotifyingAfterUninit();
    void roundPictureShowsTheScreenAroundIt();
    void endsCleanlyWhenTheProgramExits();

private:
    void initEngine();

    QTemporaryDir m_logDir;
    CountingNotifies m_notifies;
    bool m_bExtraMonitor = false;
};

void TstDelmorra::initEngine()
{
    const EngineString<kScFilePathLen> logs(m_logDir.path());
    const EngineString<kScFilePathLen> resources(QDir::currentPath());
    QCOMPARE(scInit(logs.data(), resources.data(), &m_notifies, nullptr, 0, kScInterfaceVersion), 0);
}

void TstDelmorra::initTestCase()
{
    QVERIFY(m_logDir.isValid());
    initEngine();
}

// A file's length in seconds: a recording cut after a tenth of a second
// holds pictures and is never called empty (the program removes files of
// length 0 at its next start as ones that never held a picture); a file
// with a header and nothing to play is.
void TstDelmorra::lengthOfShortFiles_data()
{
    QTest::addColumn<QStringList>("ffmpegOutput"); // the file's options; none: a header only
    QTest::addColumn<qint64>("seconds");
    QTest::newRow("0.08 s of picture") << QStringList{"-t", "0.08"} << qint64(1);
    QTest::newRow("0.24 s of picture") << QStringList{"-t", "0.24"} << qint64(1);
    QTest::newRow("0.6 s of picture") << QStringList{"-t", "0.6"} << qint64(1);
    QTest::newRow("1.6 s of picture") << QStringList{"-t", "1.6"} << qint64(2);
    QTest::newRow("a header only") << QStringList{"-frames:v", "0"} << qint64(0);
}

void TstDelmorra::lengthOfShortFiles()
{
    QFETCH(QStringList, ffmpegOutput);
    QFETCH(qint64, seconds);
    QTemporaryDir dir;
    const QString strFile = dir.filePath("Video_Segment(2).mp4");
    // Written as the recorder writes: fragments, the header first.
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", QStringList{"-y", "-v", "error", "-f", "lavfi", "-i", "testsrc=size=320x240:rate=25"}
            + ffmpegOutput + QStringList{"-c:v", "libx264", "-movflags", "frag_keyframe+empty_moov", strFile});
    QVERIFY(ffmpeg.waitForFinished(30000));
    QVERIFY(QFileInfo(strFile).size() > 0);
    const EngineString<kScNameLen> path(strFile);
    MediaFileInfo info;
    QCOMPARE(qint64(scGetMediaFileInfo(path.data(), &info)), seconds);
    QCOMPARE(qint64(info.duration), seconds);
}

void TstDelmorra::cleanupTestCase()
{
    if (m_bExtraMonitor)
        xrandr({QStringLiteral("--delmonitor"), QStringLiteral("extra")});
    scUninit();
}

void TstDelmorra::writesItsLogInTheLogFolder()
{
    QFile log(m_logDir.filePath(QStringLiteral("Screencast0.log")));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    QVERIFY(text.contains("scInit"));
    QVERIFY(text.contains("started, 2 display(s)"));
}

void TstDelmorra::refusesAnotherInterfaceVersion()
{
    const EngineString<kScFilePathLen> logs(m_logDir.path());
    QVERIFY(scInit(logs.data(), logs.data(), &m_notifies, nullptr, 0, kScInterfaceVersion + 1) != 0);
    // The engine that runs is not disturbed.
    QCOMPARE(scGetDisplayCount(), 2);
}

void TstDelmorra::reportsBothMonitors_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("monitor");
    QTest::newRow("left") << 0 << QStringLiteral("left") << QRect(0, 0, 1920, 1080);
    QTest::newRow("right") << 1 << QStringLiteral("right") << QRect(1920, 0, 1920, 1080);
}

void TstDelmorra::reportsBothMonitors()
{
    QFETCH(int, index);
    QFETCH(QString, name);
    QFETCH(QRect, monitor);
    QCOMPARE(scGetDisplayCount(), 2);
    const DisplayInfo *info = scGetDisplayInfo(index);
    QVERIFY(info);
    const QRect rect(info->monitor.left, info->monitor.top, info->monitor.width(), info->monitor.height());
    QCOMPARE(rect, monitor);
    QCOMPARE(fromEngineString(info->name), name);
    QCOMPARE(fromEngineString(info->deviceName), QStringLiteral("\\\\.\\") + name);
    // The work area is the desktop's work area clipped to the monitor.
    const QRect work(info->work.left, info->work.top, info->work.width(), info->work.height());
    QVERIFY(!work.isEmpty());
    QVERIFY(monitor.contains(work));
    // The record stays where it is: a second query gives the same address.
    QCOMPARE(scGetDisplayInfo(index), info);
}

void TstDelmorra::answersNullOutsideTheDisplays()
{
    QCOMPARE(scGetDisplayInfo(-1), static_cast<const DisplayInfo *>(nullptr));
    QCOMPARE(scGetDisplayInfo(2), static_cast<const DisplayInfo *>(nullptr));
}

void TstDelmorra::choosesTheCaptureDisplay()
{
    QCOMPARE(scGetCaptureDisplayIndex(), 0);
    QCOMPARE(scGetCaptureDisplayInfo(), scGetDisplayInfo(0));
    scSetCaptureDisplay(1);
    QCOMPARE(scGetCaptureDisplayIndex(), 1);
    QCOMPARE(scGetCaptureDisplayInfo()->monitor.left, 1920);
    scSetCaptureDisplay(2); // no such display: the first one
    QCOMPARE(scGetCaptureDisplayIndex(), 0);
    scSetCaptureDisplay(-1);
    QCOMPARE(scGetCaptureDisplayIndex(), 0);
}

void TstDelmorra::countsOnlyCaptureCameras()
{
    const QStringList nodes
        = QDir(QStringLiteral("/dev")).entryList({QStringLiteral("video*")}, QDir::System);
    if (!nodes.isEmpty())
        QSKIP("video devices present; this check needs a machine without a camera");
    QCOMPARE(scGetCameraCount(), 0);
    const CameraDeviceInfo info = scGetCameraInfo(0);
    QCOMPARE(info.name[0], u'\0');
    QCOMPARE(info.id[0], u'\0');
}

void TstDelmorra::findsWindowTitleRectAndDisplay()
{
    QWidget window;
    const QString title = QStringLiteral("Tessaryn probe \u00e9\u4e2d");
    window.setWindowTitle(title);
    window.resize(400, 300);
    window.move(2200, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const ScWindow id = ScWindow(window.winId());

    EngineString<kScNameLen> text;
    QTRY_VERIFY_WITH_TIMEOUT(
        (scGetWindowTitle(id, text.data(), int(kScNameLen)), text.toString() == title), 2000);
    char16_t small[6];
    scGetWindowTitle(id, small, 6); // cut to the buffer, always terminated
    QCOMPARE(fromEngineString(small), title.left(5));

    const ScRect rect = scGetWindowRect(id);
    QCOMPARE(rect.width(), 400);
    QCOMPARE(rect.height(), 300);
    QVERIFY(rect.left >= 1920);
    QCOMPARE(scGetWindowDisplayIndex(id), 1);

    QCOMPARE(scGetWindowDisplayIndex(0x7ffffff0), -1); // no such window
    QCOMPARE(scGetWindowRect(0x7ffffff0), ScRect());
}

void TstDelmorra::keepsExcludedWindows()
{
    QCOMPARE(scIsWindowExcluded(42), 0);
    scAddExcludedWindow(42);
    scAddExcludedWindow(43);
    QCOMPARE(scIsWindowExcluded(42), 1);
    scRemoveExcludedWindow(42);
    QCOMPARE(scIsWindowExcluded(42), 0);
    QCOMPARE(scIsWindowExcluded(43), 1);
    scClearExcludedWindows();
    QCOMPARE(scIsWindowExcluded(43), 0);
}

void TstDelmorra::reportsMonitorChanges()
{
    const int before = m_notifies.displayChanged;
    m_bExtraMonitor = xrandr({QStringLiteral("--setmonitor"), QStringLiteral("extra"),
        QStringLiteral("800/200x600/150+100+100"), QStringLiteral("none")});
    QVERIFY(m_bExtraMonitor);
    QTRY_VERIFY_WITH_TIMEOUT(m_notifies.displayChanged > before, 3000);
    QCOMPARE(scGetDisplayCount(), 3);
    QVERIFY(xrandr({QStringLiteral("--delmonitor"), QStringLiteral("extra")}));
    m_bExtraMonitor = false;
    QTRY_COMPARE_WITH_TIMEOUT(scGetDisplayCount(), 2, 3000);
}

void TstDelmorra::notYetRealFunctionsSaySo_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < notAvailableCases().size(); ++i)
        QTest::newRow(notAvailableCases()[i].name) << i;
}

void TstDelmorra::notYetRealFunctionsSaySo()
{
    QFETCH(int, index);
    QVERIFY(notAvailableCases()[index].answersNotAvailable());
}

// A receiver that calls the engine from its notification: asks for the
// displays and hands the engine its notification interface again (as a
// program that re-registers on a change would). Neither may wait for the
// notification that is running.
void TstDelmorra::receiverMayCallBackIntoTheEngine()
{
    const EngineString<kScFilePathLen> logs(m_logDir.path());
    std::atomic<int> nSeen{-1};
    std::atomic<bool> bCalledBack{false};
    m_notifies.onDisplayChanged = [&] {
        nSeen = scGetDisplayCount();
        scInit(logs.data(), logs.data(), &m_notifies, nullptr, 0, kScInterfaceVersion);
        bCalledBack = true;
    };
    const int before = m_notifies.displayChanged;
    m_bExtraMonitor = xrandr({QStringLiteral("--setmonitor"), QStringLiteral("extra"),
        QStringLiteral("800/200x600/150+100+100"), QStringLiteral("none")});
    QVERIFY(m_bExtraMonitor);
    QTRY_VERIFY_WITH_TIMEOUT(bCalledBack, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(m_notifies.displayChanged > before, 3000);
    QCOMPARE(int(nSeen), 3);
    m_notifies.onDisplayChanged = nullptr;
    QVERIFY(xrandr({QStringLiteral("--delmonitor"), QStringLiteral("extra")}));
    m_bExtraMonitor = false;
    QTRY_COMPARE_WITH_TIMEOUT(scGetDisplayCount(), 2, 3000);
}

void TstDelmorra::stopsNotifyingAfterUninit()
{
    scUninit();
    const int before = m_notifies.displayChanged;
    m_bExtraMonitor = xrandr({QStringLiteral("--setmonitor"), QStringLiteral("extra"),
        QStringLiteral("800/200x600/150+100+100"), QStringLiteral("none")});
    QVERIFY(m_bExtraMonitor);
    // A restarted engine sees the monitor without reporting it as a change and
    // reports the next one. Had the stopped engine still been watching, it
    // would have reported the added monitor before that (or, reading both
    // changes at once, nothing at all), so the restarted engine's single
    // report ends the quiet period and shows that nothing came in it.
    initEngine();
    QCOMPARE(scGetDisplayCount(), 3);
    QVERIFY(xrandr({QStringLiteral("--delmonitor"), QStringLiteral("extra")}));
    m_bExtraMonitor = false;
    QTRY_VERIFY_WITH_TIMEOUT(m_notifies.displayChanged > before, 3000);
    QCOMPARE(int(m_notifies.displayChanged), before + 1);
    QCOMPARE(scGetDisplayCount(), 2);
}

// The toolkit ends the program with exit() when the X server goes, while
// the engine runs: the program ends with that status, never aborted by a
// watcher thread left joinable.
// A round countdown picture over the recorded display, on a server without
// a compositing manager (as the test server is): the disc shows, and around
// it the screen shows what lay there, not black corners.
void TstDelmorra::roundPictureShowsTheScreenAroundIt()
{
    const auto pixelAt = [](int x, int y) {
        return QGuiApplication::primaryScreen()->grabWindow(0, x, y, 1, 1).toImage().pixel(0, 0) & 0xffffffu;
    };
    const QRgb green = qRgb(40, 200, 90) & 0xffffffu;
    const QRgb red = qRgb(220, 40, 40) & 0xffffffu;
    // What lies behind: another window, on the right monitor.
    QWidget behind(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    behind.setAutoFillBackground(true);
    behind.setPalette(QPalette(QColor(green)));
    behind.setGeometry(1920 + 300, 300, 400, 400);
    behind.show();
    QVERIFY(QTest::qWaitForWindowExposed(&behind));
    QTRY_COMPARE(pixelAt(1920 + 500, 500), green);

    QTemporaryDir dir;
    QImage disc(120, 120, QImage::Format_ARGB32_Premultiplied);
    disc.fill(Qt::transparent);
    {
        QPainter painter(&disc);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(red));
        painter.drawEllipse(disc.rect());
    }
    const QString strPath = dir.filePath("1.png");
    QVERIFY(disc.save(strPath));
    scSetCaptureDisplay(1);
    const ScRect rect{440, 440, 560, 560};
    EngineObjectPtr<COverlayImage> pOverlay = scCreateOverlayImage(EngineString<kScFilePathLen>(strPath).data(), &rect);
    QVERIFY(pOverlay);
    QTRY_COMPARE(pixelAt(1920 + 500, 500), red);
    for (const QPoint &corner : {QPoint(442, 442), QPoint(557, 442), QPoint(442, 557), QPoint(557, 557)})
        QCOMPARE(pixelAt(1920 + corner.x(), corner.y()), green);
    // The next picture keeps its shape.
    pOverlay->SetImage(EngineString<kScFilePathLen>(strPath).data());
    QCOMPARE(pixelAt(1920 + 442, 442), green);
    pOverlay.reset();
    scSetCaptureDisplay(0);
    QTRY_COMPARE(pixelAt(1920 + 500, 500), green);
}

void TstDelmorra::endsCleanlyWhenTheProgramExits()
{
    if (qEnvironmentVariableIsSet("DELMORRA_EXIT_NOW"))
        std::exit(1);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DELMORRA_EXIT_NOW", "1");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {"endsCleanlyWhenTheProgramExits"});
    QVERIFY(child.waitForFinished(60000));
    const QByteArray out = child.readAll();
    QVERIFY2(child.exitStatus() == QProcess::NormalExit, out.right(2000).constData());
    QCOMPARE(child.exitCode(), 1);
}

QTEST_MAIN(TstDelmorra)
#include "tst_Delmorra.moc"
