// The recording area's box, the area selection and the magnifier on the
// test X server (two 1920x1080 monitors side by side), driven with the real
// mouse and keyboard through xdotool: what the program receives, on which
// thread, and what a recording of the box's area holds.

#include "RecordingFixture.h"
#include "support/XdoDrag.h"

#include "MediaProbe.h"
#include "TestWindows.h"
#include "os/WindowSystem.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <mutex>
#include <thread>

using namespace recording;

namespace {

const QRgb kContent = 0x2a8a3a; // the window under the box's area

struct Report
{
    QString name;
    QRect rect;
    std::thread::id thread;
};

// Right and bottom of an ScRect lie outside it, so {400, 300, 1040, 660} becomes 640 x 360 at
// (400, 300). The size is passed on because QRect's own right() would be 1039.
QRect toQRect(const ScRect &rc)
{
    return QRect(rc.left, rc.top, rc.width(), rc.height());
}

// Keeps the box's callbacks in the order they arrive. They come from a thread other than the
// test's, which draggingTheBox() requires, so the list is touched under the lock and readers work
// on a copy.
class CropSpy : public CScreenCropCallback
{
public:
    void OnCropDragBegin() override { add({"Begin"}); }
    void OnCropDragEnd() override { add({"End"}); }
    void OnCropChanged(const ScRect *rect) override { add({"Changed", rect ? toQRect(*rect) : QRect()}); }
    QVector<Report> reports()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_reports;
    }
    // Repeats are dropped and the first of each name is kept: Begin, Changed, Changed, End gives
    // Begin, Changed, End, however many steps a drag reports.
    QStringList names()
    {
        QStringList list;
        for (const Report &r : reports())
            list << r.name;
        list.removeDuplicates();
        return list;
    }
    QRect lastRect()
    {
        QRect rc;
        for (const Report &r : reports()) {
            if (r.name == "Changed")
                rc = r.rect;
        }
        return rc;
    }

private:
    void add(Report r)
    {
        // Must be read here, on the calling thread, for the tests to learn where the callback ran.
        r.thread = std::this_thread::get_id();
        std::lock_guard<std::mutex> lock(m_mutex);
        m_reports.append(r);
    }
    std::mutex m_mutex;
    QVector<Report> m_reports;
};

// The choice is stored under the same lock as its event, so once events() has shown Selected, a
// test can read rcChosen and bOtherThread without locking. The spy has to be made on the test's
// thread, whose id it keeps for comparison.
class SelectionSpy : public CScreenSelectionCallback
{
public:
    void OnScreenSelected(int display, const ScRect *rect) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        lstEvents << QString("Selected %1").arg(display);
        rcChosen = rect ? toQRect(*rect) : QRect();
        bOtherThread = std::this_thread::get_id() != guiThread;
    }
    void OnSelectionEnd() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        lstEvents << "End";
    }
    QStringList events()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return lstEvents;
    }
    std::thread::id guiThread = std::this_thread::get_id();
    QStringList lstEvents;
    QRect rcChosen;
    bool bOtherThread = false;

private:
    std::mutex m_mutex;
};

// A plain window of one colour.
class Filler : public QWidget
{
public:
    Filler(const QRect &geometry, QRgb color)
        : m_color(color)
    {
        setWindowFlags(Qt::FramelessWindowHint);
        setGeometry(geometry);
        show();
        if (!QTest::qWaitForWindowExposed(this))
            qWarning("the window was not shown");
    }

    int nPresses = 0;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), QColor(m_color)); }
    void mousePressEvent(QMouseEvent *) override { ++nPresses; }

private:
    QRgb m_color;
};

// Finds an engine window by its object name, which works because the engine's widgets live in this
// process. The pointer stays the engine's: after the object is released it must not be used, and a
// new search gives null.
QWidget *topLevel(const char *pszName)
{
    for (QWidget *pWidget : QApplication::topLevelWidgets()) {
        if (pWidget->objectName() == QLatin1String(pszName))
            return pWidget;
    }
    return nullptr;
}

// The margin of 39 per channel absorbs what lossy video does to a colour. kContent has red 42 and
// so matches 3 to 81. Blue alone tells it from the ring's colour, 58 against 255.
bool near(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) < 40 && qAbs(qGreen(a) - qGreen(b)) < 40 && qAbs(qBlue(a) - qBlue(b)) < 40;
}

// The box's ring colour.
bool isRing(QRgb c)
{
    return near(c, 0x1e90ff);
}

} // namespace

