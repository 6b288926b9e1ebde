// The drawing canvas without a window: scripted mouse and keys on an
// 800x600 checkerboard, checked in the pictures it renders and in the
// events it reports on the engine's callback thread.

#include "CallbackThread.h"
#include "DrawingCanvas.h"

#include "engine/EngineColor.h"
#include "engine/EngineString.h"

#include <QDir>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QSvgGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace delmorra;

namespace {

// Both board greys have equal red, green and blue, and some tests depend on it: red minus green is
// 0 on bare board and 210 on kRed, so that difference alone measures how much ink a pixel holds. A
// tinted grey would break those counts.
const QColor kLight(200, 200, 200);
const QColor kDark(90, 90, 90);
const QColor kRed(230, 20, 20);
const QColor kBlue(20, 40, 220);

// The square index is the sum of both coordinates over 20, so neighbours always differ: (0,0)
// gives 0 and is light, (20,0) gives 1 and is dark, (20,20) gives 2 and is light again.
QImage checkerboard()
{
    QImage image(800, 600, QImage::Format_RGB32);
    QPainter painter(&image);
    for (int y = 0; y < 600; y += 20)
        for (int x = 0; x < 800; x += 20)
            painter.fillRect(x, y, 20, 20, ((x + y) / 20) % 2 ? kDark : kLight);
    return image;
}

bool near(const QColor &a, const QColor &b, int tolerance = 40)
{
    // Every channel must be strictly within the tolerance. With the default of 40, neither board
    // grey passes for kRed or kBlue: the dark grey is already 70 away from blue in the red
    // channel.
    return qAbs(a.red() - b.red()) < tolerance && qAbs(a.green() - b.green()) < tolerance
        && qAbs(a.blue() - b.blue()) < tolerance;
}

// Largest minus smallest grey in the 10x10 square at point.
int contrast(const QImage &image, const QPoint &point)
{
    // The limits start reversed so that the first pixel sets both. The window runs from point - 5
    // to point + 4, so the point must lie at least 5 pixels inside the image. Across a border
    // between two squares the plain board gives 200 - 90 = 110.
    int low = 255, high = 0;
    for (int y = point.y() - 5; y < point.y() + 5; ++y) {
        for (int x = point.x() - 5; x < point.x() + 5; ++x) {
            const int grey = qGray(image.pixel(x, y));
            low = std::min(low, grey);
            high = std::max(high, grey);
        }
    }
    return high - low;
}

// Writes down every event, in order, as text.
class CanvasSpy : public CCanvasCallback
{
public:
    void OnCanvasEvent(ScBool undo, ScBool redo) override { add(QString("canvas %1 %2").arg(undo).arg(redo)); }
    void OnNumberChanged(int n) override { add(QString("number %1").arg(n)); }
    void OnShapeSelected(CCanvasShapeObject *shape) override
    {
        // The event and the pointer are stored under one lock, so a reader that has seen
        // "selected" gets the matching object. add() must not be called from here: it takes the
        // same non-recursive mutex and would deadlock.
        QMutexLocker lock(&m_mutex);
        m_events << (shape ? "selected" : "selected none");
        m_pSelected = shape;
    }
    void OnTextEditBegin() override { add("text begin"); }
    void OnTextEditEnd() override { add("text end"); }

    QStringList events() const
    {
        // The list is copied while the lock is held, because the callback thread may append to it
        // while a test compares it.
        QMutexLocker lock(&m_mutex);
        return m_events;
    }
    // The latest event, empty before any.
    QString last() const
    {
        QMutexLocker lock(&m_mutex);
        return m_events.isEmpty() ? QString() : m_events.last();
    }
    CCanvasShapeObject *selected() const
    {
        QMutexLocker lock(&m_mutex);
        return m_pSelected;
    }
    void reset()
    {
        // Only the events are dropped; the selected object stays as it was. After a reset, wait
        // for a new "selected" before reading selected(), or the answer may be the previous
        // object.
        QMutexLocker lock(&m_mutex);
        m_events.clear();
    }

private:
    void add(const QString &event)
    {
        QMutexLocker lock(&m_mutex);
        m_events << event;
    }
    mutable QMutex m_mutex;
    QStringList m_events;
    // Not owned: just the address from the latest selection event, null once an event reports that
    // nothing is selected.
    CCanvasShapeObject *m_pSelected = nullptr;
};

struct Probe
{
    QPoint point;
    bool inked; // the pen's colour, or the board untouched
};
using Probes = QVector<Probe>;

} // namespace

