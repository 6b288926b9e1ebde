/*
 * Exercises the combo through data calls alone and through mouse events on its open list. The data
 * tests add rows, name one with setRemovedRow and delete it with removeItem, then compare texts,
 * data list and current row. The mouse tests share openPopup, which yields the list's view, and
 * two of them use the picture file written by initTestCase. Timing matters there: a press on the
 * picture starts a delayed removal, and a close request that arrives first is expected to cancel
 * it.
 */
#include <QAbstractItemView>
#include <QTest>
#include <QCoreApplication>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <QWidget>

#include "uikit/CustomCombox.h"
#include "uikit/PrivateListWidget.h"
#include "uikit/PrivateListWidgetDelegate.h"
#include "support/PostedEvents.h"

// The attachment list of the feedback form: rows with a remove picture.
class TestCustomCombox : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void hiddenUntilFirstEntry();
    void removingOnlyEntryHidesCombo();
    void removalKeepsDataParallel();
    void removingLastRowLeavesNoCurrentRow();
    void pressOnPictureRemovesRowAndKeepsPopupOpen();
    void quickReleaseRemovesNothing();
    void withoutPictureClicksSelect();

private:
    static QAbstractItemView *openPopup(QWidget &window, CustomCombox &combo);

    // Path inside m_dir, filled once by initTestCase. The file lasts as long as m_dir, which
    // deletes its directory when destroyed.
    QString m_strPicture;
    QTemporaryDir m_dir;
};

void TestCustomCombox::initTestCase()
{
    QImage picture(32, 32, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    m_strPicture = m_dir.filePath("remove.png");
    QVERIFY(picture.save(m_strPicture));
}

// Shows the combo in its window and opens its list: the list's view, or null
// when either does not come up.
QAbstractItemView *TestCustomCombox::openPopup(QWidget &window, CustomCombox &combo)
{
    combo.resize(300, 30);
    window.resize(320, 300);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return nullptr;
    combo.grab(); // the first paint learns where the edit field starts
    combo.showPopup();
    QAbstractItemView *view = combo.view();
    // The list opens in a window of its own, so two things are waited for: the view becoming
    // visible, then that window being exposed. Mouse events sent earlier could meet rows that are
    // not laid out yet.
    if (!QTest::qWaitFor([view] { return view->isVisible(); }) || !QTest::qWaitForWindowExposed(view->window()))
        return nullptr;
    QCoreApplication::processEvents();
    return view;
}

void TestCustomCombox::hiddenUntilFirstEntry()
{
    QWidget window;
    CustomCombox combo(&window);
    window.show();
    // Showing a parent also shows its children unless they were hidden explicitly, so this fails
    // if the empty combo has not hidden itself.
    QVERIFY(!combo.isVisible());
    combo.addItem("a.log", "/tmp/a.log");
    QVERIFY(combo.isVisible());
    QCOMPARE(combo.count(), 1);
}

void TestCustomCombox::removingOnlyEntryHidesCombo()
{
    QWidget window;
    CustomCombox combo(&window);
    window.show();
    combo.addItem("a.log", "/tmp/a.log");
    combo.setRemovedRow(0);
    combo.removeItem();
    QVERIFY(!combo.isVisible());
    QVERIFY(combo.getDataList().isEmpty());
    QCOMPARE(combo.count(), 0);
}

void TestCustomCombox::removalKeepsDataParallel()
{
    CustomCombox combo(nullptr);
    combo.addItem("a", 1);
    combo.addItem("b", 2);
    combo.addItem("c", 3);
    combo.setRemovedRow(1);
    combo.removeItem();
    QCOMPARE(combo.texts(), QStringList({"a", "c"}));
    // The data list has to lose the same index as the texts: removing row 1 turns 1, 2, 3 into 1,
    // 3.
    QCOMPARE(combo.getDataList(), QList<QVariant>({1, 3}));
    QCOMPARE(combo.listWidget()->currentRow(), 1); // "c" moved into the place
    // An out-of-range removed row changes nothing.
    combo.setRemovedRow(5);
    combo.removeItem();
    // Two rows are left, 0 and 1, so row 5 names neither of them.
    QCOMPARE(combo.count(), 2);
}

void TestCustomCombox::removingLastRowLeavesNoCurrentRow()
{
    CustomCombox combo(nullptr);
    combo.addItem("a", 1);
    combo.addItem("b", 2);
    combo.setRemovedRow(1);
    combo.removeItem();
    // Row 1 was the last, so no row moves up into its place. The current row is expected to clear,
    // not to fall back to row 0.
    QCOMPARE(combo.listWidget()->currentRow(), -1);
    QCOMPARE(combo.texts(), QStringList({"a"}));
}

void TestCustomCombox::pressOnPictureRemovesRowAndKeepsPopupOpen()
{
    QWidget window;
    CustomCombox combo(&window);
    combo.listWidget()->setDeletedPicture(m_strPicture);
    combo.addItem("first.log", "/tmp/first.log");
    combo.addItem("second.log", "/tmp/second.log");
    combo.addItem("third.log", "/tmp/third.log");
    QAbstractItemView *view = openPopup(window, combo);
    QVERIFY(view);
    auto *delegate = qobject_cast<PrivateListWidgetDelegate *>(view->itemDelegate());
    QVERIFY(delegate);
    // visualRect answers in viewport coordinates, which the mouse calls on the viewport also take,
    // so the picture's centre needs no mapping.
    const QRect row = view->visualRect(view->model()->index(1, 0));
    const QPoint picture = delegate->pictureRect(row).center();

    // Press and release are sent apart because the removal is delayed and has to happen while the
    // button is still down. The retrying compare runs the event loop meanwhile.
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, picture);
    QTRY_COMPARE(combo.count(), 2); // the removal runs 10 ms after the press
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, picture);
    QCOMPARE(combo.texts(), QStringList({"first.log", "third.log"}));
    QCOMPARE(combo.getDataList(), QList<QVariant>({"/tmp/first.log", "/tmp/third.log"}));
    QVERIFY(waitPastTimers(30)); // past a second removal, were one started
    QVERIFY(view->isVisible());
    QCOMPARE(combo.removedRow(), -1);

    // The next ordinary close request closes it.
    combo.hidePopup();
    QTRY_VERIFY(!view->isVisible());
}

