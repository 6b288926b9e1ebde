// The window pickers on the real engine, with windows of another program
// (the test_windows helper): the window menu, the chooser's rows and tiles,
// the exclusion dialog and the lock-window dialog with its window catcher.

#include "TestWindows.h"

#include "engine/EngineApi.h"
#include "recording/windows/DlgExcludeWindow.h"
#include "recording/windows/DlgLockApplication.h"
#include "recording/windows/FrmGameSelect.h"
#include "recording/windows/GwWindowMenu.h"
#include "recording/core/RecordHost.h"
#include "recording/core/WindowCallback.h"
#include "recording/windows/WindowThumbnail.h"
#include "recording/windows/frmGameItme.h"
#include "recording/windows/frmWindowItme.h"
#include "os/WindowSystem.h"
#include "settings/ParameterInfo.h"

#include <QAbstractButton>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <functional>
#include <memory>

namespace {

// The second test window has this class and an empty title. The chooser falls back to the class
// for its row, while the exclusion menu shows the window's number.
const QString kUntitledClass = "BetaClass";
const QString kMarkupTitle = "<b>Gamma</b> & <i>co</i>";

// Collects the entries by object name and drops hidden ones. It asks isHidden() and not
// isVisible(), because some tests refresh a menu that was never shown, and isVisible() would then
// be false for every entry.
QList<QAbstractButton *> menuItems(GwWindowMenu &menu)
{
    QList<QAbstractButton *> items;
    for (QAbstractButton *button : menu.findChildren<QAbstractButton *>("chbWindows")) {
        if (!button->isHidden())
            items.append(button);
    }
    return items;
}

// Finds an entry by the WindowsInfo kept in its HWND property, not by its text, which can be
// empty. Returns null when the window isn't listed, and tests use that to check for absence.
QAbstractButton *menuItemOf(GwWindowMenu &menu, ScWindow window)
{
    for (QAbstractButton *item : menuItems(menu)) {
        if (item->property("HWND").value<WindowsInfo>().hWnd == window)
            return item;
    }
    return nullptr;
}

// Works for both kinds of entry, rows (frmWindowItme) and tiles (frmGameItme), as each has a
// window() to compare. Returns null if the owner has no entry for the window.
template <class Item> Item *entryOf(QWidget *owner, ScWindow window)
{
    for (Item *item : owner->findChildren<Item *>()) {
        if (item->window() == window)
            return item;
    }
    return nullptr;
}

// Sends real pointer input through the X server. execute() waits for the program to end, but the
// resulting events still have to reach the widgets, so callers follow it with a QTRY check.
void xdotool(const QStringList &args)
{
    QProcess::execute("xdotool", args);
}

// Gives a point in the rectangle's own coordinates. Callers pass window rectangles on the screen
// and hand the result to xdotool, which moves the pointer in screen coordinates.
QPoint centreOf(const ScRect &rect)
{
    return QPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

} // namespace

// Windows opened by the helper process are looked up by id in each picker, then ticked, clicked or
// caught, and the result is read back from the engine, the settings or the picker itself. The
// engine and window manager work in their own time, so most steps that depend on them are polled
// with a time limit.
class tst_WindowPickers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void exclusionMenuListsOtherProgramsWindows();
    void exclusionMenuTicksAndFollowsNewWindows();
    void selectionMenuPicksOneWindow();
    void chooserRowsShowClassForUntitledAndPlainTitles();
    void tilesShowLiveWindowPictures();
    void exclusionDialogKeepsTicksAndResetEmptiesThem();
    void windowCatcherPicksTheWindowUnderTheRelease();
    void dialogDestroyedMidCatchEndsTheCatch();
    void wheelOverTheCropViewScrollsTheDialog();
    void smallCropIsHandedOutAsSixtyFour();
    void minimisedLockedWindowIsRestored();

private:
    // Started once and shared by the tests. Ids follow the order of opening: 0 is Alpha, 1 the
    // untitled window, 2 the one with markup and 3 the dock. Tests that close or minimise a window
    // open their own, or close the extra one again, to keep these intact.
    TestWindows m_windows;
};