// The metatype lets a test table carry a Probes column. The macro has to stand at global scope, so
// it comes after the unnamed namespace is closed.
Q_DECLARE_METATYPE(Probes)

class tst_DrawingCanvas : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void toolDrawsItsShape_data();
    void toolDrawsItsShape();
    void airbrushSpraysAlongItsPath();
    void handleResizesTheSelectedObject();
    void lineIsAsWideAsThePen_data();
    void lineIsAsWideAsThePen();
    void eraserBringsBackTheBoard_data();
    void eraserBringsBackTheBoard();
    void blurLowersContrastOnlyInItsArea_data();
    void blurLowersContrastOnlyInItsArea();
    void numbersCountOnFromTheStart();
    void typedTextShowsBetweenBeginAndEnd();
    void undoRedoReportEveryChange();
    void clearLeavesNothing();
    void selectReportsTheObjectAndChangesIt();
    void setImageRefusesWhatItCannotShow_data();
    void setImageRefusesWhatItCannotShow();

private:
    void use(int tool, int size, const QColor &color, const QColor &fill = QColor());
    void drag(const QPoint &from, const QPoint &to, int steps = 8);
    void click(const QPoint &at) { drag(at, at, 0); }
    QImage picture() const { return m_pCanvas->render(m_board); }
    QString writeImage(const QString &name, const QSize &size, const char *format);

    QTemporaryDir m_dir;
    QImage m_board = checkerboard();
    std::unique_ptr<CallbackThread> m_pThread;
    std::unique_ptr<CanvasSpy> m_pSpy;
    std::unique_ptr<DrawingCanvas> m_pCanvas;
};

// Runs before every data row, so each row starts with an empty canvas and an empty event list. The
// spy and the thread come first because the canvas is constructed with both.
void tst_DrawingCanvas::init()
{
    m_pSpy = std::make_unique<CanvasSpy>();
    m_pThread = std::make_unique<CallbackThread>();
    m_pCanvas = std::make_unique<DrawingCanvas>(m_pSpy.get(), *m_pThread);
    m_pCanvas->setSize(m_board.size());
}

void tst_DrawingCanvas::cleanup()
{
    // The canvas was given a reference to the thread, so the thread object is destroyed after it.
    // The spy is left alone until the next init() replaces it and so outlives both.
    m_pThread->stop();
    m_pCanvas.reset();
    m_pThread.reset();
}

void tst_DrawingCanvas::use(int tool, int size, const QColor &color, const QColor &fill)
{
    m_pCanvas->SetTool(tool);
    m_pCanvas->SetColor(engineColor(color));
    // Without a fill argument the pen's colour is used for the fill too. A colour with alpha 0 is
    // still valid, so a caller can ask for a transparent fill and have it passed on.
    m_pCanvas->SetFillColor(engineColor(fill.isValid() ? fill : color));
    m_pCanvas->SetPenSize(size);
}

// Sends evenly spaced moves, the last one exactly at the end point. From (100,100) to (300,250) in
// 8 steps, the first move goes to (125,119), as QPoint rounds 18.75. With steps at 0 the loop is
// skipped, nothing is divided by zero, and a press and a release remain: a click.
void tst_DrawingCanvas::drag(const QPoint &from, const QPoint &to, int steps)
{
    m_pCanvas->mousePress(from);
    for (int i = 1; i <= steps; ++i)
        m_pCanvas->mouseMove(from + (to - from) * i / steps);
    m_pCanvas->mouseRelease(to);
}

