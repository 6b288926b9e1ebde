// The image capture's on-screen selection on the test X server (two
// 1920x1080 monitors side by side), driven with the real mouse and keyboard
// through xdotool. What the program sees is what the callback receives, on
// which thread, and what GetSelectInfo answers.

#include "engine/EngineApi.h"
#include "engine/EngineString.h"
#include "support/PointerReaches.h"
#include "support/PostedEvents.h"
#include "support/XdoDrag.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>
#include <QTest>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>

#include <mutex>
#include <thread>

namespace {

// One callback call as it arrived. display keeps -1 and rect stays null for the calls that carry
// neither.
struct Event
{
    QString name;
    int display = -1;
    QRect rect; // left, top, width, height of the engine's rectangle
    std::thread::id thread;
};

// Goes through width and height because a QRect built from two corner points counts the last
// column and row as inside, which would make each side one larger.
QRect toQRect(const ScRect &rc)
{
    return QRect(rc.left, rc.top, rc.width(), rc.height());
}

// Writes down each call in the order it comes. The calls arrive on another thread than the test's,
// so the list is only touched under the mutex and the tests poll copies of it.
class RecordingCallback : public CImageCaptureCallback
{
public:
    QVector<Event> events()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }
    // Must not hold m_mutex itself: events() locks it, and a std::mutex locked twice by one thread
    // deadlocks.
    QStringList names()
    {
        QStringList list;
        for (const Event &e : events())
            list << e.name;
        return list;
    }
    // Forgets only what has arrived so far. Wait for the last event of an action before calling
    // this, or its late events count towards the next check.
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.clear();
    }

    void OnCanvasEvent(ScBool, ScBool) override { add({"CanvasEvent"}); }
    void OnNumberChanged(int) override { add({"NumberChanged"}); }
    void OnShapeSelected(CCanvasShapeObject *) override { add({"ShapeSelected"}); }
    void OnTextEditBegin() override { add({"TextEditBegin"}); }
    void OnTextEditEnd() override { add({"TextEditEnd"}); }
    void OnClose() override { add({"Close"}); }
    void OnBeginResize() override { add({"BeginResize"}); }
    void OnScreenSelChanged(ScRect rect) override { add({"SelChanged", -1, toQRect(rect)}); }
    void OnEndResize() override { add({"EndResize"}); }
    void OnScreenSelComplete(int display, ScRect rect) override
    {
        add({"SelComplete", display, toQRect(rect)});
    }

private:
    void add(Event e)
    {
        // Taken here, in the thread that made the callback; later there is no way to tell.
        e.thread = std::this_thread::get_id();
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.append(e);
    }

    std::mutex m_mutex;
    QVector<Event> m_events;
};

} // namespace

// Each test gets a new selection from init() but shares one recorder. Mouse positions are desktop
// coordinates while the engine's rectangles are display-local, so on the right display x differs
// by 1920.
class TstImageCapture : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void coversTheDesktopAboveOtherWindows();
    void drawnAreaCompletesOnItsDisplayFromAnotherThread();
    void drawingStopsAtTheDisplayEdge();
    void clickWithoutDragSelectsNothing();
    void handleResizeAndMoveReportChanges_data();
    void handleResizeAndMoveReportChanges();
    void enterAndDoubleClickConfirm();
    void escapeClosesTheSelection();
    void setSelectRectMovesTheFrameSilently();
    void savesTheSelectedPicture();
    void releaseEndsWindowAndCallbacks();

private:
    // Looked up anew on each call through the native window id. Needs a live m_capture, so a test
    // that releases it has to keep the id beforehand.
    QWidget *window() const { return QWidget::find(static_cast<WId>(m_capture->GetWindowHandle())); }
    void drawFirstArea();
    ScrollTarget selectInfo(int *code = nullptr);

    // Declared before m_capture and so destroyed after it: the capture was given a pointer to this
    // object.
    RecordingCallback m_callback;
    EngineObjectPtr<CImageCapture> m_capture;
};

void TstImageCapture::init()
{
    m_callback.clear();
    // Parks the pointer on the left display before the capture exists;
    // coversTheDesktopAboveOtherWindows() relies on that for its display index.
    QVERIFY(xdo({"mousemove", "960", "540"}));
    m_capture = scCreateImageCapture(&m_callback);
    QVERIFY(m_capture);
    QVERIFY(window());
    QVERIFY(QTest::qWaitForWindowExposed(window()));
    QVERIFY(pointerReaches(window(), QPoint(960, 540)));
}

