// What a screen recording shows of the pointer, checked in decoded pictures:
// the highlight under it, the ring after a click, an area that follows it and
// the zoom. The pointer is moved and clicked with xdotool; the pointer's own
// picture is left out so that only the effects are seen.

#include "RecordingFixture.h"

#include "MediaProbe.h"
#include "Utility/Log.h"

#include <algorithm>
#include <QColor>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTest>
#include <QWidget>

#include <cmath>
#include <functional>

using namespace recording;

namespace {

// Mid grey lies between the limits the checks use: it fails yellowish(), is too light for
// darkBounds() (below 0x48) and for the dimmed limit of the spotlight test (below 0x50), and too
// dark for lightGrid() (above 0xc0).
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
        // A window that does not appear only warns here; the tests still run and have to notice it
        // by their own colour checks.
        if (!QTest::qWaitForWindowExposed(this))
            qWarning("the backdrop was not shown");
        runFor(300);
    }
    int presses() const { return m_nPresses; }
    // The choice stays for the tests that follow, so each test sets it for itself. repaint()
    // paints at once instead of queueing an update, and the wait gives the screen time to show it
    // before a recording starts.
    void setBands(bool bBands)
    {
        m_bBands = bBands;
        repaint();
        runFor(100);
    }

protected:
    // Counts presses of any button and is never set back, so a test compares with the count it
    // took beforehand.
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

// Each channel may differ by less than nTolerance, which leaves room for the colour shifts of
// lossy video. Against 0x80 a value of 0xa7 (39 off) passes and 0xa8 (40 off) fails. Any two of
// the bands differ by 160 or more in some channel, so they cannot be mixed up.
bool near(const QColor &a, const QColor &b, int nTolerance = 40)
{
    return qAbs(a.red() - b.red()) < nTolerance && qAbs(a.green() - b.green()) < nTolerance
        && qAbs(a.blue() - b.blue()) < nTolerance;
}

bool yellowish(const QColor &c)
{
    return c.red() > 0xa0 && c.green() > 0xa0 && c.blue() < 0x70;
}

// QCOMPARE returns only from this helper when it fails: the row is marked as failed, but the
// caller goes on. execute() blocks until xdotool ends, and a program that cannot be started gives
// -2, which fails too. Events for the test's own windows are handled only once the event loop runs
// again.
void xdotool(const QStringList &args)
{
    QCOMPARE(QProcess::execute("xdotool", args), 0);
}

// Takes screen coordinates. Most recordings here start at (0, 0), so the same numbers then serve
// as picture coordinates, as long as the area does not move or zoom.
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
    // Tries 15 radii (8 to 36) in 16 directions, 22.5 degrees apart, and one matching point is
    // enough, so a ring is found at whatever size it has in that picture. For r = 20 and a = 2 the
    // point lies 14 right of and 14 below the centre. Points outside the picture are skipped.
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

// A plain window of one colour, placed exactly (no window manager) over
// whatever was shown before it.
class Patch : public QWidget
{
public:
    Patch(const QRect &geometry, const QColor &colour)
    {
        // Without a window manager the geometry is taken as given and a window shown later lies
        // above the earlier ones, so the order in which patches are made decides which covers
        // which.
        setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint);
        // Qt then fills the widget with the palette's Window colour by itself, so no paintEvent()
        // is needed.
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, colour);
        setPalette(p);
        setGeometry(geometry);
        show();
        if (!QTest::qWaitForWindowExposed(this))
            qWarning("the patch was not shown");
        runFor(200);
    }
};

// The lines the program's log got while run ran.
QStringList logLines(const QString &file, const std::function<void()> &run)
{
    // The rows of a test share one log file name; removing the old file keeps lines of an earlier
    // row out of the result.
    QFile::remove(file);
    SetLogfile(file.toLocal8Bit().constData());
    run();
    SetLogfile("");
    QFile f(file);
    // Without a log the list is empty, and a caller that looks for a certain line fails there.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split('\n');
}

