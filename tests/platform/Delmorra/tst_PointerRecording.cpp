// What a screen recording shows of the pointer, checked in decoded pictures:
// the highlight under it, the ring after a click, an area that follows it and
// the zoom. The pointer is moved and clicked with xdotool; the pointer's own
// picture is left out so that only the effects are seen.

#include "RecordingFixture.h"

#include "MediaProbe.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include <cmath>
#include <functional>

using namespace recording;

namespace {

const QColor kGrey(0x80, 0x80, 0x80);
// Four upright bands across the first monitor, 480 pixels each.
const QColor kBands[4] = {
    QColor(0xc0, 0x20, 0x20), QColor(0x20, 0xc0, 0x20), QColor(0x20, 0x20, 0xc0), QColor(0xe0, 0xe0, 0xe0)};

// A still window of plain colours under the recorded area.
class Backdrop : public QWidget
{
public:
    Backdrop()
    {
        setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        setGeometry(0, 0, 1920, 1080);
        show();
        if (!QTest::qWaitForWindowExposed(this))
            qWarning("the backdrop was not shown");
        runFor(300);
    }
    int presses() const { return m_nPresses; }
    void setBands(bool bBands)
    {
        m_bBands = bBands;
        repaint();
        runFor(100);
    }

protected:
    void mousePressEvent(QMouseEvent *) override { ++m_nPresses; }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        if (!m_bBands) {
            p.fillRect(rect(), kGrey);
            return;
        }
        for (int i = 0; i < 4; ++i)
            p.fillRect(QRect(i * 480, 0, 480, 1080), kBands[i]);
    }

private:
    bool m_bBands = false;
    int m_nPresses = 0;
};

bool near(const QColor &a, const QColor &b, int nTolerance = 40)
{
    return qAbs(a.red() - b.red()) < nTolerance && qAbs(a.green() - b.green()) < nTolerance
        && qAbs(a.blue() - b.blue()) < nTolerance;
}

bool yellowish(const QColor &c)
{
    return c.red() > 0xa0 && c.green() > 0xa0 && c.blue() < 0x70;
}

void xdotool(const QStringList &args)
{
    QCOMPARE(QProcess::execute("xdotool", args), 0);
}

void movePointer(int x, int y)
{
    xdotool({"mousemove", QString::number(x), QString::number(y)});
    runFor(100);
}

MouseOption mouse(bool bHighlight, bool bClicks, int nRegionMode = RegionMode_Fixed)
{
    MouseOption m;
    m.recordCursor = 0;
    m.highlight = bHighlight;
    m.clickEffect = bClicks;
    m.regionMode = nRegionMode;
    return m;
}

// Whether a ring of colour test lies around (cx, cy) in picture.
bool hasRing(const QImage &picture, int cx, int cy, const std::function<bool(const QColor &)> &test)
{
    for (int r = 8; r <= 36; r += 2) {
        for (int a = 0; a < 16; ++a) {
            const double t = a * M_PI / 8;
            const QPoint p(cx + int(std::lround(r * std::cos(t))), cy + int(std::lround(r * std::sin(t))));
            if (picture.rect().contains(p) && test(picture.pixelColor(p)))
                return true;
        }
    }
    return false;
}

} // namespace

class tst_PointerRecording : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void highlightFollowsThePointer_data();
    void highlightFollowsThePointer();
    void clickLeavesABriefRing_data();
    void clickLeavesABriefRing();
    void areaFollowsThePointer_data();
    void areaFollowsThePointer();
    void zoomMagnifiesAroundThePointer();
    void spotlightDimsAllButAroundThePointer();
    void clickSoundsAtTheClicks_data();
    void clickSoundsAtTheClicks();

private:
    // Records area with the pointer options while during runs; the pictures.
    QVector<MediaFrame> record(const QString &name, const VideoOption &video, const MouseOption &options,
        const std::function<void(CVideoRecorder *)> &during, const AudioOption &audio = sound(false, false));
    // The file the last record() made.
    QString m_strLast;

    QTemporaryDir m_dir;
    std::unique_ptr<Backdrop> m_pBackdrop;
    std::unique_ptr<RecorderSpy> m_pSpy;
};

void tst_PointerRecording::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_pBackdrop = std::make_unique<Backdrop>();
}

void tst_PointerRecording::init()
{
    m_pSpy = std::make_unique<RecorderSpy>();
}

void tst_PointerRecording::cleanupTestCase()
{
    m_pBackdrop.reset();
}

