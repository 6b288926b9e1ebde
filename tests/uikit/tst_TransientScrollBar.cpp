/*
 * Checks overlay scroll bars that stand on top of an item view in place of its own bars. Each test
 * attaches a TransientScrollBar to a view, hands events directly to transientScrollCustom() and
 * inspects the overlay, which it finds through a property on the view. The overlay learns its
 * range from changes in the view's range, so the order of attaching and filling matters. Enter
 * shows a bar that has something to scroll, Leave hides it unless the pointer is still over the
 * view, and Resize moves it only while shown.
 */
#include <QHeaderView>
#include <QListWidget>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QScopedPointer>
#include <QString>
#include <QWidget>

#include "uikit/TransientScrollBar.h"
#include "support/PostedEvents.h"

// Overlay scroll bars of an item view: when they show, where they stand, and
// that they stay in step with the view.
class TestTransientScrollBar : public QObject
{
    Q_OBJECT
private slots:
    void fittingContentShowsNothing();
    void enterShowsAndPlaces_data();
    void enterShowsAndPlaces();
    void leaveHides();
    void leaveWhileHoveredRechecks();
    void filledBeforeAttachKeepsZeroRange();
    void resizeOnlyMovesShownBars();
    void tableModeStartsBelowHeader();
    void overlayAndViewScrollTogether();

private:
    static QListWidget *newList();
    static void addRows(QListWidget *list);
    static QScrollBar *overlay(QWidget *view, const char *name)
    {
        // Gives nullptr when the property is absent or holds another type.
        return view->property(name).value<QScrollBar *>();
    }
    static void send(TransientScrollBar &bars, QEvent::Type type)
    {
        // The handler is called directly, not through the event queue, so its effect can be
        // checked on the next line. The event lives on the stack and ends with this call.
        QEvent event(type);
        bars.transientScrollCustom(&event);
    }
};

QListWidget *TestTransientScrollBar::newList()
{
    // The list has no parent, so the caller owns it; the tests hold it in a QScopedPointer.
    auto *list = new QListWidget;
    list->resize(200, 150);
    list->show();
    return list;
}

// More rows than the list shows, and the view's ranges brought up to date.
void TestTransientScrollBar::addRows(QListWidget *list)
{
    for (int i = 0; i < 100; ++i)
        list->addItem(QString("row %1").arg(i));
    // Item views put off their layout after rows are added. Running the pending events updates the
    // range, which the overlay then takes over.
    QCoreApplication::processEvents();
}

