// The rules that keep a recording area on its display: at least 64 pixels a
// side, never larger than the display, inside it; sizes centred on the
// display; the other side of a typed size with the ratio locked.
#include "settings/RecordAreaFit.h"

#include <QTest>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

// Lets ScRect travel through QVariant, which addColumn and QFETCH rely on for the request and
// expected columns.
Q_DECLARE_METATYPE(ScRect)

namespace {

// Right and bottom are exclusive, so a whole 1920 x 1080 display is (0,0)-(1920,1080) and the
// width is right minus left.
ScRect area(int left, int top, int right, int bottom)
{
    return ScRect{left, top, right, bottom};
}

// Comparing the areas as text makes a failed row print all four edges of both.
QString text(const ScRect &rc)
{
    return QString("(%1,%2)-(%3,%4)").arg(rc.left).arg(rc.top).arg(rc.right).arg(rc.bottom);
}

} // namespace

class TestRecordAreaFit : public QObject
{
    Q_OBJECT
private slots:
    void fitToDisplay_data();
    void fitToDisplay();
    void centredOn_data();
    void centredOn();
    void lockedSize_data();
    void lockedSize();
    void widenedToMinimum_data();
    void widenedToMinimum();
};

// The two axes are fitted independently: the row wider than the display keeps its top and bottom,
// the higher one keeps its left and right.
void TestRecordAreaFit::fitToDisplay_data()
{
    QTest::addColumn<ScRect>("request");
    QTest::addColumn<ScRect>("expected");
    // A 1920 x 1080 display.
    QTest::newRow("fits") << area(320, 180, 1600, 900) << area(320, 180, 1600, 900);
    QTest::newRow("wider than the display") << area(100, 100, 3100, 600) << area(0, 100, 1920, 600);
    QTest::newRow("higher than the display") << area(10, -50, 400, 1500) << area(10, 0, 400, 1080);
    QTest::newRow("10 x 10 widened from its corner") << area(100, 200, 110, 210) << area(100, 200, 164, 264);
    // Widening comes first, then the move: 1915 + 64 = 1979 is 59 past the right edge, so left
    // becomes 1856; in the same way 1075 becomes 1016.
    QTest::newRow("10 x 10 in the far corner moved back") << area(1915, 1075, 1925, 1085)
                                                         << area(1856, 1016, 1920, 1080);
    QTest::newRow("touching the right and bottom edges stays") << area(920, 80, 1920, 1080)
                                                              << area(920, 80, 1920, 1080);
    QTest::newRow("whole display stays") << area(0, 0, 1920, 1080) << area(0, 0, 1920, 1080);
    // An area that fits is shifted whole, not clipped: 40 right and 10 down, still 640 x 410.
    QTest::newRow("past the left and top edges moved in") << area(-40, -10, 600, 400) << area(0, 0, 640, 410);
    QTest::newRow("past the right edge moved in") << area(1800, 10, 2000, 300) << area(1720, 10, 1920, 300);
    // 1920 wide is not too wide, only 5 pixels off, and a height of 64 already meets the minimum.
    QTest::newRow("exactly the display's width") << area(5, 0, 1925, 64) << area(0, 0, 1920, 64);
}

void TestRecordAreaFit::fitToDisplay()
{
    QFETCH(ScRect, request);
    QFETCH(ScRect, expected);
    QCOMPARE(text(RecordAreaFit::fitToDisplay(request, 1920, 1080)), text(expected));
}

// The expected rectangles give QRect's inclusive corners: left is (1920 - 1280) / 2 = 320 and
// right is 320 + 1280 - 1 = 1599.
void TestRecordAreaFit::centredOn_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("display");
    QTest::addColumn<QRect>("expected");
    const QRect full(0, 0, 1920, 1080);
    QTest::newRow("720p on 1080p") << QSize(1280, 720) << full << QRect(QPoint(320, 180), QPoint(1599, 899));
    QTest::newRow("whole display") << QSize(1920, 1080) << full << QRect(QPoint(0, 0), QPoint(1919, 1079));
    QTest::newRow("640x480 on 1080p") << QSize(640, 480) << full << QRect(QPoint(640, 300), QPoint(1279, 779));
    // Odd remainders round down: (1366 - 853) / 2 = 256.5 gives 256, and (768 - 481) / 2 = 143.5
    // gives 143.
    QTest::newRow("odd sizes") << QSize(853, 481) << QRect(0, 0, 1366, 768)
                               << QRect(QPoint(256, 143), QPoint(1108, 623));
}

void TestRecordAreaFit::centredOn()
{
    QFETCH(QSize, size);
    QFETCH(QRect, display);
    QFETCH(QRect, expected);
    QCOMPARE(RecordAreaFit::centredOn(size.width(), size.height(), display), expected);
}

// The side that was not typed is recomputed and its old value ignored. Fractions are dropped, not
// rounded: 1000 / (16 / 9) = 562.5 gives 562, and 500 x 16 / 9 = 888.9 gives 888.
void TestRecordAreaFit::lockedSize_data()
{
    QTest::addColumn<QSize>("typed");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<bool>("widthTyped");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("width 1000 at 16:9") << QSize(1000, 720) << 16.0 / 9.0 << true << QSize(1000, 562);
    QTest::newRow("height 500 at 16:9") << QSize(1280, 500) << 16.0 / 9.0 << false << QSize(888, 500);
    QTest::newRow("width 100 at 4:3") << QSize(100, 300) << 4.0 / 3.0 << true << QSize(100, 75);
    // A ratio of 0 means unlocked, which also avoids dividing by it.
    QTest::newRow("no ratio keeps both") << QSize(300, 200) << 0.0 << true << QSize(300, 200);
}

void TestRecordAreaFit::lockedSize()
{
    QFETCH(QSize, typed);
    QFETCH(double, ratio);
    QFETCH(bool, widthTyped);
    QFETCH(QSize, expected);
    QCOMPARE(RecordAreaFit::lockedSize(typed.width(), typed.height(), ratio, widthTyped), expected);
}

// The top-left corner stays put and only a side below 64 grows. No display is passed in, so the
// result is not moved.
void TestRecordAreaFit::widenedToMinimum_data()
{
    QTest::addColumn<QRect>("dragged");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("20 wide") << QRect(100, 100, 20, 300) << QRect(100, 100, 64, 300);
    QTest::newRow("30 high") << QRect(100, 100, 300, 30) << QRect(100, 100, 300, 64);
    QTest::newRow("large enough") << QRect(5, 5, 64, 64) << QRect(5, 5, 64, 64);
}

void TestRecordAreaFit::widenedToMinimum()
{
    QFETCH(QRect, dragged);
    QFETCH(QRect, expected);
    QCOMPARE(RecordAreaFit::widenedToMinimum(dragged), expected);
}

// The rules work only on the numbers passed in, so no application object is needed.
QTEST_APPLESS_MAIN(TestRecordAreaFit)
#include "tst_RecordAreaFit.moc"