QVector<MediaFrame> tst_PointerRecording::record(const QString &name, const VideoOption &video,
    const MouseOption &options, const std::function<void(CVideoRecorder *)> &during, const AudioOption &audio)
{
    const QString file = m_strLast = m_dir.filePath(name + ".mp4");
    // The engine makes only new files: each recording takes the name afresh.
    QFile::remove(file);
    EngineObjectPtr<CVideoRecorder> recorder = scCreateVideoRecorder(
        m_pSpy.get(), 0, MediaFormat_Mp4, path(file).get(), video, audio, options, 0, false);
    if (!recorder)
        return {};
    if (startRecording(recorder) != 0)
        return {};
    during(recorder.get());
    recorder->Stop();
    waitUntil([this] { return m_pSpy->nQuit > 0; }, 20000);
    recorder.reset();
    return MediaProbe::videoFrames(file);
}

void tst_PointerRecording::highlightFollowsThePointer_data()
{
    QTest::addColumn<bool>("highlight");
    QTest::newRow("on") << true;
    QTest::newRow("off") << false;
}

void tst_PointerRecording::highlightFollowsThePointer()
{
    QFETCH(bool, highlight);
    m_pBackdrop->setBands(false);
    movePointer(300, 200);

    const QVector<MediaFrame> frames
        = record("highlight", screenArea(0, 0, 640, 480), mouse(highlight, false), [](CVideoRecorder *) {
              runFor(700);
              movePointer(420, 330);
              runFor(700);
          });
    QVERIFY(frames.size() > 10);
    QCOMPARE(frames.first().image.size(), QSize(640, 480));

    // Early pictures: where the pointer was; the last: where it went.
    const QImage &early = frames[frames.size() / 4].image;
    const QImage &last = frames.last().image;
    const QColor atStart = early.pixelColor(300, 200), atEnd = last.pixelColor(420, 330);
    if (highlight) {
        QVERIFY2(yellowish(atStart), qPrintable(atStart.name()));
        QVERIFY2(yellowish(atEnd), qPrintable(atEnd.name()));
        QVERIFY2(near(last.pixelColor(300, 200), kGrey), qPrintable(last.pixelColor(300, 200).name()));
    } else {
        QVERIFY2(near(atStart, kGrey), qPrintable(atStart.name()));
        QVERIFY2(near(atEnd, kGrey), qPrintable(atEnd.name()));
    }
    // Away from the pointer nothing changes.
    QVERIFY(near(last.pixelColor(40, 440), kGrey));
}

void tst_PointerRecording::clickLeavesABriefRing_data()
{
    QTest::addColumn<bool>("clickEffect");
    QTest::addColumn<uint>("chosen"); // click colour given to the engine, 0 = none
    QTest::addColumn<int>("button");
    QTest::addColumn<QColor>("ring");

    QTest::newRow("left: red") << true << 0u << 1 << QColor(0xff, 0, 0);
    QTest::newRow("right: another colour") << true << 0u << 3 << QColor(0, 0xff, 0xff);
    QTest::newRow("left: the chosen colour") << true << 0xff00c000u << 1 << QColor(0, 0xc0, 0);
    QTest::newRow("off: nothing") << false << 0u << 1 << QColor(0xff, 0, 0);
}

void tst_PointerRecording::clickLeavesABriefRing()
{
    QFETCH(bool, clickEffect);
    QFETCH(uint, chosen);
    QFETCH(int, button);
    QFETCH(QColor, ring);
    scSetMouseClickColor(chosen);
    const int nPresses = m_pBackdrop->presses();
    m_pBackdrop->setBands(false);
    movePointer(320, 240);

    const QVector<MediaFrame> frames
        = record("click", screenArea(0, 0, 640, 480), mouse(false, clickEffect), [button](CVideoRecorder *) {
              runFor(600);
              xdotool({"click", QString::number(button)});
              runFor(900);
          });
    QVERIFY(frames.size() > 10);
    auto ringColour = [&ring](const QColor &c) { return near(c, ring, 90); };
    int nWithRing = 0;
    for (const MediaFrame &frame : frames)
        nWithRing += hasRing(frame.image, 320, 240, ringColour) ? 1 : 0;
    QVERIFY(!hasRing(frames.first().image, 320, 240, ringColour));
    QVERIFY(!hasRing(frames.last().image, 320, 240, ringColour));
    if (clickEffect)
        QVERIFY2(nWithRing >= 2, qPrintable(QString::number(nWithRing)));
    else
        QCOMPARE(nWithRing, 0);
    // Seen, not taken: the window under the pointer still got the press.
    QVERIFY(waitUntil([&] { return m_pBackdrop->presses() > nPresses; }, 2000));
}

