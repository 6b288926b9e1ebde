/*
 * Drives a stack of two plain coloured pages in a 400 x 200 window and checks positions, signals
 * and pixels around a slide. init builds a new window, stack and pages for each case, with the red
 * page current at index 0, and cleanup deletes them. A case changes the page, looks at the state
 * the call leaves behind, then either polls a page's x in mid-slide or waits for moveFinished.
 */
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QVariantAnimation>
#include <QTest>
#include <QColor>
#include <QObject>
#include <QPalette>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QWidget>

#include "uikit/QAnimationStackedWidget.h"

// The sliding page stack as the home window sees it: which page is where, on
// screen, during and after a page change.
class TestAnimationStack : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void forwardSlidesInFromTheRight();
    void backSlidesInFromTheLeft();
    void sameIndexDoesNothing();
    void addingTwiceKeepsOneEntry();
    void emptyStackHasNoCurrentPage();
    void resizeDuringSlideContinuesFromWherePageIs();

private:
    static bool waitUntilBetween(QWidget *widget, int low, int high);
    static QWidget *page(const QColor &colour);
    static QColor pixel(QWidget *widget, int x, int y);
    // Owns the stack, which in turn is the parent of its pages. The other three pointers only
    // refer into that tree and are set again by init.
    QWidget *m_pWindow = nullptr;
    QAnimationStackedWidget *m_pStack = nullptr;
    QWidget *m_pRed = nullptr;
    QWidget *m_pBlue = nullptr;
};

QWidget *TestAnimationStack::page(const QColor &colour)
{
    auto *widget = new QWidget;
    // A child widget does not paint its own background by default; with this it fills itself with
    // the palette's Window colour, so one pixel tells which page is there.
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    return widget;
}

// Lets the slide run until the page's x lies strictly between low and high.
bool TestAnimationStack::waitUntilBetween(QWidget *widget, int low, int high)
{
    // qWaitFor keeps the event loop running, so the slide goes on while x is polled. It gives
    // false if the range is not met within 2000 ms.
    return QTest::qWaitFor([&] { return widget->x() > low && widget->x() < high; }, 2000);
}

QColor TestAnimationStack::pixel(QWidget *widget, int x, int y)
{
    return widget->grab().toImage().pixelColor(x, y);
}

void TestAnimationStack::init()
{
    m_pWindow = new QWidget;
    m_pStack = new QAnimationStackedWidget(m_pWindow);
    m_pStack->setGeometry(0, 0, 400, 200);
    m_pRed = page(Qt::red);
    m_pBlue = page(Qt::blue);
    QCOMPARE(m_pStack->addWidget(m_pRed), 0);
    QCOMPARE(m_pStack->addWidget(m_pBlue), 1);
    // The pages were added after setGeometry, so a real size change has to follow. Asking for 400
    // x 200 straight away would change nothing, hence the detour over 401.
    m_pStack->resize(401, 200); // pages take the stack's size
    m_pStack->resize(400, 200);
    m_pWindow->resize(400, 200);
    m_pWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pWindow));
}

void TestAnimationStack::cleanup()
{
    // Takes the stack and both pages with it through Qt's parent ownership, so they must not be
    // deleted separately.
    delete m_pWindow;
    m_pWindow = nullptr;
}

void TestAnimationStack::forwardSlidesInFromTheRight()
{
    // The spies must exist before the page change, because moveStart and currentChanged are
    // emitted inside setCurrentIndex and are counted right after it.
    QSignalSpy started(m_pStack, &QAnimationStackedWidget::moveStart);
    QSignalSpy finished(m_pStack, &QAnimationStackedWidget::moveFinished);
    QSignalSpy changed(m_pStack, &QAnimationStackedWidget::currentChanged);
    QElapsedTimer clock;
    clock.start();
    m_pStack->setCurrentIndex(1);
    QCOMPARE(started.count(), 1);
    QCOMPARE(changed.count(), 1);
    QVERIFY(m_pStack->isAnimating());
    QVERIFY(m_pBlue->isVisible());
    QVERIFY(m_pBlue->x() >= 300); // enters at the right edge

    // Halfway: the new page covers the right part of the stack, the old one the left.
    QVERIFY(waitUntilBetween(m_pBlue, 80, 320));
    // The pages move as one strip, a stack width apart: with blue at x = 250, red is at -150 and
    // the seam lies at 250.
    QCOMPARE(m_pRed->x(), m_pBlue->x() - 400);
    const int edge = m_pBlue->x();
    // Samples 10 pixels on either side of the seam, for instance at 240 and 260, with the clamps
    // keeping both inside the 400 pixel wide picture.
    QCOMPARE(pixel(m_pStack, qMax(edge - 10, 0), 100), QColor(Qt::red));
    QCOMPARE(pixel(m_pStack, qMin(edge + 10, 399), 100), QColor(Qt::blue));

    QVERIFY(finished.wait(1000));
    const qint64 elapsed = clock.elapsed();
    // A full slide is set to 250 ms; the lower bound leaves a little room for timer rounding and
    // the upper one for a busy machine.
    QVERIFY2(elapsed >= 230 && elapsed < 1500, qPrintable(QString::number(elapsed)));
    QCOMPARE(m_pBlue->pos(), QPoint(0, 0));
    // The old page is parked one stack width to the left, which is where a later slide back brings
    // it in from.
    QCOMPARE(m_pRed->pos(), QPoint(-400, 0));
    QCOMPARE(pixel(m_pStack, 5, 100), QColor(Qt::blue));
    QCOMPARE(pixel(m_pStack, 395, 100), QColor(Qt::blue));
    QCOMPARE(m_pStack->currentWidget(), m_pBlue);
}