class tst_AreaPickers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void boxFramesTheAreaAndLeavesItClickable();
    void programWindowsStandAboveTheBox_data();
    void programWindowsStandAboveTheBox();
    void draggingTheBox_data();
    void draggingTheBox();
    void setRectShowAndBadAreas();
    void recordingOfTheBoxArea();
    void selectionDrawnOnTheCaptureDisplay();
    void selectionClickPicksAWindow();
    void selectionEscapeEndsWithoutChoice();
    void magnifierFollowsThePointer_data();
    void magnifierFollowsThePointer();

private:
    EngineObjectPtr<CScreenCropBox> makeBox(const ScRect &area, ScWindow owner = 0);

    QTemporaryDir m_dir;
    std::unique_ptr<CropSpy> m_pCrop;
};

void tst_AreaPickers::initTestCase()
{
    QVERIFY(m_dir.isValid());
    char16_t empty[kScFilePathLen] = {};
    QCOMPARE(scInit(empty, empty, nullptr, u"", 0, kScInterfaceVersion), 0);
}

void tst_AreaPickers::cleanupTestCase()
{
    scUninit();
}

void tst_AreaPickers::init()
{
    scSetCaptureDisplay(0);
    QVERIFY(xdo({"mousemove", "960", "1000"}));
    m_pCrop = std::make_unique<CropSpy>();
}

void tst_AreaPickers::cleanup()
{
    scCancelScreenSelection();
    m_pCrop.reset();
}

EngineObjectPtr<CScreenCropBox> tst_AreaPickers::makeBox(const ScRect &area, ScWindow owner)
{
    EngineObjectPtr<CScreenCropBox> box = scCreateScreenCropBox(m_pCrop.get(), area, owner, 0);
    if (box && topLevel("DelmorraCropBox"))
        QTest::qWaitForWindowExposed(topLevel("DelmorraCropBox"));
    return box;
}

// The right display starts at x 1920, so left 400 becomes 2320 on the desktop. The window is 8
// pixels larger on each side: 656 x 376 at (2312, 292).
void tst_AreaPickers::boxFramesTheAreaAndLeavesItClickable()
{
    // On the right display: the area is in that display's coordinates.
    scSetCaptureDisplay(1);
    EngineObjectPtr<CScreenCropBox> box = makeBox({400, 300, 1040, 660});
    QVERIFY(box);
    QWidget *pWindow = topLevel("DelmorraCropBox");
    QVERIFY(pWindow && pWindow->isVisible());
    QCOMPARE(pWindow->geometry(), QRect(2320, 300, 640, 360).adjusted(-8, -8, 8, 8));
    // The inside is no part of the window: a click there reaches the
    // window below.
    const QRegion shape = pWindow->mask();
    // Mask points are in window coordinates, where the area starts at (8, 8): the first is the
    // middle of the 640 x 360 area, the second lies in the frame left of it.
    QVERIFY(!shape.contains(QPoint(8 + 320, 8 + 180)));
    QVERIFY(shape.contains(QPoint(6, 100)));
    Filler below(QRect(2400, 400, 200, 100), kContent);
    below.raise();
    // The box goes back on top, so the click can reach the filler only through the hole in the
    // box's shape.
    pWindow->raise();
    QVERIFY(xdo({"mousemove", "2500", "450", "click", "1"}));
    QTRY_VERIFY(below.nPresses > 0);
    QVERIFY(m_pCrop->reports().isEmpty());
}

void tst_AreaPickers::programWindowsStandAboveTheBox_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("shownFirst");
    QTest::addColumn<bool>("owner");
    QTest::newRow("dialog opened over the box") << int(Qt::Dialog) << false << false;
    QTest::newRow("dialog open before the box") << int(Qt::Dialog) << true << false;
    QTest::newRow("pinned picture")
        << int(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) << false << false;
    // The box is given its owner's window id on creation, so this row has to show the window
    // first.
    QTest::newRow("the box's owner stays under it") << int(Qt::Window) << true << true;
}

