// Other programs' windows as the engine offers them, and windows left out of
// recordings and snapshots: checked on windows of another process (the
// test_windows helper) and on a window of this one, in decoded pictures.

#include "RecordingFixture.h"

#include "MediaProbe.h"
#include "TestWindows.h"
#include "os/WindowSystem.h"

#include <QColor>
#include <QCursor>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

using namespace recording;

namespace {

const QRgb kBack = 0x3060a0; // the lower window, partly under the excluded one
const QRgb kExcluded = 0xd02020;
const QRgb kOwn = 0x20c040;
const QRgb kRestless = 0xe020e0; // an excluded window that keeps changing
const QRgb kRepainted = 0xe0c020; // the lower window's other colour
const QRgb kDesktop = 0x2a7f3f; // the desktop's colour
const QRgb kPaperLeft = 0xe09040, kPaperRight = 0xa0e0e0; // its picture's halves
const int kPaperSide = 200;

// The recorded area of the tests whose windows change while recording.
const QRect kBusyArea(960, 0, 960, 720);

// A panel of this program, in one colour.
class OwnPanel : public QWidget
{
public:
    explicit OwnPanel(const QRect &geometry)
    {
        setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        setGeometry(geometry);
        show();
        if (!QTest::qWaitForWindowExposed(this))
            qWarning("the panel was not shown");
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), QColor(kOwn)); }
};

bool near(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) < 40 && qAbs(qGreen(a) - qGreen(b)) < 40 && qAbs(qBlue(a) - qBlue(b)) < 40;
}

int countNear(const QImage &image, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            count += near(row[x], colour) ? 1 : 0;
    }
    return count;
}

// The colour the desktop shows at p: its one colour, or its picture's.
QRgb desktopAt(const QPoint &p, bool picture)
{
    if (!picture)
        return kDesktop;
    return p.x() % kPaperSide < kPaperSide / 2 ? kPaperLeft : kPaperRight;
}

// The places of part where a picture does not show the desktop, a few
// pixels off the edges of the picture's halves (the encoder blurs them).
QStringList notDesktop(const QImage &image, const QRect &part, bool picture)
{
    QStringList places;
    for (int y = part.top(); y <= part.bottom(); ++y) {
        for (int x = part.left(); x <= part.right(); ++x) {
            const int inHalf = x % (kPaperSide / 2);
            if (picture && (inHalf < 6 || inHalf > kPaperSide / 2 - 6))
                continue;
            if (!near(image.pixel(x, y), desktopAt(QPoint(x, y), picture)) && places.size() < 5)
                places << QString("%1,%2 is %3").arg(x).arg(y).arg(image.pixel(x, y) & 0xffffff, 6, 16, QChar('0'));
        }
    }
    return places;
}

VideoOption busyArea()
{
    return screenArea(kBusyArea.left(), kBusyArea.top(), kBusyArea.right() + 1, kBusyArea.bottom() + 1);
}

// The pictures' times in ms, for messages.
QString timeline(const QVector<MediaFrame> &frames)
{
    QStringList times;
    for (const MediaFrame &frame : frames)
        times << QString::number(frame.ptsUs / 1000);
    return "pictures at " + times.join(" ") + " ms";
}

// Whether the pictures cover a recording of at least ms from its start to
// its end, with no stretch of half a second without one (a stalled frame
// clock, a lost timeline).
bool coversRecording(const QVector<MediaFrame> &frames, int ms)
{
    const qint64 kSlackUs = 300000, kLongestGapUs = 500000;
    if (frames.size() < 2 || frames.first().ptsUs > kSlackUs || frames.last().ptsUs < ms * 1000LL - kSlackUs)
        return false;
    for (int i = 1; i < frames.size(); ++i) {
        if (frames[i].ptsUs - frames[i - 1].ptsUs > kLongestGapUs)
            return false;
    }
    return true;
}

QList<ScWindow> listed(EngineObjectPtr<CWindowList> list)
{
    QList<ScWindow> windows;
    for (int i = 0; list && i < list->Count(); ++i)
        windows.append(list->At(i));
    return windows;
}

} // namespace