void tst_WindowPickers::initTestCase()
{
    // A skip in initTestCase() skips every test of the class.
    if (QGuiApplication::platformName() != "xcb")
        QSKIP("needs the X server");
    QVERIFY(m_windows.start({
        {"Alpha notes", "AlphaClass", 0xc02020, 100, 100, 300, 200},
        {"", kUntitledClass, 0x20a040, 450, 100, 300, 200},
        {kMarkupTitle, "GammaClass", 0x2040c0, 800, 100, 300, 200},
        {"Panel", "TestDock", 0x404040, 0, 1040, 1920, 40, "dock"},
    }));
    // The list can still be null, so that is tested before Count(). Three is enough, because the
    // dock isn't expected among the excludable windows.
    QTRY_VERIFY_WITH_TIMEOUT(scGetExcludableWindowList() && scGetExcludableWindowList()->Count() >= 3, 5000);
}

void tst_WindowPickers::init()
{
    // Exclusions live in the engine and outlast the widgets that set them, so a tick left by one
    // test would show up in the next.
    scClearExcludedWindows();
}

void tst_WindowPickers::exclusionMenuListsOtherProgramsWindows()
{
    QWidget owner;
    owner.setWindowTitle("Owner panel");
    // The owner has to be a real window on the screen, or its absence from the menu would prove
    // nothing.
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    // The flag picks the kind of menu: true ticks windows to exclude, false picks a single window.
    GwWindowMenu menu(&owner, true);
    menu.resize(400, 300);
    menu.refresh();
    QVERIFY(menuItemOf(menu, m_windows.id(0)));
    QVERIFY(menuItemOf(menu, m_windows.id(1)));
    QVERIFY(menuItemOf(menu, m_windows.id(2)));
    QVERIFY(!menuItemOf(menu, m_windows.id(3))); // the dock
    QVERIFY(!menuItemOf(menu, owner.winId()));
    QCOMPARE(menuItemOf(menu, m_windows.id(0))->text(), QString("Alpha notes"));
    // An untitled window is named by its id in hexadecimal, padded with zeros to eight digits, so
    // 0x1a00007 would read unknown 0x01a00007.
    QCOMPARE(menuItemOf(menu, m_windows.id(1))->text(),
        QString("unknown 0x%1").arg(m_windows.id(1), 8, 16, QLatin1Char('0')));
    // Another program's title is never taken for markup.
    const QString tip = menuItemOf(menu, m_windows.id(2))->toolTip();
    // Tooltips can be drawn as rich text, so the title's angle brackets must arrive escaped to be
    // shown as typed.
    QVERIFY2(tip.contains("&lt;b&gt;Gamma&lt;/b&gt;"), qPrintable(tip));
}

void tst_WindowPickers::exclusionMenuTicksAndFollowsNewWindows()
{
    QWidget owner;
    owner.show();
    GwWindowMenu menu(&owner, true);
    menu.resize(400, 300);
    // The owner changes the engine's exclusions, as the recording panel does.
    connect(&menu, &GwWindowMenu::windowStateChange, [](ScWindow window, bool checked) {
        checked ? scAddExcludedWindow(window) : scRemoveExcludedWindow(window);
    });
    menu.show();
    QTRY_VERIFY(menuItemOf(menu, m_windows.id(0)));
    menuItemOf(menu, m_windows.id(0))->click();
    // The click reaches the engine through the signal connected above, so this checks the menu and
    // its signal together.
    QVERIFY(scIsWindowExcluded(m_windows.id(0)));

    const quint64 later = m_windows.open({"Opened later", "LaterClass", 0x808000, 100, 400, 200, 150});
    QVERIFY(later);
    // A new window appears at the front of the engine's list. Waiting for it there makes sure the
    // menu is shown again after the engine knows the window.
    QTRY_VERIFY_WITH_TIMEOUT(scGetExcludableWindowList()->At(0) == later, 5000);
    // Showing the menu again is what brings in the new window. The earlier tick has to survive
    // this, and the new entry starts unticked.
    menu.hide();
    menu.show();
    QTRY_VERIFY(menuItemOf(menu, later));
    QVERIFY(menuItemOf(menu, m_windows.id(0))->isChecked());
    QVERIFY(!menuItemOf(menu, later)->isChecked());
    menuItemOf(menu, m_windows.id(0))->click();
    QVERIFY(!scIsWindowExcluded(m_windows.id(0)));
    // Index 4 is the window opened above, after the four from initTestCase(). Closing it leaves
    // the shared set as it was.
    QVERIFY(m_windows.close(4));
}