// The box the keystrokes are shown in: the dark pixels' bounds.
QRect darkBounds(const QImage &picture)
{
    // Uniting with a null rectangle gives the other one, so the first dark pixel starts the
    // bounds, and a picture without dark pixels returns an empty rectangle. This needs the grey
    // backdrop: the blue band has a qGray of 57, below 0x48 (72), and would count as dark itself.
    QRect bounds;
    for (int y = 0; y < picture.height(); y += 2)
        for (int x = 0; x < picture.width(); x += 2)
            if (qGray(picture.pixel(x, y)) < 0x48)
                bounds |= QRect(x, y, 2, 2);
    return bounds;
}

// The light pixels of region laid on a grid of kTextGrid cells across.
constexpr int kTextGridX = 48, kTextGridY = 12;
// The first pass finds the bounds of the light pixels, the second stretches those bounds over the
// grid. Position and size thus drop out, and texts drawn at different places and heights can be
// compared cell by cell.
QVector<bool> lightGrid(const QImage &picture, const QRect &region)
{
    QRect bounds;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            if (picture.rect().contains(x, y) && qGray(picture.pixel(x, y)) > 0xc0)
                bounds |= QRect(x, y, 1, 1);
    QVector<bool> grid(kTextGridX * kTextGridY);
    // Fewer than four columns are too little for text. The empty grid tells readText() so, and
    // returning here also keeps a width or height of zero out of the divisions below.
    if (bounds.width() < 4)
        return {};
    for (int y = bounds.top(); y <= bounds.bottom(); ++y)
        for (int x = bounds.left(); x <= bounds.right(); ++x)
            if (qGray(picture.pixel(x, y)) > 0xc0)
                grid[(y - bounds.top()) * kTextGridY / bounds.height() * kTextGridX
                    + (x - bounds.left()) * kTextGridX / bounds.width()]
                    = true;
    return grid;
}

// Which of the texts the region shows, read by the shape of its light
// pixels against each text drawn in a bold face of the same height.
QString readText(const QImage &picture, const QRect &region, int pixelSize, const QStringList &texts)
{
    // Any light pixels at all lead to one of the given texts, the closest, and never to "none of
    // them". A caller therefore has to offer similar wrong texts as well, or the answer proves
    // little.
    const QVector<bool> seen = lightGrid(picture, region);
    if (seen.isEmpty())
        return QString();
    QString best;
    // Below every possible score, so the first text is taken even with a score of 0.
    int bestScore = -1;
    for (const QString &text : texts) {
        QFont font;
        font.setPixelSize(pixelSize);
        font.setBold(true);
        // Light text on black, like the box in the recording, with some room around it so that no
        // stroke is cut off at the edge.
        QImage drawn(QFontMetrics(font).horizontalAdvance(text) + 8, pixelSize * 2, QImage::Format_RGB32);
        drawn.fill(Qt::black);
        QPainter painter(&drawn);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(drawn.rect(), Qt::AlignCenter, text);
        painter.end();
        const QVector<bool> expected = lightGrid(drawn, drawn.rect());
        // Counts the cells that agree, light or not, up to 48 * 12 = 576. A text that drew nothing
        // has an empty grid and scores 0.
        int score = 0;
        for (int i = 0; i < seen.size() && i < expected.size(); ++i)
            score += seen[i] == expected[i] ? 1 : 0;
        // On equal scores the text that comes earlier in the list is kept.
        if (score > bestScore) {
            bestScore = score;
            best = text;
        }
    }
    return best;
}

} // namespace

// Each test puts the backdrop and the pointer in place, hands record() a function that acts while
// the recording runs, and then judges the decoded pictures, mostly the first one (before the
// action) and the last one (after it). The engine's sc... settings outlive a recording, so tests
// set the ones they depend on before calling record() and put several back before their first
// check.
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
    void keystrokesInTheChosenPlace_data();
    void keystrokesInTheChosenPlace();
    void whiteboardOnScreenAndInTheFile_data();
    void whiteboardOnScreenAndInTheFile();
    void captureMethods_data();
    void captureMethods();
    void clickSoundsAtTheClicks_data();
    void clickSoundsAtTheClicks();

