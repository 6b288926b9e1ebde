/*
 * Shows real dialogs on the desktop and checks how the frameless-window framework treats them:
 * title bar, buttons, extended flag bits, the record of running dialogs and placement on a screen.
 * A test builds its dialog, shows it and waits until the window system has exposed it before
 * reading geometry or sending input. Input comes from QTest, from hand-built events, or from the
 * xdotool program where the request has to pass through the window manager. Effects that arrive
 * late are polled with the QTRY macros, while several checks that nothing happened call
 * waitForPostedEvents() first, so that a delayed reaction would still be seen.
 */
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QToolButton>
#include <QVBoxLayout>
#include <QTest>
#include <QContextMenuEvent>
#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QList>
#include <QMouseEvent>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QWidget>

#include "Framework/ui/YkDialogBase.h"
#include "Framework/ui/YkFrameTitleBar.h"
#include "Framework/YkResourceMgr.h"
#include "Framework/ui/YkWidgetBase.h"
#include "support/PostedEvents.h"

// A dialog built the way the program's dialogs are: a form whose top-level
// layout holds the client frame, then the framework's last step.
class SampleDialog : public YkDialogBase
{
public:
    explicit SampleDialog(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags())
        : YkDialogBase(parent, flags, true)
    {
        setObjectName("SampleDialog");
        resize(400, 240);
        auto *top = new QVBoxLayout(this);
        // Without margins the client frame spans the full width of the dialog, which
        // titleBarSitsAboveTheClientFrame compares exactly.
        top->setContentsMargins(0, 0, 0, 0);
        top->setSpacing(0);
        client = new QFrame(this);
        // The same object name as the frame the framework makes for a dialog without a form; see
        // clientFrameIsCreatedWhenTheFormHasNone.
        client->setObjectName("ykDialogExClient");
        top->addWidget(client);
        auto *inner = new QVBoxLayout(client);
        inner->addWidget(new QLabel("content", client));
        setWindowTitle("Sample title");
        // Comes last, when the layout, the client frame and the title are in place for the
        // framework to work on.
        postCreateDerivedDialog(true, false, nullptr);
    }
    // Owned by the dialog as its child, so the pointer is good for as long as the dialog lives.
    QFrame *client = nullptr;
};

// Searches the whole child tree by object name and gives null when nothing matches. Callers use
// the result unchecked, so the names here have to agree with those set in the title bar.
static QToolButton *titleButton(QWidget *dialog, const char *name)
{
    return dialog->findChild<QToolButton *>(name);
}