void tst_WindowPickers::selectionMenuPicksOneWindow()
{
    QWidget owner;
    owner.show();
    GwWindowMenu menu(&owner, false);
    menu.resize(400, 300);
    menu.refresh();
    QSignalSpy spy(&menu, &GwWindowMenu::windowSelect);
    QVERIFY(menuItemOf(menu, m_windows.id(1)));
    // Unlike the exclusion menu, this one leaves an untitled window's text empty.
    QCOMPARE(menuItemOf(menu, m_windows.id(1))->text(), QString());
    menuItemOf(menu, m_windows.id(0))->click();
    QCOMPARE(spy.count(), 1);
    const WindowsInfo info = spy.at(0).at(0).value<WindowsInfo>();
    QCOMPARE(info.hWnd, ScWindow(m_windows.id(0)));
    QCOMPARE(info.strTitle, QString("Alpha notes"));
    menuItemOf(menu, m_windows.id(2))->click();
    // Picking a second window unticks the first, and the choice then has to survive a refresh.
    QVERIFY(!menuItemOf(menu, m_windows.id(0))->isChecked());
    menu.refresh();
    QVERIFY(menuItemOf(menu, m_windows.id(2))->isChecked());
}

void tst_WindowPickers::chooserRowsShowClassForUntitledAndPlainTitles()
{
    FrmGameSelect chooser;
    // Set before the chooser is shown, so that its entries come up with this window already
    // chosen.
    chooser.setSelectedWindow(m_windows.id(0));
    chooser.resize(500, 400);
    chooser.show();
    QSignalSpy spy(&chooser, &FrmGameSelect::selectWindow);
    // Switches to the list page, whose rows are looked up next.
    chooser.findChild<QToolButton *>("btnList")->click();
    frmWindowItme *untitled = entryOf<frmWindowItme>(&chooser, m_windows.id(1));
    QVERIFY(untitled);
    QCOMPARE(untitled->findChild<QLabel *>("lblWindowItmeName")->text(), kUntitledClass);
    QLabel *marked = entryOf<frmWindowItme>(&chooser, m_windows.id(2))->findChild<QLabel *>("lblWindowItmeName");
    QCOMPARE(marked->textFormat(), Qt::PlainText);
    // The label may hold a shortened title, so just its first eight characters are compared. They
    // are exactly the opening tag and Gamma, which shows that the tag is displayed as text.
    QVERIFY(kMarkupTitle.startsWith(marked->text().left(8)));
    // The preselected window is current, without a selection signal.
    auto *list = chooser.findChild<QListWidget *>("listGame");
    QCOMPARE(list->itemWidget(list->currentItem()), entryOf<frmWindowItme>(&chooser, m_windows.id(0)));
    QCOMPARE(spy.count(), 0);
}

void tst_WindowPickers::tilesShowLiveWindowPictures()
{
    FrmGameSelect chooser;
    // Zero means that no window is chosen beforehand.
    chooser.setSelectedWindow(0);
    chooser.resize(600, 500);
    chooser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chooser));
    chooser.showTilePage(500);
    frmGameItme *tile = entryOf<frmGameItme>(&chooser, m_windows.id(0));
    QVERIFY(tile);
    QTRY_VERIFY(tile->thumbnail()->isVisible());
    const int before = tile->thumbnail()->pictureCount();
    // Asks for at least two pictures more than before, which a single late one couldn't satisfy.
    // The limit allows two refresh periods and 800 ms to spare.
    QTRY_VERIFY_WITH_TIMEOUT(tile->thumbnail()->pictureCount() > before + 1, 2 * WindowThumbnail::kRefreshMs + 800);
    const QImage picture = tile->thumbnail()->grab().toImage();
    // The helper filled the Alpha window with 0xc02020, so the centre of a true picture has red
    // 0xc0.
    QCOMPARE(QColor(picture.pixel(picture.rect().center())).red(), 0xc0);
    // A tile below the lower clip line shows no picture.
    tile->setLowerLimit(-1000);
    tile->updateThumbnail(true);
    QVERIFY(!tile->thumbnail()->isVisible());
}