void tst_PointerRecording::areaFollowsThePointer_data()
{
    QTest::addColumn<int>("startMode");
    QTest::addColumn<QString>("change"); // of the mode while recording
    QTest::addColumn<int>("band"); // of the last picture

    QTest::newRow("fixed: stays") << int(RegionMode_Fixed) << QString() << 0;
    QTest::newRow("follow the mouse") << int(RegionMode_FollowMouse) << QString() << 3;
    QTest::newRow("around the mouse") << int(RegionMode_AroundMouse) << QString() << 3;
    QTest::newRow("switched on while recording") << int(RegionMode_Fixed) << QString("on") << 3;
    QTest::newRow("switched off: stays where it went") << int(RegionMode_AroundMouse) << QString("off") << 3;
}

void tst_PointerRecording::areaFollowsThePointer()
{
    QFETCH(int, startMode);
    QFETCH(QString, change);
    QFETCH(int, band);
    m_pBackdrop->setBands(true);
    movePointer(100, 100);

    // A snapshot taken at the end pictures the area where it is then.
    const QString shot = m_dir.filePath("follow.png");
    QFile::remove(shot);
    const QVector<MediaFrame> frames = record("follow", screenArea(0, 0, 320, 240),
        mouse(false, false, startMode), [&change, &shot](CVideoRecorder *recorder) {
            runFor(300);
            if (change == "on")
                recorder->SetFollowMode(RegionMode_AroundMouse);
            movePointer(1800, 540);
            runFor(500);
            if (change == "off") {
                recorder->SetFollowMode(RegionMode_Fixed);
                runFor(100);
                movePointer(100, 100);
            }
            runFor(500);
            recorder->Snapshot(ImageFormat_Png, path(shot, kScFilePathLen).get());
        });
    QVERIFY(frames.size() > 10);
    QVERIFY(near(frames.first().image.pixelColor(160, 120), kBands[0]));
    const QImage &last = frames.last().image;
    for (const QPoint &p : {QPoint(10, 10), QPoint(160, 120), QPoint(310, 230)})
        QVERIFY2(near(last.pixelColor(p), kBands[band]), qPrintable(last.pixelColor(p).name()));
    const QImage snapshot(shot);
    QCOMPARE(snapshot.size(), QSize(320, 240));
    QVERIFY2(
        near(snapshot.pixelColor(160, 120), kBands[band]), qPrintable(snapshot.pixelColor(160, 120).name()));
}

void tst_PointerRecording::zoomMagnifiesAroundThePointer()
{
    m_pBackdrop->setBands(true);
    movePointer(100, 100);

    // The area shows the first two bands side by side; zoomed in four times
    // near the top-left corner only the first band is left.
    const QVector<MediaFrame> frames
        = record("zoom", screenArea(0, 0, 960, 540), mouse(false, false), [&](CVideoRecorder *recorder) {
              runFor(300);
              recorder->SetZoom(-300);
              runFor(1200);
          });
    QVERIFY(frames.size() > 10);
    const QImage &first = frames.first().image, &last = frames.last().image;
    QVERIFY(near(first.pixelColor(100, 270), kBands[0]));
    QVERIFY(near(first.pixelColor(860, 270), kBands[1]));
    QVERIFY2(near(last.pixelColor(860, 270), kBands[0]), qPrintable(last.pixelColor(860, 270).name()));

    // Reset: back to the whole area.
    const QVector<MediaFrame> again
        = record("reset", screenArea(0, 0, 960, 540), mouse(false, false), [&](CVideoRecorder *recorder) {
              runFor(200);
              recorder->SetZoom(-300);
              runFor(600);
              recorder->ResetZoom();
              runFor(1200);
          });
    QVERIFY(again.size() > 10);
    QVERIFY2(near(again.last().image.pixelColor(860, 270), kBands[1]),
        qPrintable(again.last().image.pixelColor(860, 270).name()));
}