// Sends a press, a move and a release with global positions, as the window
// system delivers a drag.
static void drag(QWidget *widget, QPoint from, QPoint to)
{
    // Both points are mapped before the first event goes out. The widget travels with its window
    // during the drag, so mapping the end point after the move would add the distance already
    // covered.
    const QPoint globalFrom = widget->mapToGlobal(from);
    const QPoint globalTo = widget->mapToGlobal(to);
    QMouseEvent press(
        QEvent::MouseButtonPress, from, globalFrom, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    // A move has no button of its own, hence NoButton, but the left button is listed as held. The
    // release is the reverse: left is the cause and nothing remains held.
    QMouseEvent move(QEvent::MouseMove, to, globalTo, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    QMouseEvent release(
        QEvent::MouseButtonRelease, to, globalTo, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// Qt Test runs the private slots in the order declared, after initTestCase, and feeds a test from
// the slot that has its name plus "_data".
class TstYkDialogBase : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void titleBarSitsAboveTheClientFrame();
    void titleBarButtonsFollowTheFlags_data();
    void titleBarButtonsFollowTheFlags();
    void draggingTheTitleBarMovesTheDialog();
    void closeDisabledBitKeepsTheDialogOpen();
    void closeDisabledBitRefusesTheWindowManager();
    void maximizeDisabledBitStopsTheToggle();
    void noSystemMenuBitSuppressesTheMenu();
    void execDialogsAreCounted();
    void adjustCentresOverTheHostOnItsScreen();
    void clientFrameIsCreatedWhenTheFormHasNone();
    void widgetBaseOffersTheSameWindowContract();
};

void TstYkDialogBase::initTestCase()
{
    // A failure here keeps the tests from running at all, so they can rely on the "dark" skin
    // being set.
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin("dark"));
}

void TstYkDialogBase::titleBarSitsAboveTheClientFrame()
{
    SampleDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    YkFrameTitleBar *bar = dialog.titleBar();
    QVERIFY(bar);
    // The dialog was built with empty flags, so the frameless bit must have been added by the
    // framework.
    QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->geometry().top(), 0);
    // QRect::bottom() is top + height - 1. A bar 30 pixels high at the top has bottom 29, and a
    // client directly below it starts at 30.
    QVERIFY(dialog.client->geometry().top() >= bar->geometry().bottom());
    QCOMPARE(dialog.client->width(), dialog.width());
    QCOMPARE(dialog.findChild<QLabel *>("lblAppTitle")->text(), QString("Sample title"));
    // A title changed after the dialog is shown has to reach the label too, not just the one set
    // during construction.
    dialog.setWindowTitle("Renamed");
    QCOMPARE(dialog.findChild<QLabel *>("lblAppTitle")->text(), QString("Renamed"));
}

// The flags travel as int and are turned back into Qt::WindowFlags by the test; the other columns
// hold the visibility expected of each part. In these rows the grip goes with the maximize button.
void TstYkDialogBase::titleBarButtonsFollowTheFlags_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("minimize");
    QTest::addColumn<bool>("maximize");
    QTest::addColumn<bool>("close");
    QTest::addColumn<bool>("grip");
    // Empty flags still give a close button, unlike the tool window row, where flags are given but
    // lack the close hint.
    QTest::newRow("default") << 0 << false << false << true << false;
    QTest::newRow("min max close") << int(
        Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint)
                                   << true << true << true << true;
    QTest::newRow("close only") << int(Qt::Dialog | Qt::WindowCloseButtonHint) << false << false << true
                                << false;
    QTest::newRow("tool window") << int(Qt::Tool | Qt::WindowStaysOnTopHint) << false << false << false
                                 << false;
}

void TstYkDialogBase::titleBarButtonsFollowTheFlags()
{
    QFETCH(int, flags);
    QFETCH(bool, minimize);
    QFETCH(bool, maximize);
    QFETCH(bool, close);
    QFETCH(bool, grip);
    SampleDialog dialog(nullptr, Qt::WindowFlags(flags));
    // Children of a hidden window report isVisible() as false whatever their own state, so the
    // dialog must be up before the buttons and the grip are compared.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QWidget *sizeGrip = dialog.findChild<QWidget *>("ykSizeGrip");
    QVERIFY(sizeGrip);
    QCOMPARE(sizeGrip->isVisible(), grip);
    if (grip) {
        // geometry() is relative to the parent and rect() to the dialog itself, so the corners
        // agree only if the grip's parent has its origin at the dialog's corner.
        QCOMPARE(sizeGrip->geometry().bottomRight(), dialog.rect().bottomRight());
        // A dialog of fixed size offers no grip even with the maximize hint.
        SampleDialog fixed(nullptr, Qt::WindowFlags(flags));
        fixed.setFixedSize(300, 200);
        fixed.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fixed));
        QVERIFY(!fixed.findChild<QWidget *>("ykSizeGrip")->isVisible());
    }
    QCOMPARE(titleButton(&dialog, "btnMinimize")->isVisible(), minimize);
    QCOMPARE(titleButton(&dialog, "btnMaximize")->isVisible(), maximize);
    QVERIFY(!titleButton(&dialog, "btnRestore")->isVisible());
    QCOMPARE(titleButton(&dialog, "btnClose")->isVisible(), close);

    // Changing the flags later is announced and the buttons follow.
    QSignalSpy spy(&dialog, &YkDialogBase::windowFlagsChanged);
    dialog.setWindowFlags(Qt::Dialog | Qt::WindowMinimizeButtonHint);
    QCOMPARE(spy.count(), 1);
    // The property gives the flags as requested. The frameless bit that the framework adds shows
    // up in windowFlags(), checked at the end, but not here.
    QCOMPARE(dialog.property("windowFlags").toInt(), int(Qt::Dialog | Qt::WindowMinimizeButtonHint));
    // Qt hides a widget when its window flags change, so it has to be shown again before
    // visibility means anything.
    dialog.show();
    QVERIFY(titleButton(&dialog, "btnMinimize")->isVisible());
    QVERIFY(!titleButton(&dialog, "btnClose")->isVisible());
    QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
}

