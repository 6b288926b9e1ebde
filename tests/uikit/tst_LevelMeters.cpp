/*
 * Feeds levels into the two meter widgets and reads the result back from grabbed images, paint
 * counts and properties. For VolumeMeasure, litCells turns one column of pixels into a number of
 * lit cells, and PaintCounter shows whether a new level caused a repaint. For VolumeMeasureSlider,
 * the tests count the red columns of its bar and check its margin text, wheel handling and tool
 * tip. The cell positions are fixed pixel offsets that hold only at a zoom of 1.
 */
#include <QTest>
#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QSlider>
#include <QString>
#include <QWheelEvent>
#include <QWidget>

#include "Framework/YkResourceMgr.h"
#include "uikit/VolumeMeasure.h"
#include "uikit/VolumeMeasureSlider.h"

// Level meters read off the screen: which cells are lit, where the bar is.
class TestLevelMeters : public QObject
{
    Q_OBJECT
private slots:
    void cellsLitForLevel_data();
    void cellsLitForLevel();
    void newestLevelOnTheLeft();
    void paintedOnlyWhenCellsChange_data();
    void paintedOnlyWhenCellsChange();
    void sliderBarFollowsLevelAndPosition();
    void sliderMarginText();
    void sliderWheelDisabled();
    void sliderTipFollowsValue();

private:
    // Lit cells of one column, counted from the bottom, at zoom 1 with 2 px gaps.
    static int litCells(const QImage &image, int column);
};

// Samples one pixel from each of the twelve cells in a column and counts the green ones. Anything
// but the two exact meter colours gives -1, which equals no expected count, so a shifted layout
// fails instead of passing as unlit.
int TestLevelMeters::litCells(const QImage &image, int column)
{
    const int x = 2 * column + 2 * column; // Z * 2c + nInterval * c
    int lit = 0;
    for (int k = 0; k < 12; ++k) {
        // Cells and gaps are both 2 px high, so the step is 4 px. In an image 60 px high, k = 0
        // reads row 58, k = 1 row 54 and k = 11 row 14. Rows 56 and 57 are the first gap.
        const int y = image.height() - 2 * (k + 1) - 2 * k;
        if (image.pixelColor(x, y) == QColor(Qt::green))
            ++lit;
        else if (image.pixelColor(x, y) != QColor(Qt::darkGray))
            return -1; // neither lit nor unlit: not a cell
    }
    return lit;
}

void TestLevelMeters::cellsLitForLevel_data()
{
    QTest::addColumn<float>("level");
    QTest::addColumn<int>("lit");
    QTest::newRow("silence") << 0.0f << 0;
    // The lit count is the level times 12 with the fraction dropped: 0.08 gives 0.96 and no cell,
    // 0.09 gives 1.08 and one cell. Levels above 1 stop at 12.
    QTest::newRow("0.08") << 0.08f << 0;
    QTest::newRow("0.09") << 0.09f << 1;
    QTest::newRow("half") << 0.5f << 6;
    QTest::newRow("full") << 1.0f << 12;
    QTest::newRow("over full") << 1.7f << 12;
}

void TestLevelMeters::cellsLitForLevel()
{
    QFETCH(float, level);
    QFETCH(int, lit);
    if (YkResourceMgr::getZoomDPI() != 1.0)
        QSKIP("cell positions below are for a zoom of 100 %");
    VolumeMeasure meter(nullptr);
    meter.setMeasureForeColor(Qt::green);
    meter.setMeasureBackColor(Qt::darkGray);
    meter.resize(20, 60);
    meter.setVolumeMeasure(level);
    const QImage image = meter.grab().toImage();
    QCOMPARE(litCells(image, 0), lit);
    // Only one level has been fed, so the second column must still be dark.
    QCOMPARE(litCells(image, 1), 0);
    // The gap between cells stays unpainted.
    QVERIFY(image.pixelColor(0, 60 - 2 - 1) != QColor(Qt::green));
}

void TestLevelMeters::newestLevelOnTheLeft()
{
    VolumeMeasure meter(nullptr);
    meter.setMeasureForeColor(Qt::green);
    meter.setMeasureBackColor(Qt::darkGray);
    meter.resize(20, 60);
    // Each call pushes the earlier levels one column to the right. The last, 0.9, gives 10.8 and
    // so 10 cells in column 0, followed by 6 for 0.5 and 2 for 0.2.
    meter.setVolumeMeasure(0.2f);
    meter.setVolumeMeasure(0.5f);
    meter.setVolumeMeasure(0.9f);
    const QImage image = meter.grab().toImage();
    QCOMPARE(litCells(image, 0), 10);
    QCOMPARE(litCells(image, 1), 6);
    QCOMPARE(litCells(image, 2), 2);
}

// Counts the paints a widget gets.
class PaintCounter : public QObject
{
public:
    int m_nPaints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_nPaints;
        // Passing the event on lets the meter really paint, so counting does not alter what is
        // shown.
        return false;
    }
};

// The meter is fed ten times a second even when nothing moves: a shown meter
// is painted again only when a column lights another number of cells.
void TestLevelMeters::paintedOnlyWhenCellsChange_data()
{
    QTest::addColumn<float>("steady");
    QTest::addColumn<float>("next");
    QTest::addColumn<bool>("painted");
    QTest::newRow("silence stays silent") << 0.0f << 0.0f << false;
    QTest::newRow("steady tone") << 0.5f << 0.5f << false;
    // 0.5 and 0.52 give 6 and 6.24, both six cells, so nothing visible changes. 0.6 in the next
    // row gives 7.2 and lights a seventh.
    QTest::newRow("moves within a cell") << 0.5f << 0.52f << false;
    QTest::newRow("one cell more") << 0.5f << 0.6f << true;
    QTest::newRow("sound stops") << 0.5f << 0.0f << true;
}