class tst_WindowExclusion : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void listsOfferOtherProgramsWindowsTopmostFirst();
    void excludedWindowShowsWhatLiesUnder_data();
    void excludedWindowShowsWhatLiesUnder();
    void ownWindowsLeaveTheRecording_data();
    void ownWindowsLeaveTheRecording();
    void snapshotLeavesExcludedWindowOut_data();
    void snapshotLeavesExcludedWindowOut();
    void changingExcludedWindowNeverShows_data();
    void changingExcludedWindowNeverShows();
    void windowUnderExcludedOneRepaints_data();
    void windowUnderExcludedOneRepaints();
    void windowShownWhereExcludedOneIs_data();
    void windowShownWhereExcludedOneIs();
    void listOfFiftyWindows();
    void bareDesktopShowsUnderHiddenWindows_data();
    void bareDesktopShowsUnderHiddenWindows();

private:
    // Records for ms milliseconds; tick, when given, runs every few
    // milliseconds meanwhile.
    QVector<MediaFrame> record(const QString &name, const VideoOption &video, int ms = 1000,
        const std::function<void()> &tick = {});
    bool recorderSnapshot(const QString &png);

    QTemporaryDir m_dir;
    TestWindows m_windows;
    std::unique_ptr<RecorderSpy> m_pSpy;
};

void tst_WindowExclusion::initTestCase()
{
    QVERIFY(m_dir.isValid());
    char16_t empty[kScFilePathLen] = {};
    QCOMPARE(scInit(empty, empty, nullptr, u"", 0, kScInterfaceVersion), 0);
    // Bottom to top: a dock, a desktop, the lower window, the excluded one.
    QVERIFY(m_windows.start({
        {"Dock bar", "TestDock", 0x404040, 0, 1000, 1920, 40, "dock"},
        {"Desktop", "TestDesktop", 0x101010, 0, 0, 400, 300, "desktop"},
        {"Lower window", "TestLower", kBack, 100, 100, 400, 300},
        {"Excluded window", "TestExcluded", kExcluded, 300, 200, 400, 300},
    }));
    QTRY_VERIFY_WITH_TIMEOUT(listed(scGetExcludableWindowList()).contains(m_windows.id(3)), 5000);
}

void tst_WindowExclusion::cleanupTestCase()
{
    scClearExcludedWindows();
    scExcludeOwnWindows(0);
    scUninit();
}

void tst_WindowExclusion::init()
{
    scClearExcludedWindows();
    scExcludeOwnWindows(0);
    m_pSpy = std::make_unique<RecorderSpy>();
}

QVector<MediaFrame> tst_WindowExclusion::record(
    const QString &name, const VideoOption &video, int ms, const std::function<void()> &tick)
{
    const QString file = m_dir.filePath(name + ".mp4");
    // The engine makes only new files: each recording takes the name afresh.
    QFile::remove(file);
    MouseOption mouse = {};
    EngineObjectPtr<CVideoRecorder> recorder = scCreateVideoRecorder(
        m_pSpy.get(), 0, MediaFormat_Mp4, path(file).get(), video, sound(false, false), mouse, 0, false);
    if (!recorder || startRecording(recorder) != 0)
        return {};
    QTimer timer;
    if (tick) {
        QObject::connect(&timer, &QTimer::timeout, tick);
        timer.start(4);
    }
    runFor(ms);
    timer.stop();
    recorder->Stop();
    waitUntil([this] { return m_pSpy->nQuit > 0; }, 20000);
    recorder.reset();
    return MediaProbe::videoFrames(file);
}

void tst_WindowExclusion::listsOfferOtherProgramsWindowsTopmostFirst()
{
    OwnPanel own(QRect(1000, 100, 200, 200));
    const ScWindow ownWindow = own.winId();
    QTRY_VERIFY_WITH_TIMEOUT(WindowSystem::instance()->clientList().contains(ownWindow), 5000);
    for (auto getList : {&scGetExcludableWindowList, &scGetRecordableWindowList}) {
        const QList<ScWindow> windows = listed(getList());
        QVERIFY(!windows.contains(m_windows.id(0))); // dock
        QVERIFY(!windows.contains(m_windows.id(1))); // desktop
        QVERIFY(!windows.contains(ownWindow));
        QVERIFY(windows.contains(m_windows.id(2)));
        QVERIFY(windows.contains(m_windows.id(3)));
        QVERIFY(windows.indexOf(m_windows.id(3)) < windows.indexOf(m_windows.id(2)));
    }
    char16_t title[256] = {};
    scGetWindowTitle(m_windows.id(3), title, 256);
    QCOMPARE(QString::fromUtf16(title), QString("Excluded window"));
}

