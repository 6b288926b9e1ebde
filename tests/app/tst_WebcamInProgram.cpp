// The webcam through the real program on the X display, in each shipped
// skin, with a desktop top bar and the test pattern camera: where its window
// first stands, what the first picture of a screen recording with it holds,
// and its width over the webcam recorder bar. What the user sees is read
// from the screen and from the recording.
#include "support/ProgramInstall.h"
#include "support/ProgramLog.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

QString run(const QString &program, const QStringList &args)
{
    QProcess process;
    process.start(program, args);
    process.waitForFinished(20000);
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

void xdotool(const QStringList &args)
{
    run("xdotool", args);
}

// The visible windows of a process titled title, where the server shows
// their own areas.
QList<QRect> shownWindows(qint64 nPid, const QString &title)
{
    QList<QRect> rects;
    const QStringList ids = run("xdotool", {"search", "--onlyvisible", "--pid", QString::number(nPid)})
                                .split('\n', Qt::SkipEmptyParts);
    for (const QString &id : ids) {
        if (run("xdotool", {"getwindowname", id}).trimmed() != title)
            continue;
        const QString info = run("xwininfo", {"-id", id});
        const auto field = [&info](const char *name) {
            const QRegularExpressionMatch m
                = QRegularExpression(QString(name) + R"(:\s+(-?\d+))").match(info);
            return m.hasMatch() ? m.captured(1).toInt() : 0;
        };
        const QRect rc(field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
            field("Height"));
        if (!rc.isEmpty())
            rects << rc;
    }
    return rects;
}

// A pixel of the test pattern's yellow, magenta or cyan bands: two
// channels full, one empty; no skin draws such colours.
bool isPatternPixel(QRgb rgb)
{
    const int channels[] = {qRed(rgb), qGreen(rgb), qBlue(rgb)};
    int nFull = 0;
    int nEmpty = 0;
    for (int c : channels) {
        nFull += c > 200 ? 1 : 0;
        nEmpty += c < 60 ? 1 : 0;
    }
    return nFull == 2 && nEmpty == 1;
}

int patternPixels(const QImage &image, const QRect &rc)
{
    int n = 0;
    const QRect part = rc.intersected(image.rect());
    for (int y = part.top(); y <= part.bottom(); ++y) {
        for (int x = part.left(); x <= part.right(); ++x)
            n += isPatternPixel(image.pixel(x, y)) ? 1 : 0;
    }
    return n;
}

// The columns of the screen that show the pattern in the rows of rc.
QPair<int, int> patternColumns(const QImage &image, const QRect &rc)
{
    int nLeft = INT_MAX;
    int nRight = INT_MIN;
    const QRect part = rc.intersected(image.rect());
    for (int y = part.top(); y <= part.bottom(); ++y) {
        for (int x = part.left(); x <= part.right(); ++x) {
            if (isPatternPixel(image.pixel(x, y))) {
                nLeft = qMin(nLeft, x);
                nRight = qMax(nRight, x);
            }
        }
    }
    return {nLeft, nRight};
}

// Picture n of a recording, decoded by ffmpeg.
QImage frameOf(const QString &strFile, int n)
{
    QTemporaryDir dir;
    const QString strFrame = dir.filePath("frame.png");
    run("ffmpeg", {"-loglevel", "error", "-y", "-i", strFile, "-vf", QString("select=eq(n\\,%1)").arg(n),
                      "-frames:v", "1", strFrame});
    return QImage(strFrame).convertToFormat(QImage::Format_RGB32);
}

QImage screenPicture()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestWebcamInProgram : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dirInstall;
    std::unique_ptr<QProcess> m_pBar;
    std::unique_ptr<QProcess> m_pProgram;
    std::unique_ptr<QTemporaryDir> m_pConfig;
    QString m_strVideoFolder;

    // Started on settings of its own, as after a first start in the skin
    // given: no webcam place stored yet.
    void startProgram(const QString &skin)
    {
        m_pConfig = std::make_unique<QTemporaryDir>();
        QVERIFY(startProgramOnSettings(
            m_pProgram, *m_pConfig, m_dirInstall.path() + "/loader", skin, {"DELMORRA_TEST_CAMERA=1"}));
        QVERIFY(QTest::qWaitFor([this] { return !homeWindow().isEmpty(); }, 10000));
        // Settled: what the program makes ahead once it is quiet is made.
        QVERIFY(QTest::qWaitFor([] { return logCount("~DlgSnapshot") > 0; }, 30000));
    }

    QRect homeWindow() const
    {
        const QList<QRect> rects = shownWindows(m_pProgram->processId(), "Tessaryn");
        QRect rcHome;
        for (const QRect &rc : rects) {
            if (rc.width() * rc.height() > rcHome.width() * rcHome.height())
                rcHome = rc;
        }
        return rcHome;
    }

    QRect windowTitled(const QString &title) const
    {
        const QList<QRect> rects = shownWindows(m_pProgram->processId(), title);
        return rects.isEmpty() ? QRect() : rects.first();
    }

    // The webcam switched on by its hotkey, its window on the screen.
    QRect switchWebcamOn()
    {
        const int nBefore = logCount("showed camera window");
        xdotool({"key", "alt+w"});
        if (!QTest::qWaitFor([nBefore] { return logCount("showed camera window") > nBefore; }, 20000))
            return QRect();
        QRect rc;
        QTest::qWaitFor([&] {
            rc = windowTitled("Camera");
            return !rc.isEmpty() && patternPixels(screenPicture(), rc) > 1000;
        }, 10000);
        return rc;
    }

private slots:
    void initTestCase()
    {
        m_strVideoFolder = QDir::homePath() + "/Videos";
        QVERIFY(installProgram(m_dirInstall.path(), REAL_MAIN_PATH));
        // A desktop's top bar, as the users' desktops have.
        m_pBar = std::make_unique<QProcess>();
        m_pBar->start(TEST_WINDOWS_PATH, {"bar;TopBar;333333;0;0;1920;30;panel"});
        QVERIFY(m_pBar->waitForStarted(5000));
        QVERIFY(QTest::qWaitFor([this] { return m_pBar->canReadLine() || m_pBar->waitForReadyRead(100); }, 10000));
    }

    void cleanupTestCase()
    {
        if (m_pBar) {
            m_pBar->closeWriteChannel();
            if (!m_pBar->waitForFinished(5000))
                m_pBar->kill();
        }
    }

    void init()
    {
        QDir(m_strVideoFolder).removeRecursively();
        QDir().mkpath(m_strVideoFolder);
    }

    void cleanup()
    {
        endProgramAfterTest(m_pProgram, 150);
    }

    void skins_data()
    {
        QTest::addColumn<QString>("skin");
        QTest::newRow("dark") << "dark";
        QTest::newRow("light") << "light";
    }

    // The first time, the camera window stands beside the home window, not
    // over its switches: no pixel of the camera's picture on the home window.
    void cameraWindowBesideTheHomeWindow_data() { skins_data(); }
    void cameraWindowBesideTheHomeWindow()
    {
        QFETCH(QString, skin);
        startProgram(skin);
        const QRect rcHome = homeWindow();
        const QRect rcCamera = switchWebcamOn();
        QVERIFY2(!rcCamera.isEmpty(), "the camera window did not show its picture");
        const QImage screen = screenPicture();
        QVERIFY2(!rcCamera.intersects(rcHome), qPrintable(QString("camera %1,%2 %3x%4 over the home window %5,%6 %7x%8")
                                                             .arg(rcCamera.x()).arg(rcCamera.y())
                                                             .arg(rcCamera.width()).arg(rcCamera.height())
                                                             .arg(rcHome.x()).arg(rcHome.y())
                                                             .arg(rcHome.width()).arg(rcHome.height())));
        QCOMPARE(patternPixels(screen, rcHome), 0);
        // Within the screen, under the top bar.
        QVERIFY(QRect(0, 30, 1920, 1050).contains(rcCamera));
    }

    // A screen recording with the webcam on: its very first picture holds
    // the camera (the history's thumbnail and the preview's first picture
    // come from it).
    void firstPictureHoldsTheCamera_data() { skins_data(); }
    void firstPictureHoldsTheCamera()
    {
        QFETCH(QString, skin);
        startProgram(skin);
        QVERIFY(!switchWebcamOn().isEmpty());
        const int nStarted = logCount("onStartRecord----");
        xdotool({"key", "alt+s"});
        QVERIFY(QTest::qWaitFor([&] { return logCount("onStartRecord----") > nStarted; }, 20000));
        // A stop in the first two seconds follows once they are over.
        xdotool({"key", "alt+s"});
        QVERIFY(QTest::qWaitFor([] { return logCount("CurFilePath:") > 0; }, 20000));
        QString strFile;
        QVERIFY(QTest::qWaitFor([&] {
            QDirIterator it(m_strVideoFolder, {"*.mp4"}, QDir::Files, QDirIterator::Subdirectories);
            strFile = it.hasNext() ? it.next() : QString();
            return !strFile.isEmpty() && QFileInfo(strFile).size() > 0;
        }, 20000));
        // Read once the file is whole.
        QImage later;
        QVERIFY(QTest::qWaitFor([&] {
            later = frameOf(strFile, 24);
            return !later.isNull();
        }, 20000));
        const QImage first = frameOf(strFile, 0);
        QVERIFY(!first.isNull());
        const int nLater = patternPixels(later, later.rect());
        QVERIFY2(nLater > 1000, "the recording does not show the camera");
        const int nFirst = patternPixels(first, first.rect());
        QVERIFY2(nFirst > nLater / 2,
            qPrintable(QString("the first picture shows %1 camera pixels, a second later %2").arg(nFirst).arg(nLater)));
    }

    // Switched to the webcam recorder with the camera already on over the
    // screen: the camera window is as wide as the recorder bar beneath it.
    void recorderCameraAsWideAsTheBar_data() { skins_data(); }
    void recorderCameraAsWideAsTheBar()
    {
        QFETCH(QString, skin);
        startProgram(skin);
        QVERIFY(!switchWebcamOn().isEmpty());
        // The mode menu under the mode button at the home window's top left,
        // its "Webcam Recorder" entry the sixth.
        const QRect rcHome = homeWindow();
        xdotool({"mousemove", QString::number(rcHome.x() + 87), QString::number(rcHome.y() + 55), "click", "1"});
        // The menu opens beside the home window and its area toolbar.
        QVERIFY(QTest::qWaitFor([&] { return shownWindows(m_pProgram->processId(), "Tessaryn").size() >= 3; }, 5000));
        xdotool({"mousemove", QString::number(rcHome.x() + 82), QString::number(rcHome.y() + 242), "click", "1"});
        // The home window gives way to the bar.
        QRect rcBar;
        QVERIFY2(QTest::qWaitFor([&] {
            const QList<QRect> rects = shownWindows(m_pProgram->processId(), "Tessaryn");
            rcBar = rects.size() == 1 ? rects.first() : QRect();
            return !rcBar.isEmpty() && rcBar != rcHome;
        }, 20000), "no webcam recorder bar");
        QRect rcCamera;
        QPair<int, int> columns;
        const bool bSame = QTest::qWaitFor([&] {
            rcCamera = windowTitled("Camera");
            if (rcCamera.isEmpty())
                return false;
            // The pattern's bands reach the window's sides.
            columns = patternColumns(screenPicture(), rcCamera);
            return rcCamera.width() == rcBar.width() && rcCamera.left() == rcBar.left();
        }, 10000);
        QVERIFY2(bSame, qPrintable(QString("camera window %1 px wide at %2, the bar %3 px at %4")
                                       .arg(rcCamera.width()).arg(rcCamera.left())
                                       .arg(rcBar.width()).arg(rcBar.left())));
        QVERIFY(columns.second - columns.first + 1 >= rcBar.width() * 3 / 4);
    }
};

QTEST_MAIN(TestWebcamInProgram)
#include "tst_WebcamInProgram.moc"