private:
    // Records area with the pointer options while during runs; the pictures.
    QVector<MediaFrame> record(const QString &name, const VideoOption &video, const MouseOption &options,
        const std::function<void(CVideoRecorder *)> &during, const AudioOption &audio = sound(false, false));
    // The file the last record() made.
    QString m_strLast;

    QTemporaryDir m_dir;
    // One window for the whole run. Its colours and its count of presses carry over from test to
    // test.
    std::unique_ptr<Backdrop> m_pBackdrop;
    std::unique_ptr<RecorderSpy> m_pSpy;
};

void tst_PointerRecording::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_pBackdrop = std::make_unique<Backdrop>();
}

// Qt Test calls this before every data row, so no row sees what the spy noted for another.
void tst_PointerRecording::init()
{
    m_pSpy = std::make_unique<RecorderSpy>();
}

void tst_PointerRecording::cleanupTestCase()
{
    m_pBackdrop.reset();
}

// Returns no pictures when the recorder cannot be made or started, and during is not called then.
// Callers check the number of pictures first, which catches this before first() or last() is used
// on an empty list.
QVector<MediaFrame> tst_PointerRecording::record(const QString &name, const VideoOption &video,
    const MouseOption &options, const std::function<void(CVideoRecorder *)> &during, const AudioOption &audio)
{
    // Kept for tests that need more of the file than its pictures, such as its sound.
    const QString file = m_strLast = m_dir.filePath(name + ".mp4");
    // The engine makes only new files: each recording takes the name afresh.
    QFile::remove(file);
    EngineObjectPtr<CVideoRecorder> recorder = scCreateVideoRecorder(
        m_pSpy.get(), 0, MediaFormat_Mp4, path(file).get(), video, audio, options, 0, false);
    if (!recorder)
        return {};
    if (startRecording(recorder) != 0)
        return {};
    // Runs on the test's own thread between start and stop, so the waits inside it decide how long
    // the recording gets.
    during(recorder.get());
    recorder->Stop();
    waitUntil([this] { return m_pSpy->nQuit > 0; }, 20000);
    // The recorder is let go before the file is opened for decoding.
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
    // Also guards the accesses below, which need at least one picture.
    QVERIFY(frames.size() > 10);
    QCOMPARE(frames.first().image.size(), QSize(640, 480));

    // Early pictures: where the pointer was; the last: where it went.
    const QImage &early = frames[frames.size() / 4].image;
    // The recording lasts about 700 + 100 + 700 ms, so the picture a quarter of the way in is from
    // about 0.4 s, well before the pointer moves at 0.7 s.
    const QImage &last = frames.last().image;
    const QColor atStart = early.pixelColor(300, 200), atEnd = last.pixelColor(420, 330);
    if (highlight) {
        QVERIFY2(yellowish(atStart), qPrintable(atStart.name()));
        QVERIFY2(yellowish(atEnd), qPrintable(atEnd.name()));
        // The highlight must leave its old place. The two places are about 177 pixels apart, so
        // the new highlight does not reach the old one.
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
    // xdotool numbers the buttons as X does: 1 is left, 3 is right.
    QTest::newRow("right: another colour") << true << 0u << 3 << QColor(0, 0xff, 0xff);
    QTest::newRow("left: the chosen colour") << true << 0xff00c000u << 1 << QColor(0, 0xc0, 0);
    // The colour here is the one that must not turn up, as the click would give it with the effect
    // on.
    QTest::newRow("off: nothing") << false << 0u << 1 << QColor(0xff, 0, 0);
}

void tst_PointerRecording::clickLeavesABriefRing()
{
    QFETCH(bool, clickEffect);
    QFETCH(uint, chosen);
    QFETCH(int, button);
    QFETCH(QColor, ring);
    // Set in every row, also to 0, because the colour would otherwise stay as an earlier row left
    // it.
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
    // A wider tolerance than usual, as the ring may be blended with what lies under it. Plain grey
    // still fails: each ring colour used here is at least 127 away from 0x80 in some channel.
    auto ringColour = [&ring](const QColor &c) { return near(c, ring, 90); };
    int nWithRing = 0;
    for (const MediaFrame &frame : frames)
        nWithRing += hasRing(frame.image, 320, 240, ringColour) ? 1 : 0;
    // The click comes 600 ms in and 900 ms follow it, so neither the first nor the last picture
    // may show the ring.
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
    // The bands count from 0 at the left, as in kBands.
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
    // A picture left by an earlier row must not pass for this one.
    QFile::remove(shot);
    const QVector<MediaFrame> frames = record("follow", screenArea(0, 0, 320, 240),
        mouse(false, false, startMode), [&change, &shot](CVideoRecorder *recorder) {
            runFor(300);
            // Switched before the pointer moves, so that the move is made with the new mode in
            // force.
            if (change == "on")
                recorder->SetFollowMode(RegionMode_AroundMouse);
            // x 1800 is in the last band, which starts at 1440. Even if the 320 pixel wide area
            // only just reaches the pointer with its right edge, it spans 1480 to 1800 and shows
            // nothing but that band.
            movePointer(1800, 540);
            runFor(500);
            if (change == "off") {
                recorder->SetFollowMode(RegionMode_Fixed);
                // Gives the change of mode time to take effect before the pointer goes back. An
                // area that still followed would then return to the first band and fail the check.
                runFor(100);
                movePointer(100, 100);
            }
            runFor(500);
            recorder->Snapshot(ImageFormat_Png, path(shot, kScFilePathLen).get());
        });
    QVERIFY(frames.size() > 10);
    QVERIFY(near(frames.first().image.pixelColor(160, 120), kBands[0]));
    const QImage &last = frames.last().image;
    // Points near two opposite corners and the centre show that the whole area arrived, not just a
    // part of it.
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
              // Only the last picture is judged, so the wait must be longer than the zoom takes to
              // settle.
              runFor(1200);
          });
    QVERIFY(frames.size() > 10);
    const QImage &first = frames.first().image, &last = frames.last().image;
    QVERIFY(near(first.pixelColor(100, 270), kBands[0]));
    QVERIFY(near(first.pixelColor(860, 270), kBands[1]));
    // Zoomed four times, the picture spans 960 / 4 = 240 screen pixels. With its left edge at 0,
    // picture x 860 shows screen x 215, in the first band, where without zoom it shows 860, in the
    // second.
    QVERIFY2(near(last.pixelColor(860, 270), kBands[0]), qPrintable(last.pixelColor(860, 270).name()));

    // Reset: back to the whole area.
    const QVector<MediaFrame> again
        = record("reset", screenArea(0, 0, 960, 540), mouse(false, false), [&](CVideoRecorder *recorder) {
              runFor(200);
              recorder->SetZoom(-300);
              // The zoom must be under way before the reset, or there would be nothing to undo.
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
    // With the parameter 200, the point 80 pixels from the pointer must keep its colour and the
    // one 130 pixels away, checked below, must be dimmed, so the edge has to lie between the two.
    QVERIFY2(near(last.pixelColor(320 + 80, 240), kGrey), qPrintable(last.pixelColor(400, 240).name()));
    for (const QPoint &p : {QPoint(40, 40), QPoint(320 + 130, 240), QPoint(600, 440)})
        QVERIFY2(last.pixelColor(p).red() < 0x50, qPrintable(last.pixelColor(p).name()));
}

void tst_PointerRecording::keystrokesInTheChosenPlace_data()
{
    QTest::addColumn<bool>("keys");
    QTest::addColumn<bool>("buttons");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("vertical"); // -1 top, 0 middle, 1 bottom
    QTest::addColumn<int>("horizontal"); // -1 left, 0 centre, 1 right
    QTest::addColumn<QString>("action"); // "type" or "click"
    QTest::addColumn<int>("method"); // screen capture method, as the program numbers them
    QTest::addColumn<bool>("shown");

    // The mode in a row's name is not the method number: "mode 1" is method 2 and "mode 2" is
    // method 1, while "mode 3" is method 3.
    QTest::newRow("keys, bottom-left, mode 3") << true << false << 1 << 1 << -1 << "type" << 3 << true;
    QTest::newRow("keys, top-right, large, mode 1") << true << true << 2 << -1 << 1 << "type" << 2 << true;
    QTest::newRow("click status, centre, mode 2") << false << true << 0 << 0 << 0 << "click" << 1 << true;
    // Keystrokes are on here and only the click status is off, so the row shows that the two
    // switches work apart from each other.
    QTest::newRow("click status off: a click shows nothing")
        << true << false << 1 << 1 << -1 << "click" << 0 << false;
    QTest::newRow("off: typing shows nothing") << false << false << 1 << 1 << -1 << "type" << 0 << false;
}

// What was typed shows in the chosen corner of the pictures, as text.
void tst_PointerRecording::keystrokesInTheChosenPlace()
{
    QFETCH(bool, keys);
    QFETCH(bool, buttons);
    QFETCH(int, size);
    QFETCH(int, vertical);
    QFETCH(int, horizontal);
    QFETCH(QString, action);
    QFETCH(int, method);
    QFETCH(bool, shown);
    scSetScreenCaptureMethod(method);
    scShowKeystrokes(keys);
    scShowMouseClickStatus(buttons);
    scSetKeystrokeSize(size);
    scSetKeystrokeVerticalPosition(vertical);
    scSetKeystrokeHorizontalPosition(horizontal);
    m_pBackdrop->setBands(false);
    // Typed keys go to the window that has the focus, so the backdrop is asked to take it.
    m_pBackdrop->activateWindow();
    movePointer(600, 60);

    const QVector<MediaFrame> frames
        = record("keys", screenArea(0, 0, 640, 480), mouse(false, false), [&action](CVideoRecorder *) {
              runFor(500);
              if (action == "type")
                  xdotool({"type", "--delay", "60", "abcxyz"});
              else
                  xdotool({"click", "1"});
              // Short, because the box has to be still there in the last picture, which is the one
              // judged.
              runFor(300);
          });
    // Put back before the first check, since a failing QVERIFY leaves the function at once and
    // would carry these settings into later tests.
    scShowKeystrokes(false);
    scShowMouseClickStatus(false);
    scSetScreenCaptureMethod(0);
    QVERIFY(frames.size() > 10);
    // Nothing dark before the action, so a box in the last picture comes from the typing or the
    // click.
    QVERIFY(darkBounds(frames.first().image).isEmpty());
    const QImage &last = frames.last().image;
    const QRect box = darkBounds(last);
    if (!shown) {
        QVERIFY2(box.isEmpty(), qPrintable(QString("%1,%2 %3x%4").arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())));
        return;
    }
    QVERIFY(!box.isEmpty());
    // In its third of the picture, each way.
    const QPoint centre = box.center();
    // The integer division gives the third as 0, 1 or 2, and taking 1 off turns it into the -1, 0,
    // 1 of the data. A centre at x 100 gives 300 / 640 = 0, so -1; 320 gives 1, so 0; 600 gives 2,
    // so 1.
    QCOMPARE(centre.x() * 3 / 640 - 1, horizontal);
    QCOMPARE(centre.y() * 3 / 480 - 1, vertical);
    if (action == "type") {
        // The font height in pixels for small, large and the size between. It only serves to draw
        // the texts for comparison, and as lightGrid() evens out sizes it need not match exactly.
        const int height = size == 0 ? 18 : size == 2 ? 36 : 26;
        // The other texts have the same letters in another order, a part of them, or capitals, so
        // a box with wrong, missing or swapped letters has something closer to match.
        const QString text = readText(last, box.adjusted(4, 4, -4, -4), height,
            {"abcxyz", "xyzabc", "abc", "xyz", "abcxy", "bcxyz", "ABCXYZ"});
        QCOMPARE(text, QString("abcxyz"));
    } else {
        // The left button of the mouse drawn there is lit.
        auto lit = [](const QColor &c) { return c.red() > 0xc0 && c.green() > 0x60 && c.green() < 0xd0 && c.blue() < 0x60; };
        // Lit pixels are counted on each side of the middle of the box: the left button alone must
        // be lit, so the right half may have none.
        int nLeft = 0, nRight = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                if (lit(last.pixelColor(x, y)))
                    ++(x < box.center().x() ? nLeft : nRight);
        QVERIFY2(nLeft > 4 && nRight == 0, qPrintable(QString("%1 %2").arg(nLeft).arg(nRight)));
    }
}