void TstYkDialogBase::draggingTheTitleBarMovesTheDialog()
{
    SampleDialog dialog;
    dialog.move(200, 150);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The window manager places the window in its own time; dragging before it has settled would
    // start from another position.
    QTRY_COMPARE(dialog.pos(), QPoint(200, 150));
    // The pointer travels (160 - 60, 90 - 10) = (100, 80), so the dialog should go from (200, 150)
    // to (300, 230).
    drag(dialog.titleBar(), QPoint(60, 10), QPoint(160, 90));
    QTRY_COMPARE(dialog.pos(), QPoint(300, 230));

    // A drag on the content does not move the window.
    drag(dialog.client, QPoint(60, 60), QPoint(200, 200));
    // The position is expected to stay the same, so there is no change to poll for; pending events
    // get their chance to move the window first.
    QVERIFY(waitForPostedEvents());
    QCOMPARE(dialog.pos(), QPoint(300, 230));
}

void TstYkDialogBase::closeDisabledBitKeepsTheDialogOpen()
{
    SampleDialog dialog;
    QSignalSpy spy(&dialog, &YkDialogBase::windowFlagsExChanged);
    // Set by property name, so that property, setter and signal are tested together. The spy's
    // at(0).at(0) is the first argument of the first emission.
    dialog.setProperty("windowFlagsEx", 1);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), 1);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QToolButton *close = titleButton(&dialog, "btnClose");
    // The bit disables the button but leaves it in the title bar.
    QVERIFY(close->isVisible());
    QVERIFY(!close->isEnabled());
    // Two ways a user could close the dialog, the button and Escape, are tried before looking
    // whether it is still open.
    QTest::mouseClick(close, Qt::LeftButton);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(waitForPostedEvents());
    QVERIFY(dialog.isVisible());

    // The program itself can still close it.
    dialog.reject();
    QVERIFY(!dialog.isVisible());

    // Without the bit the same button closes the dialog.
    dialog.setWindowFlagsEx(0);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The pointer found earlier is used again: the button outlives hiding and showing the dialog,
    // and its enabled state follows the bit.
    QVERIFY(close->isEnabled());
    QTest::mouseClick(close, Qt::LeftButton);
    QTRY_VERIFY(!dialog.isVisible());
    // Closing from the title bar counts as a rejection, the same result as reject().
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

// Counts the close requests a window receives.
struct CloseCounter : QObject
{
    explicit CloseCounter(QWidget *pWindow) { pWindow->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *pEvent) override
    {
        if (pEvent->type() == QEvent::Close)
            ++nCount;
        // Returning false lets the event go on to the window, so counting does not alter whether
        // the close is accepted.
        return false;
    }
    int nCount = 0;
};

// Alt+F4 of the window manager asks the window to close.
static bool windowManagerClose(QWidget *window)
{
    // The key stroke names no target window and goes to the one with the focus, so the dialog has
    // to be active first.
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return false;
    // QProcess::execute gives a negative value if the program cannot be started, so a missing
    // xdotool also comes back as false and fails the test.
    return QProcess::execute("xdotool", {"key", "--clearmodifiers", "alt+F4"}) == 0;
}