void tst_WindowPickers::exclusionDialogKeepsTicksAndResetEmptiesThem()
{
    // Starts from an empty stored list, since the dialog reads its ticks from the settings.
    ParameterInfo::instance()->setExcludeWindows({});
    {
        DlgExcludeWindow dialog(nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        frmGameItme *tile = entryOf<frmGameItme>(&dialog, m_windows.id(0));
        QVERIFY(tile);
        tile->findChild<QAbstractButton *>("chChoose")->click();
        QVERIFY(scIsWindowExcluded(m_windows.id(0)));
        // A click on the entry itself previews it.
        auto *list = dialog.findChild<QListWidget *>("listWidgetGame");
        for (int i = 0; i < list->count(); ++i) {
            // Emits the list's signal directly in place of a mouse click, to reach the entry
            // itself and not its tick box.
            if (list->itemWidget(list->item(i)) == entryOf<frmGameItme>(&dialog, m_windows.id(2)))
                emit list->itemClicked(list->item(i));
        }
        // Previewing a window also excludes it, so both windows are expected in the stored list.
        QVERIFY(scIsWindowExcluded(m_windows.id(2)));
        QVERIFY(dialog.preview());
        QCOMPARE(dialog.preview()->window(), ScWindow(m_windows.id(2)));
        dialog.close();
    }
    // Read after the first dialog has closed and been destroyed. The order is the one in which the
    // windows were excluded, and the second dialog can have its ticks from nowhere but what was
    // kept.
    QCOMPARE(*ParameterInfo::instance()->getExcludeWindows(),
        (QList<ScWindow>{m_windows.id(0), m_windows.id(2)}));
    DlgExcludeWindow again(nullptr);
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QVERIFY(entryOf<frmGameItme>(&again, m_windows.id(0))->isChecked());
    QVERIFY(!entryOf<frmGameItme>(&again, m_windows.id(1))->isChecked());
    again.findChild<QToolButton *>("btnRestore")->click();
    QVERIFY(!entryOf<frmGameItme>(&again, m_windows.id(0))->isChecked());
    // The reset takes effect in the engine at once, while the stored list is looked at after the
    // dialog closes.
    QVERIFY(!scIsWindowExcluded(m_windows.id(0)));
    again.close();
    QVERIFY(ParameterInfo::instance()->getExcludeWindows()->isEmpty());
}

void tst_WindowPickers::windowCatcherPicksTheWindowUnderTheRelease()
{
    // A window set of its own, because this test closes the window at the end and the shared ids
    // must stay valid.
    TestWindows target;
    QVERIFY(target.start({{"Catch me", "CatchClass", 0x909020, 1300, 500, 320, 240}}));
    // The newest window comes first in the list, so this waits until the engine has seen the
    // target.
    QTRY_VERIFY_WITH_TIMEOUT(scGetExcludableWindowList()->At(0) == target.id(0), 5000);
    DlgLockApplication dialog(nullptr);
    dialog.initSelectWindow(0, ScRect());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QSignalSpy hidden(&dialog, &DlgLockApplication::hideMainwindow);
    QSignalSpy shown(&dialog, &DlgLockApplication::showMainwindow);
    auto *catcher = dialog.findChild<QToolButton *>("btnDragToSelect");
    // xdotool works in screen coordinates, so the button's centre is mapped to the screen while
    // the dialog is still visible.
    const QPoint press = catcher->mapToGlobal(catcher->rect().center());
    xdotool({"mousemove", QString::number(press.x()), QString::number(press.y()), "mousedown", "1"});
    // The press hides the dialog and asks the main window to hide, so that neither covers the
    // window to be caught.
    QTRY_COMPARE(hidden.count(), 1);
    QVERIFY(!dialog.isVisible());
    const QPoint over = centreOf(scGetWindowRect(target.id(0)));
    xdotool({"mousemove", QString::number(over.x()), QString::number(over.y())});
    // The catch has begun once it reports the window under the pointer; only
    // then is the button released.
    QTRY_COMPARE_WITH_TIMEOUT(dialog.getSelectWindow(), ScWindow(target.id(0)), 5000);
    xdotool({"mouseup", "1"});
    QTRY_COMPARE_WITH_TIMEOUT(shown.count(), 1, 5000);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.getSelectWindow(), ScWindow(target.id(0)));
    QTRY_VERIFY(dialog.hasWindowCrop());
    auto *pages = dialog.findChild<QStackedWidget *>("stackedWidget");
    QCOMPARE(pages->currentWidget()->objectName(), QString("pageCrop"));
    // With no crop given, the first crop spans the full 320 pixels of the window's width.
    QCOMPARE(dialog.cropRect().right - dialog.cropRect().left, 320);
    // The live view shows the window's own picture.
    QTRY_VERIFY_WITH_TIMEOUT(dialog.findChild<QLabel *>("labInfo")->text().endsWith("/ 320 * 240"), 3000);

    QVERIFY(target.close(0));
    // Closing the locked window from outside must take the dialog back to its help page and drop
    // the crop.
    QTRY_COMPARE_WITH_TIMEOUT(pages->currentWidget()->objectName(), QString("pageHelp"), 5000);
    QVERIFY(!dialog.hasWindowCrop());
}