QString tst_DrawingCanvas::writeImage(const QString &name, const QSize &size, const char *format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(20, 200, 40));
    const QString file = m_dir.filePath(name);
    // A failed save only warns and the path is returned all the same, so a missing image format
    // shows up as a failed row in the test that loads the file.
    if (!image.save(file, format))
        qWarning("could not write %s", qPrintable(file));
    return file;
}

void tst_DrawingCanvas::toolDrawsItsShape_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<Probes>("probes");

    // The probes sit on the middle of each side, in the centre and 10 pixels outside. The centre
    // must stay bare although the fill colour is set to red as well: this tool draws an outline
    // only.
    QTest::newRow("rectangle") << int(CanvasShape_Rectangle) << QPoint(100, 100) << QPoint(300, 250)
                               << Probes{{{100, 175}, true}, {{300, 175}, true}, {{200, 100}, true},
                                      {{200, 250}, true}, {{200, 175}, false}, {{90, 175}, false}};
    // The point (110,110) is inside the bounding box but about 127 pixels from the centre, beyond
    // the radius of 100, so a rectangle drawn by mistake would be caught there.
    QTest::newRow("ellipse") << int(CanvasShape_Ellipse) << QPoint(100, 100) << QPoint(300, 300)
                             << Probes{{{100, 200}, true}, {{300, 200}, true}, {{200, 100}, true},
                                    {{200, 200}, false}, {{110, 110}, false}};
    QTest::newRow("line") << int(CanvasShape_Line) << QPoint(100, 100) << QPoint(300, 300)
                          << Probes{{{200, 200}, true}, {{150, 150}, true}, {{200, 150}, false}};
    QTest::newRow("pencil") << int(CanvasShape_Pencil) << QPoint(100, 300) << QPoint(400, 300)
                            << Probes{{{250, 300}, true}, {{399, 300}, true}, {{250, 310}, false}};
    // The head spreads beside the tip; the shaft is only as wide as the pen.
    QTest::newRow("arrow") << int(CanvasShape_Arrow) << QPoint(100, 300) << QPoint(400, 300)
                           << Probes{{{200, 300}, true}, {{388, 303}, true}, {{388, 296}, true},
                                  {{200, 305}, false}, {{410, 300}, false}};
}

void tst_DrawingCanvas::toolDrawsItsShape()
{
    QFETCH(int, tool);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(Probes, probes);
    use(tool, 5, kRed);
    drag(from, to);
    QVERIFY(m_pCanvas->HasContent());
    const QImage image = picture();
    for (const Probe &probe : probes) {
        const QColor seen = image.pixelColor(probe.point);
        // Ink is compared with a tolerance because of smoothed edges, but an untouched point must
        // equal the board exactly, so even a faint trace of colour fails.
        if (probe.inked)
            QVERIFY2(near(seen, kRed), qPrintable(QString("no ink at %1,%2").arg(probe.point.x()).arg(probe.point.y())));
        else
            QVERIFY2(seen == m_board.pixelColor(probe.point),
                qPrintable(QString("touched at %1,%2").arg(probe.point.x()).arg(probe.point.y())));
    }
}

void tst_DrawingCanvas::airbrushSpraysAlongItsPath()
{
    use(CanvasShape_Airbrush, 16, kRed);
    drag(QPoint(100, 300), QPoint(400, 300));
    const QImage image = picture();
    // Dots spread over the pen's radius along the whole path, none beyond.
    int near300 = 0, far = 0;
    QVector<int> perSegment(3);
    for (int y = 270; y <= 330; ++y) {
        for (int x = 80; x <= 420; ++x) {
            const QColor c = image.pixelColor(x, y);
            // A partly covered dot counts as ink from a difference of 60, which is about two
            // sevenths of full red; fainter traces are ignored.
            if (c.red() - c.green() < 60)
                continue;
            // The allowed band is the pen's 16 pixels plus 2 to spare around the path: 282 to 318
            // down and 82 to 418 across. Ink outside it counts as far and fails the test.
            if (qAbs(y - 300) <= 18 && x >= 82 && x <= 418) {
                ++near300;
                // The guard keeps the index within 0 to 2: x = 399 falls in the last stretch,
                // while x = 400 would give 3, past the end of the vector. Counting by stretch
                // shows that the spray does not gather at one end.
                if (x >= 100 && x < 400)
                    ++perSegment[(x - 100) / 100];
            } else {
                ++far;
            }
        }
    }
    QCOMPARE(far, 0);
    for (int count : perSegment)
        QVERIFY2(count > 60, qPrintable(QString("%1 dots in a stretch").arg(count)));
    // Sprayed, not filled.
    QVERIFY(near300 < 300 * 32 / 2);
}