void TestAnimationStack::backSlidesInFromTheLeft()
{
    QSignalSpy finished(m_pStack, &QAnimationStackedWidget::moveFinished);
    m_pStack->setCurrentIndex(1);
    QVERIFY(finished.wait(1000));
    m_pStack->setCurrentWidget(m_pRed);
    QVERIFY(m_pRed->x() <= -300); // enters at the left edge
    QVERIFY(waitUntilBetween(m_pRed, -320, -80));
    QCOMPARE(m_pBlue->x(), m_pRed->x() + 400);
    // wait() needs a new emission, so the signal of the first slide, already recorded by this spy,
    // does not satisfy it.
    QVERIFY(finished.wait(1000));
    QCOMPARE(m_pRed->pos(), QPoint(0, 0));
    QCOMPARE(m_pBlue->pos(), QPoint(400, 0));
    QCOMPARE(pixel(m_pStack, 200, 100), QColor(Qt::red));
}

void TestAnimationStack::sameIndexDoesNothing()
{
    QSignalSpy started(m_pStack, &QAnimationStackedWidget::moveStart);
    QSignalSpy changed(m_pStack, &QAnimationStackedWidget::currentChanged);
    // The first two calls name the page that is already current, by index and by pointer; -1 and 7
    // lie outside the valid 0 and 1.
    m_pStack->setCurrentIndex(0);
    m_pStack->setCurrentWidget(m_pRed);
    m_pStack->setCurrentIndex(-1);
    m_pStack->setCurrentIndex(7);
    QCOMPARE(started.count(), 0);
    QCOMPARE(changed.count(), 0);
    QVERIFY(!m_pStack->isAnimating());
}

void TestAnimationStack::addingTwiceKeepsOneEntry()
{
    // init has already added this page, so the call returns its existing index instead of
    // appending a third entry.
    QCOMPARE(m_pStack->addWidget(m_pBlue), 1);
    QCOMPARE(m_pStack->count(), 2);
    QCOMPARE(m_pBlue->parentWidget(), m_pStack);
}

void TestAnimationStack::emptyStackHasNoCurrentPage()
{
    QAnimationStackedWidget empty;
    QCOMPARE(empty.currentWidget(), static_cast<QWidget *>(nullptr));
}

void TestAnimationStack::resizeDuringSlideContinuesFromWherePageIs()
{
    QSignalSpy started(m_pStack, &QAnimationStackedWidget::moveStart);
    QSignalSpy finished(m_pStack, &QAnimationStackedWidget::moveFinished);
    m_pStack->setCurrentIndex(1);
    QVERIFY(waitUntilBetween(m_pBlue, 80, 320));
    const int before = m_pBlue->x();
    m_pStack->resize(500, 200);
    // The resize restarts the slide, so moveStart comes a second time although the page was
    // changed only once.
    QCOMPARE(started.count(), 2);
    QVERIFY(qAbs(m_pBlue->x() - before) <= 20); // no jump
    QCOMPARE(m_pBlue->size(), QSize(500, 200));
    // The rest of the way takes the rest of the time, in proportion to the distance left.
    QVariantAnimation *slide = m_pStack->findChild<QVariantAnimation *>();
    QVERIFY(slide);
    QCOMPARE(slide->startValue().toInt(), before);
    // With the page at x = 200 in the new width of 500, this gives 250 * 200 / 500 = 100 ms.
    // Multiplying first matters in integer arithmetic, since 200 / 500 would be 0.
    QCOMPARE(slide->duration(), 250 * before / 500);
    QVERIFY(finished.wait(1000));
    QCOMPARE(m_pBlue->pos(), QPoint(0, 0));
}

QTEST_MAIN(TestAnimationStack)
#include "tst_AnimationStack.moc"
