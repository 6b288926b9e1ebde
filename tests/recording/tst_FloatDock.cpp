// The mini bar at the screen edges, without windows: a drag stops 2 px
// beyond the left, right and top edges (12 px beyond the bottom) and docks;
// a docked bar slides out past the edge it touches with the half picture
// left at that edge, never out of the bottom edge nor from the middle.
#include "recording/ui/FloatDock.h"

#include <QTest>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

Q_DECLARE_METATYPE(FloatDock::Edge)

namespace {
// A second display to the right of the first, its work area under a panel.
const QRect kArea(1920, 30, 1280, 994);
const QSize kBar(607, 74);
const QSize kPicture(140, 140);
const QPoint kOffset(20, -30);
} // namespace

class tst_FloatDock : public QObject
{
    Q_OBJECT
private slots:
    void dragClamps_data();
    void dragClamps();
    void slidesOut_data();
    void slidesOut();
};

void tst_FloatDock::dragClamps_data()
{
    QTest::addColumn<QPoint>("wanted");
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<bool>("docked");

    QTest::newRow("inside stays free") << QPoint(2200, 300) << QPoint(2200, 300) << false;
    QTest::newRow("1 px beyond the left is still free") << QPoint(1919, 300) << QPoint(1919, 300) << false;
    QTest::newRow("far past the left stops 2 px beyond") << QPoint(1500, 300) << QPoint(1918, 300) << true;
    QTest::newRow("past the right stops 2 px beyond") << QPoint(3000, 300) << QPoint(3200 - 607 + 2, 300) << true;
    QTest::newRow("past the top stops 2 px beyond") << QPoint(2200, -50) << QPoint(2200, 28) << true;
    QTest::newRow("past the bottom stops 12 px beyond") << QPoint(2200, 2000) << QPoint(2200, 1024 - 74 + 12) << true;
    QTest::newRow("into the top left corner") << QPoint(0, 0) << QPoint(1918, 28) << true;
}

void tst_FloatDock::dragClamps()
{
    QFETCH(QPoint, wanted);
    QFETCH(QPoint, pos);
    QFETCH(bool, docked);
    const FloatDock::Drag d = FloatDock::clampDrag(wanted, kBar, kArea);
    QCOMPARE(d.pos, pos);
    QCOMPARE(d.docked, docked);
}

void tst_FloatDock::slidesOut_data()
{
    QTest::addColumn<QPoint>("shown");
    QTest::addColumn<FloatDock::Edge>("edge");
    QTest::addColumn<QPoint>("hidden");
    QTest::addColumn<QPoint>("picture");

    QTest::newRow("left") << QPoint(1918, 300) << FloatDock::Left << QPoint(1918 - 607, 300)
                          << QPoint(1920 - 35, 300 - 30);
    QTest::newRow("right") << QPoint(2595, 300) << FloatDock::Right << QPoint(2595 + 607, 300)
                           << QPoint(3200 - 105, 300 - 30);
    QTest::newRow("top") << QPoint(2200, 28) << FloatDock::Top << QPoint(2200, 28 - 74) << QPoint(2220, 30 - 35);
    QTest::newRow("bottom stays") << QPoint(2200, 962) << FloatDock::Bottom << QPoint() << QPoint();
    QTest::newRow("middle stays") << QPoint(2200, 300) << FloatDock::None << QPoint() << QPoint();
}

void tst_FloatDock::slidesOut()
{
    QFETCH(QPoint, shown);
    QFETCH(FloatDock::Edge, edge);
    QFETCH(QPoint, hidden);
    QFETCH(QPoint, picture);
    const FloatDock::Slide s = FloatDock::slideOut(shown, kBar, kArea, kPicture, kOffset);
    QCOMPARE(s.edge, edge);
    if (edge == FloatDock::Bottom || edge == FloatDock::None)
        return;
    QCOMPARE(s.hidden, hidden);
    QCOMPARE(s.picture, picture);
}

QTEST_APPLESS_MAIN(tst_FloatDock)
#include "tst_FloatDock.moc"