void tst_PointerRecording::whiteboardOnScreenAndInTheFile_data()
{
    // The engine's numbers for the parts of the area; 0 is used in the test to switch the board
    // off.
    QTest::addColumn<int>("choice"); // display area
    QTest::addColumn<QRect>("board"); // in the 640x480 area

    QTest::newRow("full") << 1 << QRect(0, 0, 640, 480);
    QTest::newRow("left") << 2 << QRect(0, 0, 320, 480);
    QTest::newRow("bottom") << 5 << QRect(0, 240, 640, 240);
}

// The whiteboard covers its part of the area on the screen and in the
// pictures, and goes again when switched off.
void tst_PointerRecording::whiteboardOnScreenAndInTheFile()
{
    QFETCH(int, choice);
    QFETCH(QRect, board);
    m_pBackdrop->setBands(false);
    // Outside the recorded 640x480.
    movePointer(700, 600);
    // The board lies under the windows kept on top, as the backdrop is.
    m_pBackdrop->hide();
    auto white = [](const QColor &c) { return c.red() > 0xf0 && c.green() > 0xf0 && c.blue() > 0xf0; };
    // Points within 4 pixels of the board's edge count as neither inside nor outside, so a
    // slightly soft or shifted edge does not matter. For the full board no sampled point is
    // outside, and only the white is checked.
    auto inside = [&board](int x, int y) { return board.adjusted(4, 4, -4, -4).contains(x, y); };
    auto outside = [&board](int x, int y) { return !board.adjusted(-4, -4, 4, 4).contains(x, y); };
    // Noted inside the recording and checked after it, as a failing QVERIFY in the lambda would
    // return from the lambda only.
    bool bOnScreen = false;
    int nMidFrames = 0;
    const QVector<MediaFrame> frames
        = record("whiteboard", screenArea(0, 0, 640, 480), mouse(false, false), [&](CVideoRecorder *recorder) {
              runFor(300);
              recorder->SetWhiteboard(choice);
              // On the screen: white where the board is, not around it.
              bOnScreen = waitUntil(
                  [&] {
                      const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, 640, 480).toImage();
                      // Samples 16 x 12 = 192 points, 40 pixels apart. One wrong point means the
                      // board is not there yet, and waitUntil() tries again for up to 3 seconds.
                      for (int y = 20; y < 480; y += 40)
                          for (int x = 20; x < 640; x += 40)
                              if ((inside(x, y) && !white(screen.pixelColor(x, y)))
                                  || (outside(x, y) && white(screen.pixelColor(x, y))))
                                  return false;
                      return true;
                  },
                  3000);
              runFor(500);
              recorder->SetWhiteboard(0);
              runFor(500);
          });
    // Shown again before the first check, so that a failure does not leave later tests without
    // their backdrop.
    m_pBackdrop->show();
    QVERIFY(bOnScreen);
    QVERIFY(frames.size() > 20);
    auto showsBoard = [&](const QImage &image) {
        for (int y = 20; y < 480; y += 40)
            for (int x = 20; x < 640; x += 40)
                if ((inside(x, y) && !white(image.pixelColor(x, y))) || (outside(x, y) && white(image.pixelColor(x, y))))
                    return false;
        return true;
    };
    for (const MediaFrame &frame : frames)
        nMidFrames += showsBoard(frame.image) ? 1 : 0;
    // The first picture is from before the board was switched on and the last from about half a
    // second after it was switched off, so both must be without it.
    QVERIFY(!showsBoard(frames.first().image));
    QVERIFY(!showsBoard(frames.last().image));
    QVERIFY2(nMidFrames >= 10, qPrintable(QString::number(nMidFrames)));
    // Gone from the screen with it.
    const QImage after = QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, 640, 480).toImage();
    QVERIFY(!white(after.pixelColor(board.center())));
}