void tst_WindowExclusion::excludedWindowShowsWhatLiesUnder_data()
{
    QTest::addColumn<bool>("excluded");
    QTest::newRow("shown") << false;
    QTest::newRow("excluded") << true;
}

void tst_WindowExclusion::excludedWindowShowsWhatLiesUnder()
{
    QFETCH(bool, excluded);
    const ScRect lower = scGetWindowRect(m_windows.id(2));
    const ScRect top = scGetWindowRect(m_windows.id(3));
    QVERIFY(top.left > lower.left && top.left < lower.right && top.bottom > lower.bottom);
    if (excluded)
        scAddExcludedWindow(m_windows.id(3));
    const QVector<MediaFrame> frames = record(excluded ? "excluded" : "shown", screenArea(0, 0, 960, 720));
    QVERIFY(frames.size() > 10);
    // Over the lower window, over bare desktop, and beside it.
    const QPoint overLower((top.left + lower.right) / 2, (top.top + lower.bottom) / 2);
    const QPoint overDesktop((top.left + top.right) / 2, (lower.bottom + top.bottom) / 2);
    const QPoint lowerOnly((lower.left + top.left) / 2, (lower.top + top.top) / 2);
    for (int i = 5; i < frames.size(); ++i) {
        const QImage &image = frames[i].image;
        QVERIFY2(near(image.pixel(lowerOnly), kBack), qPrintable(QString::number(i)));
        if (!excluded) {
            QVERIFY(near(image.pixel(overLower), kExcluded));
            continue;
        }
        QVERIFY2(near(image.pixel(overLower), kBack), qPrintable(QString::number(image.pixel(overLower), 16)));
        QVERIFY(!near(image.pixel(overDesktop), kExcluded));
    }
}

void tst_WindowExclusion::ownWindowsLeaveTheRecording_data()
{
    QTest::addColumn<bool>("letIn");
    QTest::newRow("hidden") << false;
    QTest::newRow("let in") << true;
}

void tst_WindowExclusion::ownWindowsLeaveTheRecording()
{
    QFETCH(bool, letIn);
    OwnPanel own(QRect(600, 50, 200, 120));
    scExcludeOwnWindows(1);
    if (letIn)
        scIncludeWindowInCapture(own.winId());
    const QVector<MediaFrame> frames = record(letIn ? "letin" : "own", screenArea(0, 0, 960, 720));
    QVERIFY(frames.size() > 10);
    const QPoint inside = own.geometry().center();
    for (const MediaFrame &frame : frames)
        QCOMPARE(near(frame.image.pixel(inside), kOwn), letIn);
}

bool tst_WindowExclusion::recorderSnapshot(const QString &png)
{
    const QString file = m_dir.filePath("snapshot-source.mp4");
    // The engine makes only new files: each recording takes the name afresh.
    QFile::remove(file);
    MouseOption mouse = {};
    EngineObjectPtr<CVideoRecorder> recorder = scCreateVideoRecorder(m_pSpy.get(), 0, MediaFormat_Mp4,
        path(file).get(), screenArea(0, 0, 960, 720), sound(false, false), mouse, 0, false);
    if (!recorder || startRecording(recorder) != 0)
        return false;
    runFor(300);
    const bool ok = recorder->Snapshot(0, path(png, kScFilePathLen).get()) == 0;
    recorder->Stop();
    waitUntil([this] { return m_pSpy->nQuit > 0; }, 20000);
    return ok;
}

void tst_WindowExclusion::snapshotLeavesExcludedWindowOut_data()
{
    QTest::addColumn<bool>("screenshot");
    QTest::newRow("recorder's snapshot") << false;
    QTest::newRow("screenshot tool") << true;
}

