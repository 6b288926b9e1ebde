/*
 * Checks window queries, full screen reports and compositing detection against a live X server.
 * The window tests show a real widget, wait until it is exposed and then ask the shared
 * WindowSystem instance about its window id. The window manager works in its own process and at
 * its own pace, so a changed state is polled for up to five seconds, and the plain checks after a
 * poll rely on that state having settled. The compositing test needs no widget: it takes and gives
 * up the compositor selection itself.
 */
#include "os/DesktopComposition.h"
#include "os/FullScreenWatcher.h"
#include "os/WindowSystem.h"
#include "support/CompositorSelection.h"

#include <QSignalSpy>
#include <QWidget>
#include <QWindow>
#include <QX11Info>
#include <QTest>
#include <QColor>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <xcb/xcb.h>

// Runs on the test X server with its window manager: a real window of ours is
// looked at through the window manager's eyes.
class TstOsWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void fullScreenIsReported();
    void ourWindowIsListedWithItsTitle();
    void minimisedIsReported();
    void frameGeometryCoversTheWindow();
    void iconIsRead();
    void goneWindowsAnswerNothing();
    void compositionFollowsTheCompositingManager();

private:
    WindowSystem *ws() { return WindowSystem::instance(); }
};

void TstOsWindows::initTestCase()
{
    // QtTest runs initTestCase() before the other slots, and a skip here skips all of them.
    if (QGuiApplication::platformName() != "xcb")
        QSKIP("needs the X server");
    QTRY_VERIFY_WITH_TIMEOUT(ws()->isAvailable(), 5000);
}

void TstOsWindows::fullScreenIsReported()
{
    QWidget window;
    window.setWindowTitle("Game");
    window.resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    const WId nWindow = window.winId();
    // createFullScreenWatcher() is given no window id, so the test first makes its own window the
    // active one.
    QTRY_COMPARE_WITH_TIMEOUT(ws()->activeWindow(), nWindow, 5000);
    QVERIFY(!ws()->isFullScreen(nWindow));

    std::unique_ptr<FullScreenWatcher> pWatcher(ws()->createFullScreenWatcher(nullptr));
    QSignalSpy spy(pWatcher.get(), &FullScreenWatcher::sgFullScreenChanged);
    // The watcher has to start at false, or the first change would not be counted as one.
    QVERIFY(!pWatcher->isFullScreen());

    window.showFullScreen();
    QTRY_VERIFY_WITH_TIMEOUT(ws()->isFullScreen(nWindow), 5000);
    // A doubled report would not slip through: the spy's second entry would then be true, while
    // the check after showNormal() expects false there.
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 5000);
    QCOMPARE(spy.at(0).at(0).toBool(), true);
    QVERIFY(pWatcher->isFullScreen());

    window.showNormal();
    QTRY_VERIFY_WITH_TIMEOUT(!ws()->isFullScreen(nWindow), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 2, 5000);
    QCOMPARE(spy.at(1).at(0).toBool(), false);

    // A second watcher after the first is gone works like the first.
    pWatcher.reset();
    pWatcher.reset(ws()->createFullScreenWatcher(nullptr));
    QSignalSpy spy2(pWatcher.get(), &FullScreenWatcher::sgFullScreenChanged);
    window.showFullScreen();
    QTRY_COMPARE_WITH_TIMEOUT(spy2.count(), 1, 5000);
    QCOMPARE(spy2.at(0).at(0).toBool(), true);
    // Hiding ends full screen without a showNormal(), and the watcher has to report that as well.
    window.hide();
    QTRY_COMPARE_WITH_TIMEOUT(spy2.count(), 2, 5000);
    QCOMPARE(spy2.at(1).at(0).toBool(), false);
}