void TestLevelMeters::paintedOnlyWhenCellsChange()
{
    QFETCH(float, steady);
    QFETCH(float, next);
    QFETCH(bool, painted);
    VolumeMeasure meter(nullptr);
    meter.setMeasureForeColor(Qt::green);
    meter.setMeasureBackColor(Qt::darkGray);
    meter.resize(20, 60);
    meter.show();
    QVERIFY(QTest::qWaitForWindowExposed(&meter));
    // Every column holds the steady level, and the screen shows it.
    for (int i = 0; i < 3; ++i)
        meter.setVolumeMeasure(steady);
    // Had the steady level been fed only once, an equal next level would still change the second
    // column as the first moved over, and the steady rows would see a paint.
    PaintCounter counter;
    meter.installEventFilter(&counter);
    // repaint() paints before it returns, which gives a known count of one to compare with and
    // proves that the filter is working.
    meter.repaint();
    QCOMPARE(counter.m_nPaints, 1);
    meter.setVolumeMeasure(next);
    // A paint asked for with update() is only queued, so the events must be delivered before the
    // count is read.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(counter.m_nPaints > 1, painted);
    // The grab paints the meter as well, so it has to come after the count is checked.
    if (painted && YkResourceMgr::getZoomDPI() == 1.0)
        QCOMPARE(litCells(meter.grab().toImage(), 0), int(next * 12));
}

void TestLevelMeters::sliderBarFollowsLevelAndPosition()
{
    VolumeMeasureSlider slider(nullptr);
    slider.setOrientation(Qt::Horizontal);
    // Groove and handle are white and black, so red at mid height can come only from the level
    // bar.
    slider.setStyleSheet("QSlider::groove:horizontal { height: 10px; background: white; }"
                         "QSlider::handle:horizontal { width: 10px; background: black; }");
    slider.setMeasureColor(Qt::red);
    slider.setMeasureMargin("0,0,0,0");
    slider.setXRadius(0);
    slider.setYRadius(0);
    slider.setRange(0, 100);
    slider.resize(200, 20);
    auto redColumns = [&slider]() {
        const QImage image = slider.grab().toImage();
        int count = 0;
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, image.height() / 2) == QColor(Qt::red))
                ++count;
        }
        return count;
    };
    // The bar's length is the level's share of the stretch up to the slider position. On 200 px,
    // position 50 at full level gives about 100 columns, and level 0.5 then halves that to about
    // 50. The limits are loose because the handle takes some of the width.
    slider.setValue(100);
    slider.setVolumeMeasure(1.0f);
    const int full = redColumns();
    QVERIFY2(full > 150, qPrintable(QString::number(full)));
    slider.setValue(50);
    slider.setVolumeMeasure(1.0f);
    const int half = redColumns();
    QVERIFY2(half > 70 && half < 110, qPrintable(QString::number(half)));
    slider.setVolumeMeasure(0.5f);
    const int quarter = redColumns();
    QVERIFY2(quarter > 30 && quarter < 60, qPrintable(QString::number(quarter)));
    slider.setValue(0);
    slider.setVolumeMeasure(1.0f);
    QCOMPARE(redColumns(), 0);
}

void TestLevelMeters::sliderMarginText()
{
    VolumeMeasureSlider slider(nullptr);
    QCOMPARE(slider.measureMargin(), QString("0,-1,-1,0"));
    slider.setMeasureMargin("2,0,2,0");
    QCOMPARE(slider.measureMargin(), QString("2,0,2,0"));
    // Three numbers instead of four are refused as a whole, and the earlier margins stay.
    slider.setMeasureMargin("1,1,1");
    QCOMPARE(slider.measureMargin(), QString("2,0,2,0"));
    // A part that is no number counts as 0 and the rest is still taken. The first margin was 2
    // before, so the 0 cannot be a leftover.
    slider.setMeasureMargin("x,3,4,5");
    QCOMPARE(slider.measureMargin(), QString("0,3,4,5"));
    slider.setMeasureMargin(QString());
    QCOMPARE(slider.measureMargin(), QString("0,3,4,5"));
}

void TestLevelMeters::sliderWheelDisabled()
{
    QWidget parent;
    VolumeMeasureSlider slider(&parent);
    slider.setRange(0, 100);
    // The middle of the range leaves room to move either way, so the wheel cannot seem dead just
    // because the slider is at its end.
    slider.setValue(50);
    slider.setWheelDisabled(true);
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(&slider, &wheel);
    QCOMPARE(slider.value(), 50);
    // The slider must accept the event even though it does nothing with it, since an ignored wheel
    // event would travel on to the parent.
    QVERIFY(wheel.isAccepted());
    slider.setWheelDisabled(false);
    QWheelEvent again(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(&slider, &again);
    QVERIFY(slider.value() != 50);
}

void TestLevelMeters::sliderTipFollowsValue()
{
    VolumeMeasureSlider slider(nullptr);
    slider.setRange(0, 100);
    slider.setValue(30);
    QCOMPARE(slider.toolTip(), QString("30"));
    // The value is already 30, so setting it again signals no change. setValueWithTip must refresh
    // the tip all the same.
    slider.setToolTip("stale");
    slider.setValueWithTip(30);
    QCOMPARE(slider.toolTip(), QString("30"));
}

QTEST_MAIN(TestLevelMeters)
#include "tst_LevelMeters.moc"