void tst_PointerRecording::spotlightDimsAllButAroundThePointer()
{
    m_pBackdrop->setBands(false);
    movePointer(320, 240);

    const QVector<MediaFrame> frames
        = record("spotlight", screenArea(0, 0, 640, 480), mouse(false, false), [](CVideoRecorder *recorder) {
              runFor(300);
              recorder->EnableFocus(true);
              recorder->SetFocusParams(200);
              runFor(600);
          });
    QVERIFY(frames.size() > 10);
    QVERIFY(near(frames.first().image.pixelColor(40, 40), kGrey));
    const QImage &last = frames.last().image;
    QVERIFY2(near(last.pixelColor(320, 240), kGrey), qPrintable(last.pixelColor(320, 240).name()));
    QVERIFY2(near(last.pixelColor(320 + 80, 240), kGrey), qPrintable(last.pixelColor(400, 240).name()));
    for (const QPoint &p : {QPoint(40, 40), QPoint(320 + 130, 240), QPoint(600, 440)})
        QVERIFY2(last.pixelColor(p).red() < 0x50, qPrintable(last.pixelColor(p).name()));
}

void tst_PointerRecording::clickSoundsAtTheClicks_data()
{
    QTest::addColumn<bool>("systemSound");
    QTest::addColumn<QString>("left"); // sound file names in the shipped folder
    QTest::addColumn<QString>("right");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("heard");

    QTest::newRow("left, no sound device") << false << "Ding" << "" << 1 << true;
    QTest::newRow("left, with system sound") << true << "Ding" << "Pop" << 1 << true;
    QTest::newRow("right, its own sound") << false << "" << "Ding" << 3 << true;
    QTest::newRow("right without a sound of its own") << true << "Ding" << "" << 3 << false;
    QTest::newRow("off: no sound track") << false << "" << "" << 1 << false;
}

// The chosen sound sounds where each click is: the click rings in the same
// file tell when the clicks were, on the recording's own clock.
void tst_PointerRecording::clickSoundsAtTheClicks()
{
    QFETCH(bool, systemSound);
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(int, button);
    QFETCH(bool, heard);
    const auto soundFile = [](const QString &name) {
        return name.isEmpty() ? std::unique_ptr<char16_t[]>()
                              : path(QStringLiteral(RESOURCE_DIR "/wav/%1.wav").arg(name), kScFilePathLen);
    };
    scSetLeftClickSound(soundFile(left).get());
    scSetRightClickSound(soundFile(right).get());
    scSetMouseClickColor(0);
    m_pBackdrop->setBands(false);
    movePointer(320, 240);

    const int kClicks = 3;
    const QVector<MediaFrame> frames = record(
        "clicksound", screenArea(0, 0, 640, 480), mouse(false, true),
        [button](CVideoRecorder *) {
            for (int i = 0; i < kClicks; ++i) {
                runFor(700);
                xdotool({"click", QString::number(button)});
            }
            runFor(800);
        },
        sound(systemSound, false));
    scSetLeftClickSound(nullptr);
    scSetRightClickSound(nullptr);
    QVERIFY(frames.size() > 30);

    // When each ring first shows.
    const QColor ringColour = button == 1 ? QColor(0xff, 0, 0) : QColor(0, 0xff, 0xff);
    auto hasClickRing = [&](const QImage &image) {
        return hasRing(image, 320, 240, [&](const QColor &c) { return near(c, ringColour, 90); });
    };
    QVector<double> clicks;
    for (int i = 1; i < frames.size(); ++i)
        if (hasClickRing(frames[i].image) && !hasClickRing(frames[i - 1].image))
            clicks << frames[i].ptsUs / 1e6;
    QCOMPARE(clicks.size(), kClicks);

    const Decoded decoded = decode(m_strLast);
    QVERIFY(decoded.ok);
    if (left.isEmpty() && right.isEmpty() && !systemSound) {
        QCOMPARE(decoded.audioStart, -1.0);
        return;
    }
    // Where the sound starts: a loud tenth of a second after a quiet one.
    QVector<double> onsets;
    for (int i = 0; i < decoded.audioPeaks.size(); ++i)
        if (decoded.audioPeaks[i] > 0.1 && (i == 0 || decoded.audioPeaks[i - 1] < 0.05))
            onsets << i / 10.0;
    if (!heard) {
        QVERIFY2(decoded.audioPeak < 0.05, qPrintable(QString::number(decoded.audioPeak)));
        return;
    }
    QCOMPARE(onsets.size(), kClicks);
    for (int i = 0; i < kClicks; ++i)
        QVERIFY2(qAbs(onsets[i] - clicks[i]) <= 0.15,
            qPrintable(QString("click %1 at %2 s, its sound at %3 s").arg(i).arg(clicks[i]).arg(onsets[i])));
}

QTEST_MAIN(tst_PointerRecording)
#include "tst_PointerRecording.moc"