// The program's dialogs and pinned pictures stand over the box's ring: it
// is not drawn over them and a click where it crosses them is theirs; only
// the window that owns the box (the home window) stays under it.
void tst_AreaPickers::programWindowsStandAboveTheBox()
{
    QFETCH(int, flags);
    QFETCH(bool, shownFirst);
    QFETCH(bool, owner);
    const QRgb kDialog = 0xc0c020;
    // Across the left side of the ring (x 396..399).
    const QRect rcDialog(300, 400, 200, 100);
    std::unique_ptr<Filler> pDialog;
    const auto showDialog = [&] {
        pDialog = std::make_unique<Filler>(rcDialog, kDialog);
        // The constructor has already shown the window; new flags hide it, so geometry and show()
        // have to be repeated.
        pDialog->setWindowFlags(Qt::WindowFlags(flags) | Qt::FramelessWindowHint);
        pDialog->setGeometry(rcDialog);
        pDialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(pDialog.get()));
        QTRY_COMPARE(pDialog->frameGeometry(), rcDialog);
    };
    if (shownFirst)
        showDialog();
    EngineObjectPtr<CScreenCropBox> box = makeBox({400, 300, 1040, 660}, owner ? ScWindow(pDialog->winId()) : 0);
    QVERIFY(box);
    if (!shownFirst)
        showDialog();
    const QPoint onRing(397, 450);
    // Reads one pixel from the screen itself, as a grab of either window would not tell which one
    // is on top.
    const auto ringShown = [&] {
        const QImage grab = QApplication::primaryScreen()->grabWindow(0, onRing.x(), onRing.y(), 1, 1).toImage();
        return isRing(grab.pixel(0, 0));
    };
    QTRY_COMPARE(ringShown(), owner);
    QVERIFY(xdoClick(onRing));
    // A press on the ring starts a drag, so the box reports Begin; under a dialog the box must
    // hear nothing of it.
    if (owner) {
        QTRY_VERIFY(m_pCrop->names().contains("Begin"));
        QCOMPARE(pDialog->nPresses, 0);
    } else {
        QTRY_COMPARE(pDialog->nPresses, 1);
        QVERIFY(m_pCrop->reports().isEmpty());
    }
    // Closed, the dialog leaves the ring to be seen there again.
    pDialog.reset();
    QTRY_VERIFY(ringShown());
}

// The ring is grabbed just outside the area, at y 296 above it or 662 below, and the handle at
// (1043, 663) just past the corner. Moving adds the offset to the position: 400 + 100 and 300 +
// 50.
void tst_AreaPickers::draggingTheBox_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("by");
    QTest::addColumn<bool>("ratio");
    QTest::addColumn<QRect>("expected");
    // The box frames (400,300) 640 x 360 on the left display.
    QTest::newRow("ring moves") << QPoint(600, 296) << QPoint(100, 50) << false << QRect(500, 350, 640, 360);
    // Resizing keeps the top left corner: 640 + 160 by 360 + 40.
    QTest::newRow("bottom-right handle resizes")
        << QPoint(1043, 663) << QPoint(160, 40) << false << QRect(400, 300, 800, 400);
    // The pointer alone would give 800 x 560; the width decides and the height follows, 800 * 360
    // / 640 = 450.
    QTest::newRow("handle keeps the ratio")
        << QPoint(1043, 663) << QPoint(160, 200) << true << QRect(400, 300, 800, 450);
    // Plain addition would give (-150, -350); the box stops at 0 in both directions and keeps its
    // size.
    QTest::newRow("moved past the edge stops at it")
        << QPoint(600, 662) << QPoint(-550, -650) << false << QRect(0, 0, 640, 360);
}

void tst_AreaPickers::draggingTheBox()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, by);
    QFETCH(bool, ratio);
    QFETCH(QRect, expected);
    EngineObjectPtr<CScreenCropBox> box = makeBox({400, 300, 1040, 660});
    QVERIFY(box);
    if (ratio)
        box->SetAspectRatio(ScSize{640, 360});
    QVERIFY(drag(from, from + by));
    // Reports arrive from another thread, so End is awaited before the list is compared.
    QTRY_VERIFY(m_pCrop->names().contains("End"));
    QCOMPARE(m_pCrop->names(), QStringList({"Begin", "Changed", "End"}));
    QCOMPARE(m_pCrop->lastRect(), expected);
    for (const Report &r : m_pCrop->reports())
        QVERIFY(r.thread != std::this_thread::get_id());
    QCOMPARE(topLevel("DelmorraCropBox")->geometry(), expected.adjusted(-8, -8, 8, 8));
}

