// The preview player with the real engine on the test X server and sound
// server: a short recording made by ffmpeg (test pattern and a tone) is
// opened, shown, played, paused, moved, sped up and photographed; what the
// widget shows and what the sound output hears is checked.

#include "history/ui/PlayerCtrlWdgForClip.h"
#include "history/ui/VideoPlayer.h"
#include "os/DesktopOpener.h"
#include "recording/core/RecordHost.h"
#include "screenshot/FrmSnapshot.h"

#include <QComboBox>
#include "support/XdoDrag.h"
#include "support/MonitorListener.h"
#include "engine/EngineApi.h"
#include "engine/EngineString.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QToolButton>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Gives true only when ffmpeg started, ended within 60 s and returned 0. The exit code is read
// last because it means nothing before the process has finished.
bool runFfmpeg(const QStringList &args)
{
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", QStringList{"-loglevel", "error", "-y"} + args);
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0;
}

// How many of six hue sectors hold a fair share of strongly coloured pixels:
// the test pattern has all of them, black or a single colour has none or one.
int colourSectors(const QImage &image)
{
    // Only every second pixel in both directions is sampled, so nPixels is about a quarter of the
    // image and the limit below is relative to that.
    int counts[6] = {};
    int nPixels = 0;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            const QColor colour = image.pixelColor(x, y);
            ++nPixels;
            // Grey and black pixels have no usable hue (Qt gives -1) and are dropped here by their
            // low saturation or value. Hue 130 lands in sector 2, hue 359 in sector 5.
            if (colour.hsvSaturation() > 120 && colour.value() > 80)
                ++counts[qBound(0, colour.hsvHue() / 60, 5)];
        }
    }
    int nSectors = 0;
    // A sector counts when it holds more than 1% of the samples: a 480x300 grab gives 36000
    // samples, so it needs at least 361. This keeps stray pixels at edges from counting.
    for (int nCount : counts)
        nSectors += nCount > nPixels / 100 ? 1 : 0;
    return nSectors;
}

// The share of pixels that are not black.
double litShare(const QImage &image)
{
    int nLit = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            nLit += qGray(image.pixel(x, y)) > 24 ? 1 : 0;
    return double(nLit) / (image.width() * image.height());
}

// Average grey difference per pixel, from 0 for equal images to 255. Different sizes give 255 at
// once, which also keeps the loop from reading outside b.
double meanDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 255;
    qint64 nSum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            nSum += qAbs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
    return double(nSum) / (a.width() * a.height());
}

// Counts the folders the program asks to open.
class CountingOpener : public DesktopOpener
{
public:
    QStringList opened;
    bool openPath(const QString &strPath) override
    {
        // Only records the request and reports success, so no file manager starts during the test.
        opened << strPath;
        return true;
    }
};

} // namespace

// Drives one VideoPlayer per test through its public calls and judges it by grabbed pixels,
// recorded sound and signals. The clip is made once in initTestCase and shared, while init and
// cleanup give each test, and each data row, a fresh window and player. Positions and lengths are
// in microseconds, so the three-second clip is 3000000 long.
class tst_PreviewPlayback : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void showsPlaysAndCompletes();
    void pictureFillsThePlayerResizedWhileOpening();
    void pausedSeekShowsTheNewPlace();
    void speedMovesTheClock_data();
    void speedMovesTheClock();
    void volumeZeroIsSilent();
    void snapshotWritesTheShownFrame();
    void fullScreenMovesThePicture();
    void continuousSnapshotWritesEveryPicture();
    void brokenFilesEndInAnError_data();
    void brokenFilesEndInAnError();

private:
    bool openFile(const QString &strPath, int nType = 1);
    // The grab is converted to one fixed 32-bit format, so the pixel helpers see the same layout
    // whatever the screen uses.
    QImage pictureOf(QWidget *pWidget) { return pWidget->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    QTemporaryDir m_dir;
    QString m_strClip;
    QWidget *m_pWindow = nullptr;
    // Child of m_pWindow and deleted along with it.
    VideoPlayer *m_pPlayer = nullptr;
};

void tst_PreviewPlayback::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_strClip = m_dir.filePath("clip.mp4");
    // Three seconds at 25 pictures per second with a 440 Hz tone. The tests rely on these numbers:
    // the 320x240 size, the 3000000 length and an audible sound.
    QVERIFY(runFfmpeg({"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=3", "-f", "lavfi", "-i",
        "sine=frequency=440:duration=3", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a",
        "aac", "-shortest", m_strClip}));
    // The output device is chosen before any player exists. A result other than 0 fails
    // initTestCase, and Qt Test then runs none of the tests.
    const EngineString<kScNameLen> sink(QStringLiteral("rec_sink"));
    QCOMPARE(scSelectAudioRenderDevice(sink.data()), 0);
}