void tst_DrawingCanvas::handleResizesTheSelectedObject()
{
    use(CanvasShape_Rectangle, 4, kRed);
    drag(QPoint(100, 100), QPoint(200, 200));
    m_pCanvas->SetTool(CanvasShape_Select);
    // The click on the left edge selects the rectangle. The next drag starts on its corner, which
    // works as a handle only for a selected object.
    click(QPoint(100, 150));
    // The bottom-right handle dragged out; the top-left corner stays.
    drag(QPoint(200, 200), QPoint(300, 260));
    QImage image = picture();
    // The rectangle now spans (100,100) to (300,260). Both side edges reach y = 230, below the old
    // bottom at 200, and the old right edge at x = 200 is bare again.
    QVERIFY(near(image.pixelColor(300, 230), kRed));
    QVERIFY(near(image.pixelColor(100, 230), kRed));
    QCOMPARE(image.pixelColor(200, 180), m_board.pixelColor(200, 180));
    // Then the whole object moved by its edge.
    drag(QPoint(100, 150), QPoint(150, 150));
    image = picture();
    // The move shifts the left edge from 100 to 150 and leaves the board clean where it was.
    QVERIFY(near(image.pixelColor(150, 150), kRed));
    QCOMPARE(image.pixelColor(100, 150), m_board.pixelColor(100, 150));
    // Each drag one step back.
    m_pCanvas->Undo();
    m_pCanvas->Undo();
    image = picture();
    // Two undos take back the move and the resize but not the drawing, so the right edge is at x =
    // 200 again and nothing is left at x = 300.
    QVERIFY(near(image.pixelColor(200, 150), kRed));
    QCOMPARE(image.pixelColor(300, 230), m_board.pixelColor(300, 230));
}

void tst_DrawingCanvas::lineIsAsWideAsThePen_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<int>("size");
    for (int size : {1, 3, 5, 9, 16}) {
        QTest::addRow("line %d", size) << int(CanvasShape_Line) << size;
        QTest::addRow("pencil %d", size) << int(CanvasShape_Pencil) << size;
        QTest::addRow("rectangle %d", size) << int(CanvasShape_Rectangle) << size;
    }
}

void tst_DrawingCanvas::lineIsAsWideAsThePen()
{
    QFETCH(int, tool);
    QFETCH(int, size);
    // A horizontal stroke at y = 300 (the rectangle's top edge), pixels
    // counted down the column at x = 330, which lies inside a light square.
    use(tool, size, kRed);
    drag(QPoint(100, 300), tool == CanvasShape_Rectangle ? QPoint(500, 500) : QPoint(500, 300));
    const QImage image = picture();
    int width = 0;
    for (int y = 270; y < 330; ++y) {
        // Red minus green is 0 beside the stroke and 210 on it. A pixel that is half covered gives
        // about 105, just over the limit of 100, and so is counted.
        const QColor c = image.pixelColor(330, y);
        // Half-covered edge pixels count as half.
        if (c.red() - c.green() > 100)
            ++width;
    }
    QVERIFY2(qAbs(width - size) <= 1, qPrintable(QString("width %1 for pen %2").arg(width).arg(size)));
}

void tst_DrawingCanvas::eraserBringsBackTheBoard_data()
{
    QTest::addColumn<int>("tool");
    QTest::newRow("eraser") << int(CanvasShape_Eraser);
    QTest::newRow("eraser box") << int(CanvasShape_EraserBox);
}