void tst_AreaPickers::setRectShowAndBadAreas()
{
    QVERIFY(!scCreateScreenCropBox(m_pCrop.get(), {400, 300, 400, 660}, 0, 0));
    EngineObjectPtr<CScreenCropBox> box = makeBox({400, 300, 1040, 660});
    QVERIFY(box);
    QCOMPARE(box->SetRect(10, 20, 330, 260), 0);
    QWidget *pWindow = topLevel("DelmorraCropBox");
    QCOMPARE(pWindow->geometry(), QRect(2, 12, 336, 256));
    // Right 5 lies before left 10: the call must report an error and leave the window where the
    // last good area put it.
    QVERIFY(box->SetRect(10, 20, 5, 260) != 0);
    QCOMPARE(pWindow->geometry(), QRect(2, 12, 336, 256));
    box->Show(false);
    QVERIFY(!pWindow->isVisible());
    box->Show(true);
    QVERIFY(pWindow->isVisible());
    // Moved by the program, the box reports nothing back.
    QVERIFY(m_pCrop->reports().isEmpty());
    box.reset();
    QVERIFY(!topLevel("DelmorraCropBox"));
}

// Records the box's area first and then the whole display. The filler reaches past the ring on all
// sides, so its colour is what the recording must hold wherever the ring stands on the screen.
void tst_AreaPickers::recordingOfTheBoxArea()
{
    // The content stands for the box's owner: the box stays over it.
    Filler content(QRect(300, 200, 900, 600), kContent);
    EngineObjectPtr<CScreenCropBox> box = makeBox({400, 300, 1040, 660}, ScWindow(content.winId()));
    QVERIFY(box);
    QWidget *pBox = topLevel("DelmorraCropBox");
    pBox->raise();
    RecorderSpy spy;
    for (const bool bWhole : {false, true}) {
        const QString file = m_dir.filePath(bWhole ? "display.mp4" : "area.mp4");
        const VideoOption video = bWhole ? screenArea(0, 0, 1920, 1080) : screenArea(400, 300, 1040, 660);
        MouseOption mouse = {};
        // Cleared for each pass, or the first recorder's quit would end the second wait at once.
        spy.nQuit = 0;
        EngineObjectPtr<CVideoRecorder> recorder = scCreateVideoRecorder(
            &spy, 0, MediaFormat_Mp4, path(file).get(), video, sound(false, false), mouse, 0, false);
        QVERIFY(recorder);
        QCOMPARE(startRecording(recorder), 0);
        // About 24 pictures at 30 fps, so asking for more than 5 leaves room for a slow machine.
        runFor(800);
        recorder->Stop();
        QVERIFY(waitUntil([&spy] { return spy.nQuit > 0; }, 20000));
        recorder.reset();
        const QVector<MediaFrame> frames = MediaProbe::videoFrames(file);
        QVERIFY(frames.size() > 5);
        for (const MediaFrame &frame : frames) {
            const QImage &image = frame.image;
            if (!bWhole) {
                // Exactly the area, its content and nothing of the frame.
                QCOMPARE(image.size(), QSize(640, 360));
                for (const QPoint &pt : {QPoint(0, 0), QPoint(639, 0), QPoint(0, 359), QPoint(639, 359)})
                    QVERIFY2(
                        near(image.pixel(pt), kContent), qPrintable(QString::number(image.pixel(pt), 16)));
                continue;
            }
            // The whole display: where the box's ring is on the screen, the
            // recording shows what lies under it.
            for (const QPoint &pt : {QPoint(396, 500), QPoint(700, 296), QPoint(1043, 500), QPoint(700, 663)})
                QVERIFY2(!isRing(image.pixel(pt)) && near(image.pixel(pt), kContent),
                    qPrintable(QString::number(image.pixel(pt), 16)));
        }
    }
    // The ring is on the screen all the while.
    const QImage screen = QApplication::primaryScreen()->grabWindow(0, 390, 490, 20, 20).toImage();
    // The grab starts at (390, 490), so row 10 is y 500 and the ring's x 396..399 falls in columns
    // 6 to 9.
    bool bRingShown = false;
    for (int x = 0; x < screen.width(); ++x)
        bRingShown = bRingShown || isRing(screen.pixel(x, 10));
    QVERIFY(bRingShown);
}

void tst_AreaPickers::selectionDrawnOnTheCaptureDisplay()
{
    SelectionSpy spy;
    scSetCaptureDisplay(1);
    scStartScreenSelection(&spy);
    QWidget *pWindow = topLevel("DelmorraSelection");
    QVERIFY(pWindow);
    QVERIFY(QTest::qWaitForWindowExposed(pWindow));
    // Dragged in desktop coordinates but reported in those of display 1: 2100 - 1920 is 180, and
    // 400 x 300 is the distance dragged.
    QVERIFY(drag({2100, 200}, {2500, 500}));
    QTRY_COMPARE(spy.events(), QStringList({"Selected 1"}));
    QCOMPARE(spy.rcChosen, QRect(180, 200, 400, 300));
    QVERIFY(spy.bOtherThread);
    scCancelScreenSelection();
    QVERIFY(!topLevel("DelmorraSelection"));
}