void TestCustomCombox::quickReleaseRemovesNothing()
{
    QWidget window;
    CustomCombox combo(&window);
    combo.listWidget()->setDeletedPicture(m_strPicture);
    combo.addItem("first.log", 1);
    combo.addItem("second.log", 2);
    QAbstractItemView *view = openPopup(window, combo);
    QVERIFY(view);
    auto *delegate = qobject_cast<PrivateListWidgetDelegate *>(view->itemDelegate());
    const QPoint picture = delegate->pictureRect(view->visualRect(view->model()->index(0, 0))).center();
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, picture);
    combo.hidePopup(); // the close request after a release within 10 ms
    QVERIFY(waitPastTimers(30)); // past the removal, were one started
    QCOMPARE(combo.count(), 2);
    // The first close request is used up by calling off the removal, so the list is still open
    // with both rows.
    QVERIFY(view->isVisible());
    combo.hidePopup();
}

void TestCustomCombox::withoutPictureClicksSelect()
{
    QWidget window;
    CustomCombox combo(&window);
    combo.addItem("first.log", 1);
    combo.addItem("second.log", 2);
    QAbstractItemView *view = openPopup(window, combo);
    QVERIFY(view);
    const QRect row = view->visualRect(view->model()->index(1, 0));
    // Without a picture set, the same kind of click has to do what a plain combo does: select the
    // row, close the list and delete nothing.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    QTRY_VERIFY(!view->isVisible());
    QCOMPARE(combo.currentIndex(), 1);
    QCOMPARE(combo.count(), 2);
}

QTEST_MAIN(TestCustomCombox)
#include "tst_CustomCombox.moc"
