// The mini bar on a real X server: dragged past the left edge it stops 2 px
// beyond it, slides out once the mouse is elsewhere leaving its half picture,
// and comes back when the mouse rests on the picture; at the bottom edge it
// never slides out; its place and docked state come back after a restart.
#include "Framework/YkSettings.h"
#include "recording/mini/GwFloatWindow.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QWidget>

namespace {
QRect area()
{
    return QGuiApplication::primaryScreen()->availableVirtualGeometry();
}

// A drag with the left button from the bar's middle to a point on screen.
void drag(GwFloatWindow &bar, const QPoint &to)
{
    const QPoint local = bar.rect().center();
    const QPoint from = bar.mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, from, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&bar, &press);
    QMouseEvent move(QEvent::MouseMove, local + to - from, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&bar, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, bar.mapFromGlobal(to), to, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&bar, &release);
}
} // namespace

class tst_GwFloatWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void docksAtTheLeftSlidesOutAndComesBack();
    void neverSlidesOutOfTheBottom();
    void placeAndDockSurviveARestart();
};

void tst_GwFloatWindow::init()
{
    YkSettings::instance()->removeApplicationParam("FloatWindow/Pos");
    YkSettings::instance()->removeApplicationParam("FloatWindow/OutOfScreen");
    QCursor::setPos(area().center());
}

void tst_GwFloatWindow::docksAtTheLeftSlidesOutAndComesBack()
{
    GwFloatWindow bar;
    bar.move(area().center());
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    const int y = area().top() + 200;
    drag(bar, QPoint(area().left() - 300, y) + bar.rect().center());
    QVERIFY(bar.isDocked());
    QCOMPARE(bar.pos().x(), area().left() - 2);

    QTRY_VERIFY(bar.isSlidOut());
    QTRY_COMPARE(bar.pos().x(), area().left() - 2 - bar.width());
    QTRY_VERIFY(bar.halfPicture() && bar.halfPicture()->isVisible());
    QWidget *picture = bar.halfPicture();
    QVERIFY(picture->geometry().intersects(area()));
    QVERIFY(picture->x() < area().left());

    QCursor::setPos(picture->geometry().center().x() + 20, picture->geometry().center().y());
    QTRY_VERIFY(!bar.isSlidOut());
    QTRY_COMPARE(bar.pos().x(), area().left() - 2);
    QTRY_VERIFY(!picture->isVisible());
}

void tst_GwFloatWindow::neverSlidesOutOfTheBottom()
{
    GwFloatWindow bar;
    bar.move(area().center());
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    drag(bar, QPoint(area().center().x(), area().bottom() + 300));
    QVERIFY(bar.isDocked());
    const QPoint docked = bar.pos();
    QCOMPARE(docked.y(), area().y() + area().height() - bar.height() + 12);
    QTRY_VERIFY(!bar.isDocked()); // given up on the first try
    QCOMPARE(bar.pos(), docked);
    QVERIFY(!bar.isSlidOut());
}

void tst_GwFloatWindow::placeAndDockSurviveARestart()
{
    QPoint shown;
    {
        GwFloatWindow bar;
        bar.move(area().center());
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        drag(bar, QPoint(area().left() - 300, area().top() + 250) + bar.rect().center());
        shown = bar.pos();
        QTRY_VERIFY(bar.isSlidOut());
        bar.savePosition();
    }
    QCOMPARE(YkSettings::instance()->applicationParam("FloatWindow/Pos").toPoint(), shown);
    QCOMPARE(YkSettings::instance()->applicationParam("FloatWindow/OutOfScreen").toBool(), true);

    GwFloatWindow again;
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QVERIFY(again.isDocked());
    QTRY_VERIFY(again.isSlidOut());
    QTRY_COMPARE(again.pos(), shown - QPoint(again.width(), 0));
}

QTEST_MAIN(tst_GwFloatWindow)
#include "tst_GwFloatWindow.moc"