void tst_PreviewPlayback::init()
{
    m_pWindow = new QWidget;
    // With the margins set to zero below, the player fills this 480x300 window; the picture share
    // expected in the resize test is worked out from that size.
    m_pWindow->resize(480, 300);
    auto *pLayout = new QVBoxLayout(m_pWindow);
    pLayout->setContentsMargins(0, 0, 0, 0);
    m_pPlayer = new VideoPlayer(m_pWindow);
    pLayout->addWidget(m_pPlayer);
    m_pWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pWindow));
}

void tst_PreviewPlayback::cleanup()
{
    // Deletes the player too, as a child of the window, so both pointers are cleared together.
    delete m_pWindow;
    m_pWindow = nullptr;
    m_pPlayer = nullptr;
}

bool tst_PreviewPlayback::openFile(const QString &strPath, int nType)
{
    // wait() counts only signals that arrive while it runs, so this relies on sigInited coming
    // from the event loop after open has returned. A refused open gives false without waiting.
    QSignalSpy inited(m_pPlayer, &VideoPlayer::sigInited);
    if (!m_pPlayer->open(m_pPlayer->winId(), nType, strPath, 3000000, false))
        return false;
    return inited.wait(15000);
}

void tst_PreviewPlayback::showsPlaysAndCompletes()
{
    // Created before the file is opened, so that sound made during opening would also count
    // against the silence check.
    MonitorListener monitor;
    QVERIFY(openFile(m_strClip));
    // The first picture is shown before playing.
    QTRY_VERIFY_WITH_TIMEOUT(colourSectors(pictureOf(m_pPlayer)) >= 4, 10000);
    QVERIFY2(monitor.peak() < 300, "nothing is heard before Play");
    QSignalSpy complete(m_pPlayer, &VideoPlayer::sigPlayComplete);
    m_pPlayer->play();
    QTRY_VERIFY_WITH_TIMEOUT(monitor.peak() > 1000, 5000);
    // Polling can hit exactly 2000000 because the position is expected to move in whole seconds
    // and so stays at that value for a while.
    QTRY_COMPARE_WITH_TIMEOUT(m_pPlayer->position(), qint64(2000000), 10000);
    QVERIFY(complete.wait(10000));
    QCOMPARE(m_pPlayer->position(), qint64(3000000));
    // Playing again after the end starts over.
    m_pPlayer->play();
    QTRY_VERIFY_WITH_TIMEOUT(m_pPlayer->position() < 3000000, 5000);
}

// The window after a recording lays itself out while the file opens: the
// picture takes the player's final size, not the one it had at the start.
void tst_PreviewPlayback::pictureFillsThePlayerResizedWhileOpening()
{
    // The player must really be small before open is called, hence the wait for its size. openFile
    // is not used here, since it would return only after sigInited, too late for the resize.
    m_pWindow->resize(160, 100);
    QTRY_COMPARE(m_pPlayer->size(), QSize(160, 100));
    QSignalSpy inited(m_pPlayer, &VideoPlayer::sigInited);
    QVERIFY(m_pPlayer->open(m_pPlayer->winId(), 1, m_strClip, 3000000, false));
    // Comes before the event loop runs again, so the new size reaches the player while opening is
    // still under way.
    m_pWindow->resize(480, 300);
    QVERIFY(inited.wait(15000));
    // A picture left at the starting size would be about 133x100, some 9% of the 480x300 player,
    // well under the 0.5 asked for below.
    QTRY_COMPARE(m_pPlayer->size(), QSize(480, 300));
    // 320x240 fitted into 480x300: 400x300, five sixths of the player (the
    // pattern has dark parts of its own).
    QTRY_VERIFY_WITH_TIMEOUT(litShare(pictureOf(m_pPlayer)) > 0.5, 10000);
}

void tst_PreviewPlayback::pausedSeekShowsTheNewPlace()
{
    QVERIFY(openFile(m_strClip));
    QTRY_VERIFY_WITH_TIMEOUT(colourSectors(pictureOf(m_pPlayer)) >= 4, 10000);
    // Taken only once the pattern is visible; against a black picture any later frame would pass
    // as a change.
    const QImage first = pictureOf(m_pPlayer);
    // One microsecond before the end, yet the position must read 2000000 at once: it is cut down
    // to the whole second, not rounded up.
    m_pPlayer->seek(2999999);
    QCOMPARE(m_pPlayer->position(), qint64(2000000));
    // The pattern's moving parts are elsewhere two seconds on.
    QTRY_VERIFY_WITH_TIMEOUT(meanDifference(first, pictureOf(m_pPlayer)) > 2.0, 10000);
    // Lets late events through, to show that none of them moves the position while paused.
    QTest::qWait(300);
    QCOMPARE(m_pPlayer->position(), qint64(2000000));
}