void tst_WindowPickers::dialogDestroyedMidCatchEndsTheCatch()
{
    // Used at the end to try for the pointer. It must be on the screen first, because X refuses a
    // grab for a window that can't be seen.
    QWidget probe;
    probe.setGeometry(1500, 700, 120, 120);
    probe.show();
    QVERIFY(QTest::qWaitForWindowExposed(&probe));
    // Held by pointer so that it can be destroyed in the middle of the catch, at a moment the test
    // chooses.
    auto dialog = std::make_unique<DlgLockApplication>(nullptr);
    dialog->initSelectWindow(0, ScRect());
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    auto *catcher = dialog->findChild<QToolButton *>("btnDragToSelect");
    const QPoint press = catcher->mapToGlobal(catcher->rect().center());
    xdotool({"mousemove", QString::number(press.x()), QString::number(press.y()), "mousedown", "1"});
    const QPoint over = centreOf(scGetWindowRect(m_windows.id(0)));
    xdotool({"mousemove", QString::number(over.x()), QString::number(over.y())});
    // Without this wait the dialog could be destroyed before the catch had begun, and the test
    // would pass without testing anything.
    QTRY_COMPARE_WITH_TIMEOUT(dialog->getSelectWindow(), ScWindow(m_windows.id(0)), 5000);
    dialog.reset();
    // With the button still held, the pointer is free again: the catch ended
    // with its dialog instead of reporting the release to it.
    QTRY_VERIFY_WITH_TIMEOUT(probe.windowHandle()->setMouseGrabEnabled(true), 3000);
    probe.windowHandle()->setMouseGrabEnabled(false);
    // Lets go of the button that was pressed above, so that the next test doesn't start with it
    // held down.
    xdotool({"mouseup", "1"});
}