void tst_DrawingCanvas::eraserBringsBackTheBoard()
{
    QFETCH(int, tool);
    use(CanvasShape_Pencil, 9, kRed);
    drag(QPoint(100, 300), QPoint(500, 300));
    // The eraser is given blue on purpose: the exact comparison with the board below would show it
    // if the eraser painted. At 24 wide it covers the 9 pixel stroke with room on both sides.
    use(tool, 24, kBlue);
    if (tool == CanvasShape_Eraser)
        drag(QPoint(250, 300), QPoint(350, 300));
    else
        drag(QPoint(250, 280), QPoint(350, 320));
    const QImage image = picture();
    for (int x = 260; x <= 340; x += 10)
        QCOMPARE(image.pixelColor(x, 300), m_board.pixelColor(x, 300));
    QVERIFY(near(image.pixelColor(150, 300), kRed));
    QVERIFY(near(image.pixelColor(450, 300), kRed));
    // One step each, and the stroke comes back when the eraser is undone.
    m_pCanvas->Undo();
    QVERIFY(near(picture().pixelColor(300, 300), kRed));
}

void tst_DrawingCanvas::blurLowersContrastOnlyInItsArea_data()
{
    QTest::addColumn<int>("tool");
    QTest::newRow("blur box") << int(CanvasShape_BlurBox);
    QTest::newRow("blur brush") << int(CanvasShape_Blur);
}

void tst_DrawingCanvas::blurLowersContrastOnlyInItsArea()
{
    QFETCH(int, tool);
    m_pCanvas->setBlurLevel(8);
    use(tool, 40, kRed);
    if (tool == CanvasShape_BlurBox)
        drag(QPoint(200, 200), QPoint(400, 400));
    else
        drag(QPoint(200, 300), QPoint(400, 300));
    const QImage image = picture();
    // All three points lie on a border between squares, so each has a contrast of 110 on the plain
    // board and the blurred one must drop below 55. The second is 50 pixels below the box and the
    // third 80 to the right of it, clear of the brush stroke too.
    const QPoint inside(300, 300), outside(300, 450), beside(480, 300);
    QVERIFY2(contrast(image, inside) < contrast(m_board, inside) / 2,
        qPrintable(QString("contrast %1 of %2").arg(contrast(image, inside)).arg(contrast(m_board, inside))));
    QCOMPARE(contrast(image, outside), contrast(m_board, outside));
    QCOMPARE(contrast(image, beside), contrast(m_board, beside));
    // Nothing of the pen's colour: a blur lays no paint.
    QVERIFY(!near(image.pixelColor(inside), kRed));
}

void tst_DrawingCanvas::numbersCountOnFromTheStart()
{
    use(CanvasShape_Number, 16, Qt::white, kRed);
    // The start number is the one before the first callout: starting from 0, the first click
    // places 1 and reports "number 1".
    m_pCanvas->SetStartNumber(0);
    const QVector<QPoint> places{{100, 100}, {300, 100}, {500, 100}};
    for (const QPoint &place : places)
        click(place);
    QTRY_COMPARE(m_pSpy->events().filter("number"), QStringList({"number 1", "number 2", "number 3"}));

    // Each callout is a red disc with a white number on it.
    const QImage image = picture();
    for (const QPoint &place : places) {
        // 13 pixels to the side is still on the disc but clear of the digit, which is looked for
        // within 8 pixels of the centre.
        QVERIFY(near(image.pixelColor(place + QPoint(13, 0)), kRed));
        int white = 0;
        for (int y = -8; y <= 8; ++y)
            for (int x = -8; x <= 8; ++x)
                white += near(image.pixelColor(place + QPoint(x, y)), Qt::white) ? 1 : 0;
        QVERIFY2(white > 5, qPrintable(QString("%1 white pixels").arg(white)));
    }
    // The numbers as the program reads them back.
    m_pCanvas->SetTool(CanvasShape_Select);
    for (int i = 0; i < places.size(); ++i) {
        // The list is emptied before each click so that the "selected" waited for belongs to this
        // callout and not to the one before. The match is on the whole entry, so "selected none"
        // does not end the wait.
        m_pSpy->reset();
        click(places[i]);
        QTRY_VERIFY(m_pSpy->events().contains("selected"));
        QCOMPARE(m_pSpy->selected()->GetType(), int(CanvasShape_Number));
        QCOMPARE(m_pSpy->selected()->GetNumber(), i + 1);
    }
}