void tst_PointerRecording::captureMethods_data()
{
    QTest::addColumn<int>("method"); // as the program numbers them
    QTest::addColumn<bool>("window"); // a window recording, else an area
    QTest::addColumn<QString>("named"); // in the log
    QTest::addColumn<QColor>("covered"); // where another window covers it

    // The same colours as the two patches in the test: where they overlap, the cover shows on the
    // screen, and the other only in the window's own picture.
    const QColor kCover(0x20, 0xc0, 0x20), kOwn(0xc0, 0x20, 0xc0);
    QTest::newRow("auto") << 0 << false << "shared memory" << kCover;
    QTest::newRow("mode 2: shared memory") << 1 << false << "shared memory" << kCover;
    QTest::newRow("mode 1: image reads") << 2 << false << "image reads" << kCover;
    QTest::newRow("mode 1: a window, as the screen shows it") << 2 << true << "image reads" << kCover;
    QTest::newRow("mode 3: a window, its own picture") << 3 << true << "window pictures" << kOwn;
    // An area has no window picture to read, so the log must name shared memory although method 3
    // is set.
    QTest::newRow("mode 3: an area, from the screen") << 3 << false << "shared memory" << kCover;
}

// Each capture method reads the screen its own way: the log names it, the
// pictures show the screen, and a window's own picture shows the window
// also where another covers it.
void tst_PointerRecording::captureMethods()
{
    QFETCH(int, method);
    QFETCH(bool, window);
    QFETCH(QString, named);
    QFETCH(QColor, covered);
    m_pBackdrop->setBands(false);
    movePointer(700, 600);
    // Made before the cover, which therefore lies above it. The cover hides the right half, screen
    // x 260 to 419.
    Patch own(QRect(100, 100, 320, 240), QColor(0xc0, 0x20, 0xc0));
    Patch cover(QRect(260, 100, 160, 240), QColor(0x20, 0xc0, 0x20));
    // The last two numbers are the right and bottom edges, not a size: the area is 320x240,
    // exactly over the first patch.
    VideoOption video = screenArea(100, 100, 420, 340);
    if (window) {
        video.source = CaptureSource_Window;
        video.window = ScWindow(own.winId());
    }
    scSetScreenCaptureMethod(method);
    QVector<MediaFrame> frames;
    const QStringList lines = logLines(m_dir.filePath("methods.log"), [&] {
        frames = record("methods", video, mouse(false, false), [](CVideoRecorder *) { runFor(600); });
    });
    scSetScreenCaptureMethod(0);
    QVERIFY(frames.size() > 5);
    // Exactly one line may name the method, so a recording that logged none, another one, or the
    // same one twice fails.
    QVERIFY2(lines.filter(QRegularExpression("screen capture method \\d: " + named + "$")).size() == 1,
        qPrintable(lines.filter("screen capture").join('|')));
    const QImage &last = frames.last().image;
    QCOMPARE(last.size(), QSize(320, 240));
    // Picture x 60 is screen x 160, where only the first patch lies; x 260 is screen x 360, under
    // the cover.
    QVERIFY2(near(last.pixelColor(60, 120), QColor(0xc0, 0x20, 0xc0)), qPrintable(last.pixelColor(60, 120).name()));
    QVERIFY2(near(last.pixelColor(260, 120), covered), qPrintable(last.pixelColor(260, 120).name()));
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
    // The sound of the left button must not stand in for the missing one. System sound is on, so
    // there is a track to search for it.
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
    // A null pointer stands for "no sound". A name gives a buffer that lives only to the end of
    // the statement that passes it on.
    const auto soundFile = [](const QString &name) {
        return name.isEmpty() ? std::unique_ptr<char16_t[]>()
                              : path(QStringLiteral(RESOURCE_DIR "/wav/%1.wav").arg(name), kScFilePathLen);
    };
    scSetLeftClickSound(soundFile(left).get());
    scSetRightClickSound(soundFile(right).get());
    // The search for rings below expects the colours that come without a chosen one, and an
    // earlier test may have set one.
    scSetMouseClickColor(0);
    m_pBackdrop->setBands(false);
    movePointer(320, 240);

    const int kClicks = 3;
    const QVector<MediaFrame> frames = record(
        "clicksound", screenArea(0, 0, 640, 480), mouse(false, true),
        [button](CVideoRecorder *) {
            for (int i = 0; i < kClicks; ++i) {
                // The gap lets one ring vanish before the next click. Rings that ran into each
                // other would be counted as one.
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
    // A click is dated by the first picture that has a ring when the one before had none, with its
    // time turned from microseconds into seconds.
    QVector<double> clicks;
    for (int i = 1; i < frames.size(); ++i)
        if (hasClickRing(frames[i].image) && !hasClickRing(frames[i - 1].image))
            clicks << frames[i].ptsUs / 1e6;
    QCOMPARE(clicks.size(), kClicks);

    const Decoded decoded = decode(m_strLast);
    QVERIFY(decoded.ok);
    if (left.isEmpty() && right.isEmpty() && !systemSound) {
        // -1 as the start stands for a file without a sound track.
        QCOMPARE(decoded.audioStart, -1.0);
        return;
    }
    // Where each sound starts: the first loud hundredth of a second after a
    // quiet tenth. The tenth ends two hundredths before: a sound's first
    // milliseconds may fall in the hundredth before its loud one, neither
    // loud nor quiet.
    const QVector<double> &peaks = decoded.audioPeaksFine;
    QVector<double> onsets;
    for (int i = 0; i < peaks.size(); ++i) {
        // Only the first loud hundredth counts; the loud ones right after it belong to the same
        // sound.
        if (peaks[i] <= 0.1 || (i > 0 && peaks[i - 1] > 0.1))
            continue;
        // For i = 80 the range is 69 to 78: ten hundredths, with 79 left out. At i = 0 or 1 it is
        // empty, so the test for that must come first, as max_element would have nothing to point
        // at; such a sound counts as a start.
        const int nTo = std::max(0, i - 1), nFrom = std::max(0, nTo - 10);
        if (nFrom == nTo || *std::max_element(peaks.begin() + nFrom, peaks.begin() + nTo) < 0.05)
            onsets << i / 100.0;
    }
    // The track exists here but must be silent all the way through.
    if (!heard) {
        QVERIFY2(decoded.audioPeak < 0.05, qPrintable(QString::number(decoded.audioPeak)));
        return;
    }
    auto seconds = [](const QVector<double> &times) {
        QStringList lst;
        for (double t : times)
            lst << QString::number(t, 'f', 2);
        return lst.join(", ");
    };
    QVERIFY2(onsets.size() == kClicks,
        qPrintable(QString("rings at %1 s, sounds start at %2 s").arg(seconds(clicks), seconds(onsets))));
    // Pairing by index is sound only because both lists were checked to hold kClicks entries. A
    // sound may start up to 0.15 s before or after its ring shows.
    for (int i = 0; i < kClicks; ++i)
        QVERIFY2(qAbs(onsets[i] - clicks[i]) <= 0.15,
            qPrintable(QString("click %1 at %2 s, its sound at %3 s").arg(i).arg(clicks[i]).arg(onsets[i])));
}

// The class with Q_OBJECT is declared in a .cpp file, so the code moc makes for it has to be
// included after the class.
QTEST_MAIN(tst_PointerRecording)
#include "tst_PointerRecording.moc"
