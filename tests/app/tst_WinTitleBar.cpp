// The custom title bar bound to a window: which buttons it shows, how it
// tells the skin their places, maximizing and restoring, alignment and icon.
#include "Framework/ui/YkMainWindowBase.h"
#include "Framework/YkResourceMgr.h"
#include "uikit/YkWinTitleBar.h"
#include "support/PostedEvents.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QToolButton>
#include <QTest>
#include <QIcon>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// Kept as int so that hints can be combined with | and stored in the int column of the data table;
// BoundWindow turns them back into window flags.
const int kMin = Qt::WindowMinimizeButtonHint;
const int kMax = Qt::WindowMaximizeButtonHint;
const int kClose = Qt::WindowCloseButtonHint;

// Searches by object name at any depth. A wrong name gives null, which the callers dereference
// unchecked, so a renamed button crashes the test instead of failing it.
QToolButton *button(YkWinTitleBar &bar, const char *pszName)
{
    return bar.findChild<QToolButton *>(pszName);
}

// A property that was never set reads as an empty string, so "" in the table stands for both unset
// and empty.
QString skinFlag(YkWinTitleBar &bar, const char *pszName)
{
    return button(bar, pszName)->property("ButtonSkinFlag").toString();
}

// A framework window with exactly these button hints.
struct BoundWindow
{
    explicit BoundWindow(int nHints)
    {
        // setWindowFlags replaces the whole set, so the window has no button hint beyond those
        // passed in. The flags are set before the bar is bound.
        window.setWindowFlags(Qt::Window | Qt::WindowFlags(nHints) | Qt::WindowSystemMenuHint);
        window.postCreateDerivedMainWindow(false, false, nullptr);
        window.resize(500, 300);
        bar = new YkWinTitleBar(&window);
        window.clientFrame()->setLayout(new QVBoxLayout);
        // Adding the bar to the layout makes it a child of the client frame, so it is destroyed
        // with the window and needs no delete here.
        window.clientFrame()->layout()->addWidget(bar);
        bar->bindWindow(&window);
    }
    YkMainWindowBase window;
    YkWinTitleBar *bar = nullptr;
};

} // namespace

class TestWinTitleBar : public QObject
{
    Q_OBJECT
private slots:
    void buttonsFollowHints_data();
    void buttonsFollowHints();
    void maximizeAndRestore();
    void maximizeDisabledKeepsRestore();
    void secondBindRefused();
    void titleAlignment();
    void iconSize_data();
    void iconSize();
    void titleFollowsWindow();
};

// The flags column follows from a button's place among the visible ones: "1" is the rightmost, "2"
// the leftmost of several, "0" lies between and "3" stands alone.
void TestWinTitleBar::buttonsFollowHints_data()
{
    QTest::addColumn<int>("hints");
    QTest::addColumn<QString>("visible"); // min, max, close as 0/1
    QTest::addColumn<QStringList>("flags"); // min, max, close
    QTest::addColumn<QString>("single");
    QTest::newRow("all three") << (kMin | kMax | kClose) << "111" << QStringList{"2", "0", "1"} << "";
    // The hidden maximize button still carries "0" here, so a flag alone does not tell that a
    // button is visible.
    QTest::newRow("minimize and close") << (kMin | kClose) << "101" << QStringList{"2", "0", "1"} << "";
    QTest::newRow("minimize and maximize") << (kMin | kMax) << "110" << QStringList{"2", "1", ""} << "";
    QTest::newRow("minimize only") << kMin << "100" << QStringList{"3", "", ""} << "";
    QTest::newRow("maximize and close") << (kMax | kClose) << "011" << QStringList{"", "2", "1"} << "";
    QTest::newRow("maximize only") << kMax << "010" << QStringList{"", "3", ""} << "";
    QTest::newRow("close only") << kClose << "001" << QStringList{"", "", "3"} << "1";
}

void TestWinTitleBar::buttonsFollowHints()
{
    QFETCH(int, hints);
    QFETCH(QString, visible);
    QFETCH(QStringList, flags);
    QFETCH(QString, single);
    BoundWindow w(hints);
    YkWinTitleBar &bar = *w.bar;
    // The window is never shown in this test, so isVisible() would be false for every button;
    // isVisibleTo tells whether it would appear along with the window.
    QCOMPARE(button(bar, "btnMinimize")->isVisibleTo(&w.window), visible[0] == '1');
    QCOMPARE(button(bar, "btnMaximize")->isVisibleTo(&w.window), visible[1] == '1');
    QCOMPARE(button(bar, "btnClose")->isVisibleTo(&w.window), visible[2] == '1');
    QVERIFY(!button(bar, "btnRestore")->isVisibleTo(&w.window));
    QVERIFY(!button(bar, "btnMenu")->isVisibleTo(&w.window));
    QCOMPARE(
        QStringList({skinFlag(bar, "btnMinimize"), skinFlag(bar, "btnMaximize"), skinFlag(bar, "btnClose")}),
        flags);
    // Restore takes maximize's place once the window is maximized, so it must carry the same flag
    // even while hidden.
    QCOMPARE(skinFlag(bar, "btnRestore"), skinFlag(bar, "btnMaximize"));
    QCOMPARE(button(bar, "btnClose")->property("singleButton").toString(), single);
}