void tst_DrawingCanvas::typedTextShowsBetweenBeginAndEnd()
{
    QColor clear = kBlue;
    // Alpha 0 keeps the colour valid, so use() passes it on instead of falling back to the pen's
    // colour.
    clear.setAlpha(0);
    use(CanvasShape_Text, 40, kBlue, clear);
    click(QPoint(100, 100));
    QTRY_COMPARE(m_pSpy->events(), QStringList({"text begin"}));
    QVERIFY(m_pCanvas->isTyping());
    // For capital letters the character code equals the Qt::Key value ('H' is 0x48 in both), so
    // one value serves as key code and as text. Lower-case letters would not match.
    for (const QChar c : QString("HIH"))
        m_pCanvas->keyPress(c.unicode(), QString(c));
    // Shown while typed, not yet a step.
    QImage image = picture();
    int blue = 0;
    for (int y = 100; y < 160; ++y)
        for (int x = 100; x < 200; ++x)
            blue += near(image.pixelColor(x, y), kBlue) ? 1 : 0;
    QVERIFY2(blue > 100, qPrintable(QString("%1 blue pixels").arg(blue)));
    QVERIFY(!m_pCanvas->HasContent());
    // A colour chosen while typing goes to the text being typed.
    m_pCanvas->SetColor(engineColor(kRed));
    QVERIFY(m_pCanvas->isTyping());
    image = picture();
    int red = 0;
    for (int y = 100; y < 160; ++y)
        for (int x = 100; x < 200; ++x)
            red += near(image.pixelColor(x, y), kRed) ? 1 : 0;
    QVERIFY2(red > 100, qPrintable(QString("%1 red pixels").arg(red)));

    m_pCanvas->FinishEdit();
    // The text becomes a step only here: the end of typing is reported first, then the one change
    // that can be undone. The colour change made while typing adds no event.
    QTRY_COMPARE(m_pSpy->events(), QStringList({"text begin", "text end", "canvas 1 0"}));
    QVERIFY(m_pCanvas->HasContent());
    // A fill of alpha 0 leaves the board between the letters.
    image = picture();
    QCOMPARE(image.pixelColor(101, 101), m_board.pixelColor(101, 101));
    QCOMPARE(image.pixelColor(102, 150), m_board.pixelColor(102, 150));
}

void tst_DrawingCanvas::undoRedoReportEveryChange()
{
    use(CanvasShape_Rectangle, 3, kRed);
    drag(QPoint(100, 100), QPoint(200, 200));
    drag(QPoint(300, 100), QPoint(400, 200));
    m_pCanvas->Undo();
    m_pCanvas->Undo();
    QVERIFY(!m_pCanvas->HasContent());
    m_pCanvas->Redo();
    drag(QPoint(500, 100), QPoint(600, 200));
    // In order: two drawings, two undos, one redo and a third drawing. The second undo leaves
    // nothing to undo ("0 1"), and the third drawing ends with "1 0" because it drops the second
    // rectangle from what can be redone.
    QTRY_COMPARE(m_pSpy->events(),
        QStringList({"canvas 1 0", "canvas 1 0", "canvas 1 1", "canvas 0 1", "canvas 1 1", "canvas 1 0"}));
    // The new drawing cleared what could be redone.
    m_pCanvas->Redo();
    // The last redo had nothing to bring back, so the first and third rectangles show and the
    // second, at x = 300, stays away.
    const QImage image = picture();
    QVERIFY(near(image.pixelColor(100, 150), kRed));
    QCOMPARE(image.pixelColor(300, 150), m_board.pixelColor(300, 150));
    QVERIFY(near(image.pixelColor(500, 150), kRed));
}

void tst_DrawingCanvas::clearLeavesNothing()
{
    use(CanvasShape_Pencil, 5, kRed);
    drag(QPoint(100, 100), QPoint(300, 100));
    QVERIFY(m_pCanvas->HasContent());
    m_pCanvas->Clear();
    QVERIFY(!m_pCanvas->HasContent());
    QCOMPARE(picture(), m_board);
    // "canvas 0 0" means that clearing empties the history as well: it cannot be undone.
    QTRY_COMPARE(m_pSpy->events(), QStringList({"canvas 1 0", "canvas 0 0"}));
}