void TstOsWindows::ourWindowIsListedWithItsTitle()
{
    QWidget window;
    // The dash takes three bytes in UTF-8 and the accented letter two, so a title read back as
    // Latin-1 would not compare equal.
    const QString strTitle = QString::fromUtf8("Notes \xe2\x80\x94 caf\xc3\xa9");
    window.setWindowTitle(strTitle);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const WId nWindow = window.winId();

    // The window manager adds a window to its list some time after the window appears, hence the
    // poll. The checks that follow ask only once.
    QTRY_VERIFY_WITH_TIMEOUT(ws()->clientList().contains(nWindow), 5000);
    QVERIFY(ws()->clientList(true).contains(nWindow));
    QVERIFY(ws()->isWindow(nWindow));
    QCOMPARE(ws()->windowTitle(nWindow), strTitle);
    QVERIFY(!ws()->windowClass(nWindow).isEmpty());
    QVERIFY(!ws()->isDesktopOrDock(nWindow));
    // Id and title have to match in the same entry; a right id in one and a right title in another
    // is not enough.
    bool bListed = false;
    for (const WindowSystem::WindowEntry &entry : ws()->windowList())
        bListed = bListed || (entry.nWindow == nWindow && entry.strTitle == strTitle);
    QVERIFY(bListed);

    window.setWindowTitle("Renamed");
    QTRY_COMPARE_WITH_TIMEOUT(ws()->windowTitle(nWindow), QString("Renamed"), 5000);
    // close() only hides the widget here, and the object lives on to the end of the test. Its
    // window must leave the client list all the same.
    window.close();
    QTRY_VERIFY_WITH_TIMEOUT(!ws()->clientList().contains(nWindow), 5000);
}

void TstOsWindows::minimisedIsReported()
{
    QWidget window;
    window.setWindowTitle("Small");
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const WId nWindow = window.winId();
    QVERIFY(!ws()->isMinimized(nWindow));
    window.showMinimized();
    QTRY_VERIFY_WITH_TIMEOUT(ws()->isMinimized(nWindow), 5000);
    // The state is announced before the window manager has unmapped the
    // window; a restore in between would be lost on the window manager's side.
    QTRY_VERIFY_WITH_TIMEOUT(!window.windowHandle()->isExposed(), 5000);
    window.showNormal();
    QTRY_VERIFY_WITH_TIMEOUT(!ws()->isMinimized(nWindow), 5000);
}

void TstOsWindows::frameGeometryCoversTheWindow()
{
    QWidget window;
    window.setWindowTitle("Framed");
    window.setGeometry(300, 200, 320, 240);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The window manager's title bar and borders are part of it.
    QTRY_VERIFY_WITH_TIMEOUT(ws()->frameGeometry(window.winId()).height() > window.height(), 5000);
    // The macro evaluates both sides again on each try. That matters because Qt, too, learns the
    // frame's size from the window manager only after the window is shown.
    QTRY_COMPARE_WITH_TIMEOUT(ws()->frameGeometry(window.winId()), window.frameGeometry(), 5000);
    QVERIFY(ws()->frameGeometry(window.winId()).contains(window.geometry()));
}

void TstOsWindows::iconIsRead()
{
    QWidget window;
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::red);
    window.setWindowIcon(QIcon(pixmap));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QImage icon;
    // The assignment inside the condition keeps the image of the last try, so the checks below
    // look at the very picture that ended the wait.
    QTRY_VERIFY_WITH_TIMEOUT(!(icon = ws()->windowIcon(window.winId(), 18)).isNull(), 5000);
    QCOMPARE(icon.size(), QSize(18, 18));
    // The 32 pixel icon was asked for at 18, so (9, 9) lies in the middle, away from edges that
    // scaling could blend. An evenly red picture stays red there.
    QCOMPARE(QColor(icon.pixel(9, 9)), QColor(Qt::red));
}

void TstOsWindows::goneWindowsAnswerNothing()
{
    // Only the number outlives the inner block: the widget is destroyed at its closing brace, and
    // the native window with it.
    WId nGone = 0;
    {
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        nGone = window.winId();
    }
    // The queries below are made once, so the window has to be gone for the server before they
    // start.
    QTRY_VERIFY_WITH_TIMEOUT(!ws()->isWindow(nGone), 5000);
    QVERIFY(ws()->windowTitle(nGone).isEmpty());
    QVERIFY(!ws()->isFullScreen(nGone));
    QVERIFY(ws()->frameGeometry(nGone).isNull());
    QVERIFY(ws()->windowIcon(nGone, 18).isNull());
}

void TstOsWindows::compositionFollowsTheCompositingManager()
{
    QVERIFY(QX11Info::isPlatformX11());
    // The test server runs a window manager without compositing.
    QVERIFY(!DesktopComposition::instance()->isEnabled());
    xcb_window_t window = 0;
    QVERIFY(setCompositorSelection(true, window));
    // Asked at once instead of polled: isEnabled() has to be right as soon as
    // setCompositorSelection() returns.
    QVERIFY(DesktopComposition::instance()->isEnabled());
    QVERIFY(setCompositorSelection(false, window));
    QVERIFY(!DesktopComposition::instance()->isEnabled());
}

QTEST_MAIN(TstOsWindows)
#include "tst_OsWindows.moc"