void TstImageCapture::cleanup()
{
    m_capture.reset();
}

// Leaves an area of 200x200 at 180,200 on the right display (2100 - 1920 = 180). Waits for
// EndResize, the last event of a drawing, before clearing, so that a test sees just the events of
// its own action.
void TstImageCapture::drawFirstArea()
{
    QVERIFY(drag({2100, 200}, {2300, 400}));
    QTRY_VERIFY(m_callback.names().contains("EndResize"));
    m_callback.clear();
}

ScrollTarget TstImageCapture::selectInfo(int *code)
{
    ScrollTarget target;
    // A value no display here has, so an index left unfilled cannot pass for display 0 or 1.
    target.displayIndex = 99;
    const int result = m_capture->GetSelectInfo(&target);
    if (code)
        *code = result;
    return target;
}

void TstImageCapture::coversTheDesktopAboveOtherWindows()
{
    QCOMPARE(window()->geometry(), QRect(0, 0, 3840, 1080));
    QVERIFY(window()->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(window()->windowFlags() & Qt::FramelessWindowHint);
    int code = -1;
    const ScrollTarget target = selectInfo(&code);
    QCOMPARE(code, int(SelectInfo_Blank));
    QCOMPARE(target.displayIndex, 0u); // the pointer is on the left display
}

void TstImageCapture::drawnAreaCompletesOnItsDisplayFromAnotherThread()
{
    QVERIFY(drag({2100, 200}, {2300, 400}));
    // The whole list is compared, so order and number count too: a newly drawn area reports
    // SelComplete and no SelChanged.
    QTRY_COMPARE(m_callback.names(), QStringList({"BeginResize", "SelComplete", "EndResize"}));
    const QVector<Event> events = m_callback.events();
    QCOMPARE(events.at(1).display, 1);
    QCOMPARE(events.at(1).rect, QRect(180, 200, 200, 200));
    for (const Event &e : events)
        QVERIFY(e.thread != std::this_thread::get_id());

    int code = -1;
    const ScrollTarget target = selectInfo(&code);
    QCOMPARE(code, int(SelectInfo_Ok));
    QCOMPARE(target.displayIndex, 1u);
    QCOMPARE(toQRect(target.rect), QRect(180, 200, 200, 200));
}

void TstImageCapture::drawingStopsAtTheDisplayEdge()
{
    // Pressed on the left display and let go 80 pixels into the right one: the area ends at x
    // 1920, which leaves a width of 1920 - 1800 = 120.
    QVERIFY(drag({1800, 100}, {2000, 200}));
    QTRY_COMPARE(m_callback.names(), QStringList({"BeginResize", "SelComplete", "EndResize"}));
    const Event done = m_callback.events().at(1);
    QCOMPARE(done.display, 0);
    QCOMPARE(done.rect, QRect(1800, 100, 120, 100));
}

void TstImageCapture::clickWithoutDragSelectsNothing()
{
    QVERIFY(xdo({"mousemove", "500", "500", "click", "1"}));
    // A bare click still reports the begin and end pair, but no SelComplete between them.
    QTRY_COMPARE(m_callback.names(), QStringList({"BeginResize", "EndResize"}));
    int code = -1;
    selectInfo(&code);
    QCOMPARE(code, int(SelectInfo_Blank));
}

void TstImageCapture::handleResizeAndMoveReportChanges_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QRect>("expected"); // display-local

    // The first area is 180,200 200x200 on the right display.
    QTest::newRow("bottom-right handle")
        << QPoint(2300, 400) << QPoint(2350, 480) << QRect(180, 200, 250, 280);
    QTest::newRow("left edge") << QPoint(2100, 300) << QPoint(2050, 300) << QRect(130, 200, 250, 200);
    // The bottom-right corner at 2300,400 stays put and the dragged one passes it, so the area now
    // spans 2300 to 2340 and 400 to 440: 40x40 at local 380,400.
    QTest::newRow("top-left across the opposite corner")
        << QPoint(2100, 200) << QPoint(2340, 440) << QRect(380, 400, 40, 40);
    QTest::newRow("move inside") << QPoint(2200, 300) << QPoint(2220, 250) << QRect(200, 150, 200, 200);
    // The area keeps its size and stops where it still fits: 1920 - 200 = 1720 and 1080 - 200 =
    // 880.
    QTest::newRow("move stops at the display edge")
        << QPoint(2200, 300) << QPoint(3900, 1200) << QRect(1720, 880, 200, 200);
}