void tst_PreviewPlayback::speedMovesTheClock_data()
{
    // The rate in tenths, as setRate takes it: 20 is double speed.
    QTest::addColumn<int>("tenths");
    QTest::addColumn<int>("minMs");
    QTest::addColumn<int>("maxMs");
    // Time from position 1 s to position 2 s: 1000 ms at 1x.
    QTest::newRow("1.0x") << 10 << 700 << 1600;
    // The ideal times are 500 ms here and 333 ms at 3x, with room for polling delays. Playback
    // stuck at 1x would take about 1000 ms and exceed both upper limits.
    QTest::newRow("2.0x") << 20 << 300 << 900;
    QTest::newRow("3.0x") << 30 << 150 << 700;
}

void tst_PreviewPlayback::speedMovesTheClock()
{
    QFETCH(int, tenths);
    QFETCH(int, minMs);
    QFETCH(int, maxMs);
    QVERIFY(openFile(m_strClip));
    m_pPlayer->setRate(tenths);
    m_pPlayer->play();
    QTRY_VERIFY_WITH_TIMEOUT(m_pPlayer->position() >= 1000000, 10000);
    // Timing starts when the position steps to 1 s, which leaves the start-up delay of playback
    // out of the measurement.
    QElapsedTimer timer;
    timer.start();
    // qWait keeps events running so the position can advance. If it stalls, the loop ends after 10
    // s and the maxMs check fails.
    while (m_pPlayer->position() < 2000000 && timer.elapsed() < 10000)
        QTest::qWait(10);
    QVERIFY2(timer.elapsed() >= minMs && timer.elapsed() <= maxMs, qPrintable(QString::number(timer.elapsed())));
}

void tst_PreviewPlayback::volumeZeroIsSilent()
{
    QVERIFY(openFile(m_strClip));
    m_pPlayer->setVolume(0);
    MonitorListener monitor;
    QSignalSpy complete(m_pPlayer, &VideoPlayer::sigPlayComplete);
    m_pPlayer->play();
    // Waiting for the end proves that the clip really played; without it, silence could simply
    // mean that nothing had started.
    QVERIFY(complete.wait(10000));
    QVERIFY2(monitor.peak() < 300, qPrintable(QString::number(monitor.peak())));
}

void tst_PreviewPlayback::snapshotWritesTheShownFrame()
{
    QVERIFY(openFile(m_strClip));
    QTRY_VERIFY_WITH_TIMEOUT(colourSectors(pictureOf(m_pPlayer)) >= 4, 10000);
    QSignalSpy done(m_pPlayer, &VideoPlayer::sigSnapCompleted);
    const QString strPng = m_dir.filePath("frame.png");
    QVERIFY(m_pPlayer->snapshot(strPng));
    // No wait is made, so the signal must already have been sent when snapshot returns.
    QCOMPARE(done.count(), 1);
    const QImage frame(strPng);
    // The file holds the clip's own 320x240, not the size the picture has in the widget.
    QCOMPARE(frame.size(), QSize(320, 240));
    QVERIFY(colourSectors(frame) >= 4);
}