void TstYkDialogBase::closeDisabledBitRefusesTheWindowManager()
{
    SampleDialog dialog;
    dialog.setWindowFlagsEx(YkDialogBase::ExCloseDisabled);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The window manager's request arrives as a close event, which is refused.
    CloseCounter closes(&dialog);
    QVERIFY(windowManagerClose(&dialog));
    // Proves that the request arrived. Without this count the visibility check below would also
    // pass if the key stroke had been lost.
    QTRY_COMPARE(closes.nCount, 1);
    QVERIFY(waitForPostedEvents());
    QVERIFY(dialog.isVisible());

    dialog.setWindowFlagsEx(0);
    // The same request with the bit cleared must close the dialog, which ties the earlier refusal
    // to the bit.
    QVERIFY(windowManagerClose(&dialog));
    QTRY_VERIFY(!dialog.isVisible());
}

void TstYkDialogBase::maximizeDisabledBitStopsTheToggle()
{
    SampleDialog dialog(nullptr, Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Bit 16 blocks both ways to maximize tested here, the button and a double click on the title
    // bar.
    dialog.setWindowFlagsEx(16);
    QVERIFY(!titleButton(&dialog, "btnMaximize")->isEnabled());
    QTest::mouseDClick(dialog.titleBar(), Qt::LeftButton, Qt::NoModifier, QPoint(120, 10));
    QVERIFY(waitForPostedEvents());
    QVERIFY(!dialog.isMaximized());

    dialog.setWindowFlagsEx(0);
    QTest::mouseDClick(dialog.titleBar(), Qt::LeftButton, Qt::NoModifier, QPoint(120, 10));
    QTRY_VERIFY(dialog.isMaximized());
    // Maximize and restore swap places: one is shown while the other is hidden.
    QTRY_VERIFY(titleButton(&dialog, "btnRestore")->isVisible());
    QVERIFY(!titleButton(&dialog, "btnMaximize")->isVisible());
    // The client frame carries the window state in its "max" property, as text: "1" while
    // maximized and "0" after the restore.
    QCOMPARE(dialog.client->property("max").toString(), QString("1"));
    QTest::mouseClick(titleButton(&dialog, "btnRestore"), Qt::LeftButton);
    QTRY_VERIFY(!dialog.isMaximized());
    QTRY_COMPARE(dialog.client->property("max").toString(), QString("0"));
}

void TstYkDialogBase::noSystemMenuBitSuppressesTheMenu()
{
    SampleDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    bool menuShown = false;
    bool looked = false;
    // Looks for the menu once the context-menu event has been handled.
    auto openMenu = [&]() {
        menuShown = false;
        looked = false;
        // Queued before the event is sent. If the menu runs an event loop of its own, sendEvent
        // does not return until the menu closes; the timer then fires inside that loop and closes
        // it.
        QTimer::singleShot(0, [&]() {
            if (QWidget *popup = QApplication::activePopupWidget()) {
                menuShown = popup->objectName() == "ykSystemMenu";
                popup->close();
            }
            looked = true;
        });
        QContextMenuEvent event(
            QContextMenuEvent::Mouse, QPoint(40, 10), dialog.titleBar()->mapToGlobal(QPoint(40, 10)));
        QApplication::sendEvent(dialog.titleBar(), &event);
        // Waits until the timer has run, so that a false menuShown means that no system menu was
        // found rather than that nobody looked yet.
        QTRY_VERIFY(looked);
    };
    openMenu();
    QVERIFY(menuShown);
    // Bit 256 suppresses the menu; the same request that opened it above must now bring up
    // nothing.
    dialog.setWindowFlagsEx(256);
    openMenu();
    QVERIFY(!menuShown);
}

void TstYkDialogBase::execDialogsAreCounted()
{
    QCOMPARE(YkDialogBase::getPopupDialogCount(), 0);
    SampleDialog dialog;
    // Starts at -1, which is no possible count, so a callback that did not run cannot pass for a
    // result.
    int countInside = -1;
    bool listed = false;
    // exec() blocks, so the count and the list are read from a timer that fires inside its event
    // loop; accept() then lets exec() return.
    QTimer::singleShot(50, [&]() {
        countInside = YkDialogBase::getPopupDialogCount();
        listed = YkDialogBase::getAllExecDialogs().contains(&dialog);
        dialog.accept();
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(countInside, 1);
    QVERIFY(listed);
    // The entry lasts as long as exec(): the dialog object still exists here but is no longer
    // counted or listed.
    QCOMPARE(YkDialogBase::getPopupDialogCount(), 0);
    QVERIFY(YkDialogBase::getAllExecDialogs().isEmpty());
}

void TstYkDialogBase::adjustCentresOverTheHostOnItsScreen()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    // With several screens this is not the first one, so a dialog placed on the first screen by
    // mistake would be noticed.
    QScreen *last = screens.last();
    QWidget host;
    host.setGeometry(QRect(last->availableGeometry().topLeft() + QPoint(100, 100), QSize(800, 600)));
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    const QPoint hostCentre = host.frameGeometry().center();

    SampleDialog member;
    member.adjuestDlgSizeAndShow(&host);
    QVERIFY(member.isVisible());
    // Centring halves sizes in whole pixels, so a distance of up to 2 in x and y together is
    // accepted.
    QTRY_VERIFY((member.frameGeometry().center() - hostCentre).manhattanLength() <= 2);

    // The two-argument form, and a host near the screen's edge: the dialog
    // stays whole on that screen.
    host.move(last->availableGeometry().right() - 300, last->availableGeometry().top());
    // The second dialog is placed from the host's position, so the host must have arrived first.
    // It is 800 wide and starts 300 before the right edge, which puts its centre about 100 pixels
    // off the screen; plain centring would push the dialog out.
    QTRY_VERIFY(last->availableGeometry().contains(host.pos()));
    SampleDialog other;
    YkDialogBase::adjuestDlgSizeAndShow(&other, &host);
    QTRY_VERIFY(last->availableGeometry().contains(other.frameGeometry()));
}

void TstYkDialogBase::clientFrameIsCreatedWhenTheFormHasNone()
{
    YkDialogBase dialog;
    // The frame is available before postCreateDerivedDialog(), so code can fill it first. The
    // later comparison checks that the step keeps this frame instead of making another.
    QWidget *client = dialog.clientFrame();
    QCOMPARE(client->objectName(), QString("ykDialogExClient"));
    auto *layout = new QVBoxLayout(client);
    layout->addWidget(new QLabel("made in code", client));
    dialog.postCreateDerivedDialog(true, false, nullptr);
    QCOMPARE(dialog.clientFrame(), client);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(client->geometry().top() >= dialog.titleBar()->geometry().bottom());
}

// Floating tool windows bind the same title-bar contract as dialogs.
void TstYkDialogBase::widgetBaseOffersTheSameWindowContract()
{
    YkWidgetBase widget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
    QVERIFY(widget.windowFlags() & Qt::FramelessWindowHint);
    // As with dialogs, the property leaves out the frameless bit that windowFlags() contains.
    QCOMPARE(widget.property("windowFlags").toInt(), int(Qt::Tool | Qt::WindowStaysOnTopHint));
    QSignalSpy spy(&widget, &YkWidgetBase::windowFlagsExChanged);
    widget.setProperty("windowFlagsEx", 16);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(widget.clientFrame()->objectName(), QString("ykWidgetExClient"));
    widget.postCreateDerivedWidget(false, false);
    // With these arguments no title bar is made and titleBar() returns null, so code that handles
    // such widgets must check it.
    QVERIFY(!widget.titleBar());
    widget.resize(200, 100);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QVERIFY(widget.clientFrame()->isVisible());
}

// Supplies main() with an application object. The moc file is included below because the Q_OBJECT
// class is defined in this source file.
QTEST_MAIN(TstYkDialogBase)
#include "tst_YkDialogBase.moc"