void tst_WindowPickers::wheelOverTheCropViewScrollsTheDialog()
{
    TestWindows tall;
    // At 1600 pixels the window is taller than the dialog can show, which gives the scroll bar a
    // range to move in.
    QVERIFY(tall.start({{"Tall window", "TallClass", 0x6040a0, 2000, 0, 500, 1600}}));
    QTRY_VERIFY_WITH_TIMEOUT(scGetExcludableWindowList()->At(0) == tall.id(0), 5000);
    // Opened on the window locked before, as the home window does.
    DlgLockApplication dialog(nullptr);
    dialog.initSelectWindow(tall.id(0), ScRect());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QScrollBar *bar = dialog.findChild<QScrollArea *>("scrollArea")->verticalScrollBar();
    // The range appears once the crop view has been laid out. Until then the maximum is 0 and the
    // steps below would mean nothing.
    QTRY_VERIFY_WITH_TIMEOUT(bar->maximum() > 0, 5000);
    QWidget *view = dialog.findChild<QWidget *>("DelmorraWindowCrop");
    QVERIFY(view);
    // The dialog has grown to show as much of the window as the screen allows.
    QTRY_VERIFY_WITH_TIMEOUT(view->isVisible() && view->height() > 600, 5000);
    const QPoint centre = view->mapToGlobal(view->rect().center());
    xdotool({"mousemove", QString::number(centre.x()), QString::number(centre.y())});
    // One burst of wheel clicks and the scroll position it must lead to. Steps run in order, each
    // starting where the one before left the bar.
    struct Step
    {
        const char *button; // 5 scrolls down, 4 up
        int clicks;
        std::function<bool(const QScrollBar *)> reached;
    };
    // A single click must move the view without reaching the end, which shows ordinary steps.
    // Forty clicks then reach the bottom, and forty back reach the top.
    const Step steps[] = {
        {"5", 1, [](const QScrollBar *b) { return b->value() > 0 && b->value() < b->maximum(); }},
        {"5", 40, [](const QScrollBar *b) { return b->value() == b->maximum(); }},
        {"4", 40, [](const QScrollBar *b) { return b->value() == 0; }},
    };
    for (const Step &step : steps) {
        xdotool({"click", "--repeat", QString::number(step.clicks), "--delay", "10", step.button});
        // Wheel events can still be arriving after xdotool ends, so the position is polled. The
        // message gives the button, the clicks and the final position.
        QTRY_VERIFY2_WITH_TIMEOUT(step.reached(bar), qPrintable(QString("%1 x %2: at %3 of %4")
                                                           .arg(step.button)
                                                           .arg(step.clicks)
                                                           .arg(bar->value())
                                                           .arg(bar->maximum())),
            5000);
    }
}

void tst_WindowPickers::smallCropIsHandedOutAsSixtyFour()
{
    DlgLockApplication dialog(nullptr);
    // A crop of 10 x 10 pixels at (20, 30). It's handed out with its corner unchanged and each
    // side raised to 64, so right is 20 + 64 = 84 and bottom 30 + 64 = 94.
    dialog.initSelectWindow(m_windows.id(0), ScRect{20, 30, 30, 40});
    const ScRect handed = dialog.getSelectWindowRECT();
    QCOMPARE(handed.left, 20);
    QCOMPARE(handed.top, 30);
    QCOMPARE(handed.right, 84);
    QCOMPARE(handed.bottom, 94);
    dialog.initSelectWindow(m_windows.id(0), ScRect{0, 0, 300, 200});
    // A crop larger than 64 goes through as given.
    QCOMPARE(dialog.getSelectWindowRECT().right, 300);
}

void tst_WindowPickers::minimisedLockedWindowIsRestored()
{
    TestWindows locked;
    QVERIFY(locked.start({{"Locked window", "LockedClass", 0x30a0a0, 1300, 300, 300, 200}}));
    const WId window = WId(locked.id(0));
    WindowSystem *pWindows = WindowSystem::instance();
    // The window has to be on the screen before it's minimised, or the request could come too
    // early to have any effect.
    QTRY_VERIFY_WITH_TIMEOUT(pWindows->isVisible(window), 5000);
    xdotool({"windowminimize", QString::number(window)});
    // Waits for the minimised state before restoring. Otherwise the last check could pass on a
    // window that had never been minimised.
    QTRY_VERIFY_WITH_TIMEOUT(pWindows->isMinimized(window), 5000);
    RecordHost::instance()->restoreWindow(window);
    QTRY_VERIFY_WITH_TIMEOUT(!pWindows->isMinimized(window) && pWindows->isVisible(window), 5000);
}

// The pickers are widgets, so this main creates the application object they need.
QTEST_MAIN(tst_WindowPickers)
#include "tst_WindowPickers.moc"