void tst_WindowExclusion::snapshotLeavesExcludedWindowOut()
{
    QFETCH(bool, screenshot);
    const ScRect lower = scGetWindowRect(m_windows.id(2));
    const ScRect top = scGetWindowRect(m_windows.id(3));
    scAddExcludedWindow(m_windows.id(3));
    const QString png = m_dir.filePath(screenshot ? "screenshot.png" : "snapshot.png");
    QFile::remove(png);
    if (screenshot) {
        // The selection's coordinates are those of the display under the pointer.
        QCursor::setPos(10, 10);
        QTRY_COMPARE(QCursor::pos(), QPoint(10, 10));
        EngineObjectPtr<CImageCapture> capture = scCreateImageCapture(nullptr);
        QVERIFY(capture);
        capture->SetSelectRect(0, 0, 960, 720);
        QCOMPARE(capture->SaveImage(ImageFormat_Png, path(png, kScFilePathLen).get()), 0);
    } else {
        QVERIFY(recorderSnapshot(png));
    }
    const QImage image(png);
    QCOMPARE(image.size(), QSize(960, 720));
    const QPoint overLower((top.left + lower.right) / 2, (top.top + lower.bottom) / 2);
    const QPoint overDesktop((top.left + top.right) / 2, (lower.bottom + top.bottom) / 2);
    QVERIFY2(near(image.pixel(overLower), kBack), qPrintable(QString::number(image.pixel(overLower), 16)));
    QVERIFY(!near(image.pixel(overDesktop), kExcluded));
}

void tst_WindowExclusion::changingExcludedWindowNeverShows_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("steps"); // changes a tick
    QTest::newRow("moves") << 1 << "move" << 1;
    QTest::newRow("shown and hidden") << 1 << "map" << 1;
    QTest::newRow("covered and uncovered") << 2 << "map" << 1;
    // Far more places between two pictures than the hider keeps one by one.
    QTest::newRow("moves in bursts") << 1 << "move" << 60;
}

// Whatever the window does between a grab and the next, no picture may show
// it: it changes hundreds of times a second, so that changes fall between
// each grab and the look-up of the windows that follows.
void tst_WindowExclusion::changingExcludedWindowNeverShows()
{
    QFETCH(int, window);
    QFETCH(QString, change);
    QFETCH(int, steps);
    TestWindows windows;
    const QPoint places[] = {{1100, 150}, {1500, 380}};
    QVERIFY(windows.start({
        {"Under the restless one", "TestUnder", kBack, 1000, 100, 600, 400},
        {"Restless window", "TestRestless", kRestless, places[0].x(), places[0].y(), 240, 180},
        {"Over the restless one", "TestOver", kOwn, places[0].x() + 120, places[0].y() + 90, 240, 180},
    }));
    scAddExcludedWindow(windows.id(1));
    int ticks = 0;
    const int ms = 1500;
    const QVector<MediaFrame> frames = record("restless", busyArea(), ms, [&] {
        const bool odd = ++ticks % 2;
        if (change != "move") {
            windows.setMapped(window, odd);
            return;
        }
        // Along the way from one place to the other, ending there.
        const QPoint from = places[!odd], to = places[odd];
        for (int step = 1; step <= steps; ++step)
            windows.move(window, from.x() + (to.x() - from.x()) * step / steps,
                from.y() + (to.y() - from.y()) * step / steps);
    });
    // Pictures all through the moves, on the recording's own clock. The moves
    // keep the X server busy, and on a starved machine a grab waits for it
    // past the next slots: fewer pictures, each held until the next, never a
    // shorter or stalled recording.
    QVERIFY2(coversRecording(frames, ms), qPrintable(timeline(frames)));
    QStringList showing;
    for (int i = 0; i < frames.size(); ++i) {
        const int seen = countNear(frames[i].image, kRestless);
        if (seen >= 20)
            showing << QString("%1 (%2 pixels)").arg(i).arg(seen);
    }
    QVERIFY2(showing.isEmpty(), qPrintable("pictures showing the excluded window: " + showing.join(", ")));
}

void tst_WindowExclusion::windowUnderExcludedOneRepaints_data()
{
    QTest::addColumn<QRect>("part");
    QTest::newRow("whole window") << QRect();
    QTest::newRow("only where covered") << QRect(250, 100, 300, 250);
}