void TestWinTitleBar::maximizeAndRestore()
{
    BoundWindow w(kMin | kMax | kClose);
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    button(*w.bar, "btnMaximize")->click();
    // The window manager may answer later, so the state is polled before the buttons are compared.
    QTRY_VERIFY(w.window.isMaximized());
    QVERIFY(!button(*w.bar, "btnMaximize")->isVisible());
    QVERIFY(button(*w.bar, "btnRestore")->isVisible());
    QCOMPARE(w.window.clientFrame()->property("max").toString(), QString("1"));
    // A double click on the bar restores.
    QTest::mouseDClick(w.bar, Qt::LeftButton, Qt::NoModifier, QPoint(w.bar->width() / 2, 5));
    QTRY_VERIFY(!w.window.isMaximized());
    QCOMPARE(w.window.clientFrame()->property("max").toString(), QString("0"));
    QVERIFY(button(*w.bar, "btnMaximize")->isVisible());
}

void TestWinTitleBar::maximizeDisabledKeepsRestore()
{
    BoundWindow w(kMin | kMax | kClose);
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    w.window.setWindowFlagsEx(YkWinTitleBar::ExMaximizeDisabled);
    QVERIFY(!button(*w.bar, "btnMaximize")->isEnabled());
    QVERIFY(button(*w.bar, "btnRestore")->isEnabled());
    QTest::mouseDClick(w.bar, Qt::LeftButton, Qt::NoModifier, QPoint(w.bar->width() / 2, 5));
    // Nothing is expected to happen, so pending events are handled first; checked at once, the
    // test could pass before a late maximize.
    QVERIFY(waitForPostedEvents());
    QVERIFY(!w.window.isMaximized());
    // This value replaces the earlier one instead of adding to it, which is why maximize is
    // enabled again below.
    w.window.setWindowFlagsEx(YkWinTitleBar::ExCloseDisabled);
    QVERIFY(!button(*w.bar, "btnClose")->isEnabled());
    QVERIFY(button(*w.bar, "btnMaximize")->isEnabled());
}

void TestWinTitleBar::secondBindRefused()
{
    BoundWindow w(kClose);
    QWidget other;
    QVERIFY(!w.bar->bindWindow(&other));
    // An unbound bar is used so that the refusal comes from the null window and not from an
    // earlier binding.
    QVERIFY(!YkWinTitleBar().bindWindow(nullptr));
    QCOMPARE(w.bar->boundWindow(), &w.window);
}

void TestWinTitleBar::titleAlignment()
{
    YkWinTitleBar bar;
    auto *pLayout = bar.findChild<QHBoxLayout *>("titleHLayout");
    // itemAt gives null past the end and spacerItem gives null for a widget, so both count as no
    // spacer.
    auto spacerAt = [pLayout](int n) { return pLayout->itemAt(n) && pLayout->itemAt(n)->spacerItem(); };
    QCOMPARE(bar.titleAlign(), 1); // left: only the right spacer
    QVERIFY(!spacerAt(0) && spacerAt(2));
    bar.setTitleAlign(3); // right: only the left spacer
    QVERIFY(spacerAt(0) && !spacerAt(3));
    bar.setTitleAlign(2); // centred: both
    // The left spacer at 0 pushes the right one from index 2 to 3.
    QVERIFY(spacerAt(0) && spacerAt(3));
    bar.setTitleAlign(1);
    QVERIFY(!spacerAt(0) && spacerAt(2));
    // Back at the first alignment the count shows that switching left no extra spacers behind.
    QCOMPARE(pLayout->count(), 4);
}

void TestWinTitleBar::iconSize_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("side");
    QTest::newRow("given") << QSize(20, 18) << 20;
    // The cast drops any fraction: at a zoom of 1.25 the side is 16 * 1.25 = 20.
    QTest::newRow("automatic") << QSize(-1, -1) << int(16 * YkResourceMgr::getZoomDPI());
}

void TestWinTitleBar::iconSize()
{
    QFETCH(QSize, size);
    QFETCH(int, side);
    BoundWindow w(kClose);
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::red);
    w.window.setWindowIcon(QIcon(pixmap));
    w.bar->setIconSize(size);
    // Set again so that the bar gets an icon change after the size is known; the test does not
    // show that setIconSize redraws by itself.
    w.window.setWindowIcon(QIcon(pixmap));
    const QPixmap shown = w.bar->findChild<QLabel *>("lblAppIcon")->pixmap(Qt::ReturnByValue);
    QCOMPARE(shown.size(), QSize(side, side));
}

void TestWinTitleBar::titleFollowsWindow()
{
    BoundWindow w(kClose);
    // Set after binding, so this checks that a later change reaches the bar, not just the title
    // read when it was bound.
    w.window.setWindowTitle("Recordings");
    QCOMPARE(w.bar->title(), QString("Recordings"));
}

QTEST_MAIN(TestWinTitleBar)
#include "tst_WinTitleBar.moc"