void TstImageCapture::handleResizeAndMoveReportChanges()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QRect, expected);
    drawFirstArea();
    QVERIFY(drag(from, to));
    // Changing an existing area reports SelChanged where drawing a new one reports SelComplete.
    QTRY_COMPARE(m_callback.names(), QStringList({"BeginResize", "SelChanged", "EndResize"}));
    QCOMPARE(m_callback.events().at(1).rect, expected);
    QCOMPARE(toQRect(selectInfo().rect), expected);
}

void TstImageCapture::enterAndDoubleClickConfirm()
{
    drawFirstArea();
    QVERIFY(xdo({"key", "Return"}));
    QTRY_COMPARE(m_callback.names(), QStringList({"SelComplete"}));
    QCOMPARE(m_callback.events().at(0).rect, QRect(180, 200, 200, 200));
    m_callback.clear();
    // Confirming with Return left the area in place, so it can be confirmed again. The point lies
    // inside it, off the edges and handles.
    QVERIFY(xdo({"mousemove", "2200", "300", "click", "--repeat", "2", "--delay", "80", "1"}));
    // Other events the clicks may bring are let through; what counts is that two clicks confirm
    // once.
    QTRY_VERIFY(m_callback.names().contains("SelComplete"));
    QCOMPARE(m_callback.names().count("SelComplete"), 1);
}

void TstImageCapture::escapeClosesTheSelection()
{
    drawFirstArea();
    QVERIFY(xdo({"key", "Escape"}));
    QTRY_COMPARE(m_callback.names(), QStringList({"Close"}));
    QTRY_VERIFY(!window()->isVisible());
    // The display of the selection is still reported after the close.
    QCOMPARE(selectInfo().displayIndex, 1u);
}

void TstImageCapture::setSelectRectMovesTheFrameSilently()
{
    drawFirstArea();
    // The last two numbers are the right and bottom edges, not a size: 1930 - 10 = 1920 and 1100 -
    // 20 = 1080. The frame is expected back unclipped.
    m_capture->SetSelectRect(10, 20, 1930, 1100); // reaches past the display
    QCOMPARE(toQRect(selectInfo().rect), QRect(10, 20, 1920, 1080));
    // Confirming reports the moved frame, and nothing came before it.
    QVERIFY(xdo({"key", "Return"}));
    QTRY_VERIFY(m_callback.names().contains("SelComplete"));
    QCOMPARE(m_callback.names(), QStringList({"SelComplete"}));
    QCOMPARE(m_callback.events().at(0).rect, QRect(10, 20, 1920, 1080));
}

void TstImageCapture::savesTheSelectedPicture()
{
    drawFirstArea();
    QTemporaryDir dir;
    const QString path = dir.filePath("shot.png");
    const EngineString<kScFilePathLen> file(path);
    QCOMPARE(m_capture->SaveImage(ImageFormat_Png, file.data()), 0);
    QCOMPARE(QImage(path).size(), QSize(200, 200));
    // A format number the engine does not know has to be answered with an error code.
    QVERIFY(m_capture->SaveImage(42, file.data()) != 0);
}

void TstImageCapture::releaseEndsWindowAndCallbacks()
{
    const WId id = static_cast<WId>(m_capture->GetWindowHandle());
    // The button stays down, so the capture is released in the middle of a drawing.
    QVERIFY(xdo({"mousemove", "2100", "200", "mousedown", "1", "mousemove", "2300", "400"}));
    m_capture.reset();
    // The window goes from the screen (it may be kept hidden for the next
    // screenshot).
    const QWidget *pWindow = QWidget::find(id);
    QVERIFY(!pWindow || !pWindow->isVisible());
    // Counted after the release: events of the unfinished drawing may have come before it, but
    // none may follow.
    const int count = m_callback.events().size();
    QVERIFY(xdo({"mouseup", "1"}));
    // A window of the test's own hears the pointer after the release: the
    // release has been handled too.
    QWidget marker;
    // Without tracking, a widget hears pointer moves only while a button is held. The marker's
    // area, 2250 to 2350 by 350 to 450, lies around the pointer at 2300,400.
    marker.setMouseTracking(true);
    marker.setGeometry(2250, 350, 100, 100);
    marker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&marker));
    QVERIFY(pointerReaches(&marker));
    QVERIFY(waitForPostedEvents());
    QCOMPARE(m_callback.events().size(), count);
}

// Widgets need a full QApplication, which the guiless main does not create.
QTEST_MAIN(TstImageCapture)
#include "tst_ImageCapture.moc"