// A window under an excluded one repaints, also where it is covered: there
// each picture shows its content as where it is seen (or as it is a moment
// later, when it changed between the grab and the reading of the covered
// part), never an older one, never the excluded window.
void tst_WindowExclusion::windowUnderExcludedOneRepaints()
{
    QFETCH(QRect, part);
    TestWindows windows;
    const QRect lower(1000, 100, 600, 400);
    QVERIFY(windows.start({
        {"Repainting window", "TestRepainting", kBack, lower.x(), lower.y(), lower.width(), lower.height()},
        {"Excluded over it", "TestOver", kExcluded, 1300, 250, 400, 300},
    }));
    scAddExcludedWindow(windows.id(1));
    const QPoint seen = QPoint(1100, 200) - kBusyArea.topLeft();
    const QPoint covered = QPoint(1450, 400) - kBusyArea.topLeft();
    QVERIFY(part.isEmpty() || part.translated(lower.topLeft()).contains(covered + kBusyArea.topLeft()));
    // A new colour every 150 ms, still for the last 300 ms.
    QElapsedTimer sinceStart, sinceChange;
    sinceStart.start();
    sinceChange.start();
    int changes = 0;
    const QVector<MediaFrame> frames = record("repainting", busyArea(), 1500, [&] {
        if (sinceChange.elapsed() < 150 || sinceStart.elapsed() > 1200)
            return;
        sinceChange.restart();
        windows.setColour(0, ++changes % 2 ? kRepainted : kBack, part);
    });
    QVERIFY(frames.size() > 25);
    const auto colourAt = [&](int i, const QPoint &p) {
        const QRgb rgb = frames[i].image.pixel(p);
        return near(rgb, kBack) ? 'B' : near(rgb, kRepainted) ? 'R' : near(rgb, kExcluded) ? 'X' : '?';
    };
    QString seenColours, coveredColours;
    for (int i = 0; i < frames.size(); ++i) {
        seenColours += colourAt(i, seen);
        coveredColours += colourAt(i, covered);
    }
    const QString message = QString("seen: %1, covered: %2").arg(seenColours, coveredColours);
    const QChar last = changes % 2 ? 'R' : 'B';
    QVERIFY2(coveredColours.endsWith(QString(5, last)), qPrintable(message));
    QVERIFY2(coveredColours.count('R') > 3 && coveredColours.count('B') > 3, qPrintable(message));
    for (int i = 0; i < frames.size(); ++i) {
        const QChar now = coveredColours[i];
        QVERIFY2(now == 'R' || now == 'B', qPrintable(message));
        // The next picture shows what came after the grab, when it follows
        // in the next frame slot.
        const int next = i + 1 < frames.size() && frames[i + 1].ptsUs - frames[i].ptsUs < 50000 ? i + 1 : i;
        if (part.isEmpty())
            QVERIFY2(now == seenColours[i] || now == seenColours[next], qPrintable(message));
    }
}

void tst_WindowExclusion::windowShownWhereExcludedOneIs_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("shown") << QStringList{"hide", "show", "paint"};
    // Put under the excluded window and raised over it again before it drew,
    // as a window manager raises a window it has just shown: the parts it
    // uncovers still hold the excluded window.
    QTest::newRow("raised before it draws") << QStringList{"hide", "show", "lower", "raise", "paint"};
}

// A window shown where an excluded one is, before it paints: the X server
// makes the window's kept picture anew and fills it from the screen, the
// excluded window included, until the window draws. No picture may show the
// excluded window there, neither where the new window lies under it (painted
// from that picture) nor where the window manager raises it over it; once the
// window drew, its own content shows again.
void tst_WindowExclusion::windowShownWhereExcludedOneIs()
{
    QFETCH(QStringList, steps);
    TestWindows windows;
    const QRect lower(1000, 100, 600, 400);
    QVERIFY(windows.start({
        {"Slow window", "TestSlow", kBack, lower.x(), lower.y(), lower.width(), lower.height(), "lazy"},
        {"Excluded over it", "TestOver", kExcluded, 1300, 250, 400, 300},
    }));
    windows.setColour(0, kBack, QRect(QPoint(), lower.size()));
    scAddExcludedWindow(windows.id(1));
    const QPoint covered = QPoint(1450, 400) - kBusyArea.topLeft();
    // One step every 50 ms.
    QElapsedTimer sinceStep;
    sinceStep.start();
    int done = 0;
    const QVector<MediaFrame> frames = record("fresh", busyArea(), 1500, [&] {
        if (sinceStep.elapsed() < 50)
            return;
        sinceStep.restart();
        const QString step = steps[done++ % steps.size()];
        if (step == "hide" || step == "show")
            windows.setMapped(0, step == "show");
        else if (step == "lower" || step == "raise")
            windows.restack(0, step == "raise");
        else
            windows.setColour(0, kBack, QRect(QPoint(), lower.size()));
    });
    // On a starved machine the grabs come fewer, never with a long gap.
    QVERIFY2(coversRecording(frames, 1500), qPrintable(timeline(frames)));
    QStringList showing;
    int own = 0;
    for (int i = 0; i < frames.size(); ++i) {
        const QRgb rgb = frames[i].image.pixel(covered);
        if (near(rgb, kExcluded))
            showing << QString::number(i);
        own += near(rgb, kBack) ? 1 : 0;
    }
    QVERIFY2(showing.isEmpty(), qPrintable("pictures showing the excluded window: " + showing.join(", ") + " " + timeline(frames)));
    QVERIFY(own > 2);
}