void tst_DrawingCanvas::selectReportsTheObjectAndChangesIt()
{
    const QColor color(30, 160, 60, 255);
    use(CanvasShape_Rectangle, 7, color);
    drag(QPoint(100, 100), QPoint(300, 250));
    m_pCanvas->SetTool(CanvasShape_Select);

    click(QPoint(500, 500));
    QTRY_COMPARE(m_pSpy->last(), QString("selected none"));
    QVERIFY(!m_pSpy->selected());
    click(QPoint(100, 180));
    QTRY_COMPARE(m_pSpy->last(), QString("selected"));
    CCanvasShapeObject *shape = m_pSpy->selected();
    QVERIFY(shape);
    QCOMPARE(shape->GetType(), int(CanvasShape_Rectangle));
    QCOMPARE(shape->GetSize(), 7);
    ScColor read = 0;
    shape->GetColor(&read);
    QCOMPARE(read, engineColor(color));
    QCOMPARE(shape->GetOpacity(), 100);

    // Opacity halves the alpha of the drawing at the edge.
    const QPoint edge(100, 180);
    QCOMPARE(qAlpha(m_pCanvas->layer()->screenImage().pixel(edge)), 255);
    shape->SetOpacity(50);
    // Half of 255 is 127.5, so 2 either way allows for rounding. The picture is read straight
    // after the call, so the change has to take effect at once and not on the callback thread.
    QVERIFY(qAbs(qAlpha(m_pCanvas->layer()->screenImage().pixel(edge)) - 128) <= 2);

    // A shadow shows at its offset, where nothing was drawn before.
    const QPoint shadowed = edge + QPoint(12, 12);
    // The point (112,192) lies inside the outline, past the 7 pixel edge around x = 100, so it is
    // empty until the shadow of that edge falls on it.
    QCOMPARE(qAlpha(m_pCanvas->layer()->screenImage().pixel(shadowed)), 0);
    ShapeShadow shadow;
    shadow.enabled = 1;
    shadow.color = engineColor(0, 0, 0);
    shadow.offsetX = 12;
    shadow.offsetY = 12;
    shape->SetShadow(&shadow);
    ShapeShadow back;
    shape->GetShadow(&back);
    QCOMPARE(back.offsetX, 12);
    QVERIFY(qAlpha(m_pCanvas->layer()->screenImage().pixel(shadowed)) > 60);
    QVERIFY(qGray(picture().pixel(shadowed)) < qGray(m_board.pixel(shadowed)));

    // Deleting is a step like any other.
    m_pCanvas->DeleteSelectedShape();
    QVERIFY(!m_pCanvas->HasContent());
    QTRY_COMPARE(m_pSpy->last(), QString("selected none"));
    m_pCanvas->Undo();
    QVERIFY(m_pCanvas->HasContent());
    QVERIFY(qAlpha(m_pCanvas->layer()->screenImage().pixel(edge)) > 100);
    // The events are the drawing, the opacity, the shadow, the deletion and the undo. Setting the
    // opacity or the shadow is therefore a step of its own, and the undo brings back the object
    // with both still set.
    QTRY_COMPARE(m_pSpy->events().filter("canvas"),
        QStringList({"canvas 1 0", "canvas 1 0", "canvas 1 0", "canvas 1 0", "canvas 1 1"}));
}