// The chosen rectangle may be larger than the 300 x 200 asked for, or slightly shifted, since the
// window manager frames and places the window; the check therefore asks that it hold the window
// less 10 pixels on each side.
void tst_AreaPickers::selectionClickPicksAWindow()
{
    // A window of another program: the program's own are never offered.
    TestWindows windows;
    QVERIFY(windows.start({{"Picked window", "TestPicked", kContent, 500, 250, 300, 200}}));
    // Another process opens the window in its own time, so the click has to wait until the window
    // manager lists it.
    QTRY_VERIFY_WITH_TIMEOUT(WindowSystem::instance()->clientList().contains(WId(windows.id(0))), 5000);
    SelectionSpy spy;
    scStartScreenSelection(&spy);
    QWidget *pWindow = topLevel("DelmorraSelection");
    QVERIFY(pWindow && QTest::qWaitForWindowExposed(pWindow));
    QVERIFY(xdo({"mousemove", "600", "300", "click", "1"}));
    QTRY_COMPARE(spy.events(), QStringList({"Selected 0"}));
    // The window's frame, as the window manager placed it.
    QVERIFY2(spy.rcChosen.contains(QRect(510, 260, 280, 180)),
        qPrintable(QString("%1,%2 %3x%4")
                       .arg(spy.rcChosen.x())
                       .arg(spy.rcChosen.y())
                       .arg(spy.rcChosen.width())
                       .arg(spy.rcChosen.height())));
}

void tst_AreaPickers::selectionEscapeEndsWithoutChoice()
{
    SelectionSpy spy;
    scStartScreenSelection(&spy);
    QWidget *pWindow = topLevel("DelmorraSelection");
    QVERIFY(pWindow && QTest::qWaitForWindowExposed(pWindow));
    // Keys go to the active window, so without this wait Escape could end up elsewhere.
    QTRY_VERIFY(pWindow->isActiveWindow());
    QVERIFY(xdo({"key", "Escape"}));
    QTRY_COMPARE(spy.events(), QStringList({"End"}));
}

// Size 0 is expected as a square of 240 pixels, size 2 as one of 120. Shape 0 is the circle, cut
// out with a mask; shape 1 has none.
void tst_AreaPickers::magnifierFollowsThePointer_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("shape");
    QTest::addColumn<int>("side");
    QTest::newRow("large circle") << 0 << 0 << 240;
    QTest::newRow("small rectangle") << 2 << 1 << 120;
}

void tst_AreaPickers::magnifierFollowsThePointer()
{
    QFETCH(int, size);
    QFETCH(int, shape);
    QFETCH(int, side);
    Filler content(QRect(600, 300, 400, 300), kContent);
    QVERIFY(xdo({"mousemove", "700", "400"}));
    EngineObjectPtr<CMagnifier> magnifier = scCreateMagnifier(2, size, 1, 0xffff0000u, shape, 0);
    QVERIFY(magnifier);
    QWidget *pWindow = nullptr;
    // The window may come after the creator returns, so the search is repeated inside the check
    // and pWindow holds the last result.
    QTRY_VERIFY((pWindow = topLevel("DelmorraMagnifier")) && pWindow->isVisible());
    QCOMPARE(pWindow->size(), QSize(side, side));
    // Beside the pointer, clear of the enlarged part around it.
    QTRY_VERIFY(pWindow->geometry().left() > 700 + side / 4);
    QCOMPARE(pWindow->mask().isEmpty(), shape != 0);
    // It shows the content under the pointer, enlarged.
    QTRY_VERIFY(near(pWindow->grab().toImage().pixel(side / 2 + 10, side / 2 + 10), kContent));
    // 20 pixels are left to the right of the pointer, too few for either size, so the window has
    // to change sides.
    QVERIFY(xdo({"mousemove", "1900", "1060"}));
    // Near the display's corner it goes to the other side.
    QTRY_VERIFY(pWindow->geometry().right() < 1900);
    magnifier.reset();
    QVERIFY(!topLevel("DelmorraMagnifier"));
}

// Gives the tests a QApplication, which widgets need. The moc output is included after the class
// because Q_OBJECT is used in a source file.
QTEST_MAIN(tst_AreaPickers)
#include "tst_AreaPickers.moc"