void tst_WindowExclusion::listOfFiftyWindows()
{
    TestWindows many;
    QList<TestWindows::Plan> plans;
    for (int i = 0; i < 50; ++i)
        plans.append({QString("Window %1").arg(i), "TestMany", 0x808080, 2000 + (i % 10) * 60, 100 + (i / 10) * 60, 50, 50});
    QVERIFY(many.start(plans));
    QTRY_VERIFY_WITH_TIMEOUT(listed(scGetExcludableWindowList()).contains(many.id(49)), 10000);
    QElapsedTimer timer;
    timer.start();
    const int rounds = 10;
    int count = 0;
    for (int i = 0; i < rounds; ++i)
        count = listed(scGetExcludableWindowList()).size();
    qInfo("window list of %d windows: %.2f ms", count, double(timer.nsecsElapsed()) / 1e6 / rounds);
    QVERIFY(count >= 52);
}

void tst_WindowExclusion::bareDesktopShowsUnderHiddenWindows_data()
{
    QTest::addColumn<bool>("picture");
    QTest::addColumn<bool>("ownPanel");
    QTest::newRow("colour, another program's window") << false << false;
    QTest::newRow("colour, this program's panel") << false << true;
    QTest::newRow("picture, another program's window") << true << false;
    QTest::newRow("picture, this program's panel") << true << true;
    QTest::newRow("colour, the announced picture gone") << false << true;
}

// Where a hidden window lies over no other window, the pictures show the
// desktop as it is: its colour (as xsetroot puts it) or its picture (as
// wallpaper setters put it), nothing else.
void tst_WindowExclusion::bareDesktopShowsUnderHiddenWindows()
{
    QFETCH(bool, picture);
    QFETCH(bool, ownPanel);
    if (picture)
        QVERIFY(m_windows.setWallpaper(kPaperLeft, kPaperRight, kPaperSide));
    else
        QCOMPARE(QProcess::execute("xsetroot", {"-solid", QColor(kDesktop).name()}), 0);
    // A picture announced and gone again leaves the desktop's own colour.
    if (QString(QTest::currentDataTag()).contains("gone"))
        QVERIFY(m_windows.announceGoneWallpaper());
    // This program's panel over nothing but the desktop, as the recording
    // panel lies beside the recorded area; or the left-out window where it
    // lies beyond the lower one.
    const QRect panel(610, 40, 180, 120);
    std::unique_ptr<OwnPanel> own;
    QRect bare;
    if (ownPanel) {
        own = std::make_unique<OwnPanel>(panel);
        scExcludeOwnWindows(1);
        bare = panel;
    } else {
        scAddExcludedWindow(m_windows.id(3));
        const ScRect lower = scGetWindowRect(m_windows.id(2));
        const ScRect top = scGetWindowRect(m_windows.id(3));
        bare = QRect(QPoint(lower.right, top.top), QPoint(top.right - 1, top.bottom - 1));
    }
    const QVector<MediaFrame> frames = record(picture ? "paper" : "colour", screenArea(0, 0, 960, 720));
    QVERIFY(frames.size() > 10);
    for (int i = 3; i < frames.size(); ++i) {
        const QStringList places = notDesktop(frames[i].image, bare.adjusted(8, 8, -8, -8), picture);
        QVERIFY2(places.isEmpty(), qPrintable(QString("picture %1: %2").arg(i).arg(places.join("; "))));
    }
}

QTEST_MAIN(tst_WindowExclusion)
#include "tst_WindowExclusion.moc"