void TestTransientScrollBar::fittingContentShowsNothing()
{
    // Declared before bars, so the view outlives the object attached to it.
    QScopedPointer<QListWidget> list(newList());
    TransientScrollBar bars(list.data(), list.data(), 1);
    list->addItems({"a", "b"});
    QCoreApplication::processEvents();
    send(bars, QEvent::Enter);
    QVERIFY(!overlay(list.data(), "VScrollBar")->isVisible());
    // The view's own bar is switched off on attaching, even if there is nothing to scroll.
    QCOMPARE(list->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

void TestTransientScrollBar::enterShowsAndPlaces_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("gap");
    QTest::newRow("mode 1 leaves 4 px") << 1 << 4;
    QTest::newRow("mode 2 is flush") << 2 << 0;
}

void TestTransientScrollBar::enterShowsAndPlaces()
{
    QFETCH(int, mode);
    QFETCH(int, gap);
    QScopedPointer<QListWidget> list(newList());
    TransientScrollBar bars(list.data(), list.data(), mode);
    addRows(list.data());
    QScrollBar *vertical = overlay(list.data(), "VScrollBar");
    QVERIFY(vertical);
    // Having a range is not enough to show the bar; it waits for Enter.
    QVERIFY(vertical->maximum() >= 1);
    QVERIFY(!vertical->isVisible());
    send(bars, QEvent::Enter);
    QVERIFY(vertical->isVisible());
    // QRect::right() is the last column inside. For the 200 pixel wide list that is 199 in mode 2
    // and 199 - 4 = 195 in mode 1.
    QCOMPARE(vertical->geometry().right(), list->width() - 1 - gap);
    QCOMPARE(vertical->y(), 0);
    QCOMPARE(vertical->height(), list->height());
    // Equal page steps give the overlay's handle the same proportion as that of the view's own
    // bar.
    QCOMPARE(vertical->pageStep(), list->verticalScrollBar()->pageStep());
}

void TestTransientScrollBar::leaveHides()
{
    QScopedPointer<QListWidget> list(newList());
    TransientScrollBar bars(list.data(), list.data(), 1);
    addRows(list.data());
    send(bars, QEvent::Enter);
    send(bars, QEvent::Leave);
    QVERIFY(!overlay(list.data(), "VScrollBar")->isVisible());
}

void TestTransientScrollBar::leaveWhileHoveredRechecks()
{
    QScopedPointer<QListWidget> list(newList());
    TransientScrollBar bars(list.data(), list.data(), 1);
    addRows(list.data());
    QScrollBar *vertical = overlay(list.data(), "VScrollBar");
    send(bars, QEvent::Enter);
    // Set by hand because no real pointer moves in the test; this attribute decides whether Leave
    // hides the bar.
    list->setAttribute(Qt::WA_UnderMouse, true); // the pointer is still over the view
    send(bars, QEvent::Leave);
    QVERIFY(vertical->isVisible());
    // Long enough for several of the 20 ms checks, so the bar must survive repeated checks and not
    // just the first.
    QVERIFY(waitPastTimers(60));
    QVERIFY(vertical->isVisible()); // re-checked every 20 ms, still hovered
    list->setAttribute(Qt::WA_UnderMouse, false);
    // No further Leave is sent: the repeated check has to notice by itself that the pointer has
    // gone.
    QTRY_VERIFY(!vertical->isVisible());
}

void TestTransientScrollBar::filledBeforeAttachKeepsZeroRange()
{
    QScopedPointer<QListWidget> list(newList());
    // Filled before attaching, so the range change has already happened and the overlay misses it.
    addRows(list.data());
    TransientScrollBar bars(list.data(), list.data(), 1);
    QScrollBar *vertical = overlay(list.data(), "VScrollBar");
    QCOMPARE(vertical->maximum(), 0);
    // With a maximum of 0 the bar counts as having nothing to scroll, and Enter does not show it
    // although the list is overfull.
    send(bars, QEvent::Enter);
    QVERIFY(!vertical->isVisible());
    // A single further row changes the view's range again, and that brings the overlay up to date.
    list->addItem("one more");
    QCoreApplication::processEvents();
    QVERIFY(vertical->maximum() >= 1);
    send(bars, QEvent::Enter);
    QVERIFY(vertical->isVisible());
}

void TestTransientScrollBar::resizeOnlyMovesShownBars()
{
    QScopedPointer<QListWidget> list(newList());
    TransientScrollBar bars(list.data(), list.data(), 2);
    addRows(list.data());
    QScrollBar *vertical = overlay(list.data(), "VScrollBar");
    list->resize(260, 150);
    // The bar has not been shown yet, and a resize must not bring it up.
    send(bars, QEvent::Resize);
    QVERIFY(!vertical->isVisible());
    send(bars, QEvent::Enter);
    list->resize(300, 180);
    send(bars, QEvent::Resize);
    QVERIFY(vertical->isVisible());
    // Mode 2 is flush, so in a list 300 wide the last column is 299.
    QCOMPARE(vertical->geometry().right(), 299);
    QCOMPARE(vertical->height(), 180);
}

void TestTransientScrollBar::tableModeStartsBelowHeader()
{
    // Declared before the table, so the view is destroyed first and does not lose its model while
    // in use.
    QStandardItemModel model(100, 3);
    QTableView table;
    table.setModel(&model);
    table.resize(300, 200);
    table.show();
    TransientScrollBar bars(&table, &table, 0);
    // Inserted after attaching, so that the range changes while the overlay is listening.
    model.insertRow(0);
    QCoreApplication::processEvents();
    QEvent enter(QEvent::Enter);
    bars.transientScrollCustom(&enter);
    QScrollBar *vertical = overlay(&table, "VScrollBar");
    QVERIFY(vertical->isVisible());
    QCOMPARE(vertical->y(), table.horizontalHeader()->height());
    // The overlay gives up the header's height at the top and still ends at the bottom edge of the
    // 200 pixel high table.
    QCOMPARE(vertical->height(), 200 - table.horizontalHeader()->height());
    QCOMPARE(vertical->geometry().right(), 299 - 4);
}

void TestTransientScrollBar::overlayAndViewScrollTogether()
{
    QScopedPointer<QListWidget> list(newList());
    TransientScrollBar bars(list.data(), list.data(), 1);
    addRows(list.data());
    QScrollBar *vertical = overlay(list.data(), "VScrollBar");
    // Each side is moved once and the other has to follow. The two-way link comes to rest because
    // a slider sends no change when it is set to the value it already has.
    vertical->setValue(10);
    QCOMPARE(list->verticalScrollBar()->value(), 10);
    list->verticalScrollBar()->setValue(25);
    QCOMPARE(vertical->value(), 25);
}

QTEST_MAIN(TestTransientScrollBar)
#include "tst_TransientScrollBar.moc"