void tst_DrawingCanvas::setImageRefusesWhatItCannotShow_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("loads");

    QTest::newRow("png") << writeImage("a.png", QSize(40, 30), "PNG") << true;
    QTest::newRow("jpeg") << writeImage("a.jpg", QSize(40, 30), "JPEG") << true;
    QTest::newRow("bmp") << writeImage("a.bmp", QSize(40, 30), "BMP") << true;
    QTest::newRow("tiff") << writeImage("a.tiff", QSize(40, 30), "TIFF") << true;
    // This row and the next two fix the longest side at 16384 pixels, for height as well as width.
    QTest::newRow("16384 wide") << writeImage("wide.png", QSize(16384, 1), "PNG") << true;
    QTest::newRow("16385 wide") << writeImage("wider.png", QSize(16385, 1), "PNG") << false;
    QTest::newRow("20000 high") << writeImage("high.png", QSize(1, 20000), "PNG") << false;
    // Past 16 M pixels, though within the sides: refused from its header.
    QImage big(4097, 4096, QImage::Format_Grayscale8);
    big.fill(0);
    const QString bigPath = m_dir.filePath("big.png");
    big.save(bigPath, "PNG");
    QTest::newRow("4097 x 4096") << bigPath << false;

    const QString svg = m_dir.filePath("a.svg");
    QSvgGenerator generator;
    generator.setFileName(svg);
    generator.setSize(QSize(40, 30));
    generator.setViewBox(QRect(0, 0, 40, 30));
    {
        // The painter has its own scope because the generator completes the file when painting
        // ends; the file must be whole before a row loads it.
        QPainter painter(&generator);
        painter.fillRect(0, 0, 40, 30, QColor(20, 200, 40));
    }
    QTest::newRow("svg") << svg << true;

    const QString garbage = m_dir.filePath("garbage.png");
    QFile file(garbage);
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray(5000, 'x'));
    file.close();
    QTest::newRow("garbage") << garbage << false;

    // Reads the file written for the "png" row above, so that row must stay ahead of this one.
    QFile png(m_dir.filePath("a.png"));
    png.open(QIODevice::ReadOnly);
    const QByteArray bytes = png.readAll();
    const QString truncated = m_dir.filePath("truncated.png");
    QFile cut(truncated);
    cut.open(QIODevice::WriteOnly);
    cut.write(bytes.left(bytes.size() / 2));
    cut.close();
    QTest::newRow("truncated") << truncated << false;

    const QString fifo = m_dir.filePath("pipe.png");
    ::mkfifo(QFile::encodeName(fifo).constData(), 0600);
    // Opening a pipe that nobody writes to blocks, and /dev/zero never ends, so these two rows
    // would hang rather than fail if such files were simply opened and read.
    QTest::newRow("pipe") << fifo << false;
    QTest::newRow("device") << QString("/dev/zero") << false;
    QTest::newRow("folder") << m_dir.path() << false;
    QTest::newRow("missing") << m_dir.filePath("none.png") << false;
    QTest::newRow("empty path") << QString() << false;
}

void tst_DrawingCanvas::setImageRefusesWhatItCannotShow()
{
    QFETCH(QString, file);
    QFETCH(bool, loads);
    EngineString<kScFilePathLen> path(file);
    const int result = m_pCanvas->SetImage(path.data());
    QCOMPARE(result == 0, loads);
    // Refused files end here, and so does the 16384 x 1 picture, which is too thin for the checks
    // below.
    if (!loads || file.contains("wide"))
        return;
    // A click places it at its own size, centred; a drag stretches it.
    m_pCanvas->SetTool(CanvasShape_Image);
    click(QPoint(400, 300));
    drag(QPoint(100, 100), QPoint(200, 150));
    const QImage image = picture();
    const QColor green(20, 200, 40);
    QVERIFY(near(image.pixelColor(400, 300), green));
    // Centred on (400,300), the 40 x 30 picture covers 380 to 420 by 285 to 315: this point is 2
    // pixels inside its corner and the next one 10 pixels past its right side.
    QVERIFY(near(image.pixelColor(382, 287), green));
    QCOMPARE(image.pixelColor(430, 300), m_board.pixelColor(430, 300));
    QVERIFY(near(image.pixelColor(150, 125), green));
    // The drag makes the picture 100 x 50 without keeping its proportions: at 4:3 it would be only
    // about 67 wide and could not cover both this corner and the rest of the box.
    QVERIFY(near(image.pixelColor(195, 145), green));
}

QTEST_MAIN(tst_DrawingCanvas)
#include "tst_DrawingCanvas.moc"