void tst_PreviewPlayback::fullScreenMovesThePicture()
{
    QVERIFY(openFile(m_strClip));
    QTRY_VERIFY_WITH_TIMEOUT(colourSectors(pictureOf(m_pPlayer)) >= 4, 10000);
    QWidget full;
    full.resize(640, 400);
    full.show();
    QVERIFY(QTest::qWaitForWindowExposed(&full));
    m_pPlayer->setFullScreenWindow(&full);
    QTRY_VERIFY_WITH_TIMEOUT(colourSectors(pictureOf(&full)) >= 4, 5000);
    // The picture has to move, not be copied: the player's own area must lose its colours while
    // the other window shows them.
    QTRY_VERIFY(colourSectors(pictureOf(m_pPlayer)) == 0);
    // Done while the local window still exists, so the player does not keep a window that is about
    // to be destroyed.
    m_pPlayer->setFullScreenWindow(nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(colourSectors(pictureOf(m_pPlayer)) >= 4, 5000);
    QVERIFY(colourSectors(pictureOf(&full)) == 0);
}

void tst_PreviewPlayback::continuousSnapshotWritesEveryPicture()
{
    CountingOpener opener;
    // Puts the counting opener in place of the real one; it lives on the stack, so it is taken out
    // again at the end of the test.
    DesktopOpener::setInstance(&opener);
    auto *pBar = new PlayerCtrlWdgForClip(m_pWindow);
    m_pWindow->layout()->addWidget(pBar);
    pBar->setPlayer(m_pPlayer);
    QVERIFY(openFile(m_strClip));
    QTRY_VERIFY_WITH_TIMEOUT(colourSectors(pictureOf(m_pPlayer)) >= 4, 10000);
    pBar->snapshotPopup()->continuousBox()->setChecked(true);
    pBar->snapshotPopup()->openFolderBox()->setChecked(true);
    pBar->snapshotPopup()->countList()->setCurrentText("5");
    int nCount = 0;
    // Confirms the choice took effect: on a combo box without editing, setCurrentText does nothing
    // when the entry is missing.
    pBar->snapshotPopup()->getSnapshotOptions(&nCount, nullptr);
    QCOMPARE(nCount, 5);
    const QString strFolder = RecordHost::instance()->screenshotsFolder();
    auto *pSnap = pBar->findChild<QToolButton *>("btnSnap");
    // Screen coordinates are useful only once the button is laid out and shown, and the click
    // below goes to a place on the screen, not to the widget.
    QTRY_VERIFY(pSnap->isEnabled() && pSnap->isVisible());
    QVERIFY(xdoClick(pSnap->mapToGlobal(QPoint(4, pSnap->height() / 2))));
    // The request to open the folder serves as the end mark of the series, so the files are
    // counted only after it.
    QTRY_COMPARE_WITH_TIMEOUT(opener.opened.size(), 1, 10000);
    const QStringList files = QDir(strFolder).entryList({"Snapshot_*.png"}, QDir::Files);
    // An exact count, so the folder must hold no matching pictures from before.
    QCOMPARE(files.size(), 5);
    for (const QString &strFile : files)
        QCOMPARE(QImage(strFolder + "/" + strFile).size(), QSize(320, 240));
    QCOMPARE(opener.opened.first(), strFolder);
    // Leaves time for a second request, to show that the folder is opened once per series and not
    // once per picture.
    QTest::qWait(200);
    QCOMPARE(opener.opened.size(), 1);
    DesktopOpener::setInstance(nullptr);
}

void tst_PreviewPlayback::brokenFilesEndInAnError_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("empty") << "empty";
    QTest::newRow("truncated") << "truncated";
    QTest::newRow("not media") << "garbage";
    QTest::newRow("too many streams") << "streams";
    QTest::newRow("absurd picture size") << "huge";
}

void tst_PreviewPlayback::brokenFilesEndInAnError()
{
    QFETCH(QString, kind);
    // ffmpeg picks the container from the extension, so the two kinds it writes get .mkv; the
    // others are plain bytes.
    const QString strPath = m_dir.filePath(kind + (kind == "streams" || kind == "huge" ? ".mkv" : ".mp4"));
    if (kind == "huge") {
        QVERIFY(runFfmpeg({"-f", "lavfi", "-i", "color=size=9000x8:duration=0.04", "-c:v", "ffv1", strPath}));
    } else if (kind == "streams") {
        QStringList args{"-f", "lavfi", "-i", "sine=duration=0.05"};
        // Maps the same tone 65 times, which gives a file with 65 audio streams.
        for (int i = 0; i < 65; ++i)
            args << "-map" << "0:a";
        QVERIFY(runFfmpeg(args + QStringList{"-c:a", "pcm_s16le", strPath}));
    } else {
        QFile source(m_strClip);
        QVERIFY(source.open(QIODevice::ReadOnly));
        // "truncated" keeps the first 3000 bytes of the good clip, "empty" stays at no bytes, and
        // "garbage" is replaced below by 20000 equal bytes.
        QByteArray bytes = kind == "truncated" ? source.read(3000) : QByteArray();
        if (kind == "garbage")
            bytes = QByteArray(20000, '\x5a');
        QFile out(strPath);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    QSignalSpy error(m_pPlayer, &VideoPlayer::sigErrorOccur);
    // open still returns true for a broken file; the failure comes later through sigErrorOccur,
    // with the same code for each kind, and leaves no player behind.
    QVERIFY(m_pPlayer->open(m_pPlayer->winId(), 1, strPath, 0, true));
    QVERIFY(error.wait(15000));
    QVERIFY(error.first().first().toString().contains("(error code: 8003)"));
    QVERIFY(!m_pPlayer->hasPlayer());
}

QTEST_MAIN(tst_PreviewPlayback)
#include "tst_PreviewPlayback.moc"
