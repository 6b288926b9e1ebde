// The full-screen watcher on the test X server with its window manager: a
// window of ours going full screen and back is reported through the
// watcher's signal and through the process-wide callback.
#include "app/ListenAppFull.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QWidget>
#include <QTest>
#include <QObject>
#include <QTimer>
#include <memory>

// Each test brings up an active window, creates a watcher, switches the window to full screen and
// counts the watcher's signals with a spy. The process-wide pointer is checked too: it names the
// living watcher and is null once that one is gone.
class TestListenAppFull : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void reportsEnteringAndLeaving();
    void laterWatcherWorksAndLoopGoesOn();

private:
    void showActive(QWidget &window);
};

void TestListenAppFull::initTestCase()
{
    // A skip in initTestCase() skips the other tests of the class as well.
    if (QGuiApplication::platformName() != "xcb")
        QSKIP("needs the X server");
}

void TestListenAppFull::showActive(QWidget &window)
{
    window.resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window, 5000));
}

void TestListenAppFull::reportsEnteringAndLeaving()
{
    QWidget game;
    game.setWindowTitle("Game");
    showActive(game);
    // Created only after the window is up and active, so the exact signal counts below start from
    // a settled normal window.
    ListenAppFull watcher;
    QVERIFY(watcher.isWatching());
    // QCOMPARE needs both sides to have the same type, hence the cast to the base class.
    QCOMPARE(ListenAppFull::current(), static_cast<CallBackFullChange *>(&watcher));
    QSignalSpy spy(&watcher, &ListenAppFull::appfullChange);

    game.showFullScreen();
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 5000);
    QCOMPARE(spy.at(0).at(0).toBool(), true);

    game.showNormal();
    // The spy keeps both signals: entry 0 is the entering, entry 1 the leaving.
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 2, 5000);
    QCOMPARE(spy.at(1).at(0).toBool(), false);
}

void TestListenAppFull::laterWatcherWorksAndLoopGoesOn()
{
    QWidget game;
    game.setWindowTitle("Game 2");
    showActive(game);
    {
        ListenAppFull first;
    }
    QCOMPARE(ListenAppFull::current(), static_cast<CallBackFullChange *>(nullptr));
    // Held by pointer so that it can be deleted in mid-test, while the window is still full
    // screen.
    auto second = std::make_unique<ListenAppFull>();
    QSignalSpy spy(second.get(), &ListenAppFull::appfullChange);
    game.showFullScreen();
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 5000);
    QCOMPARE(spy.at(0).at(0).toBool(), true);
    second.reset();
    // Deleting the watcher leaves the program's event loop running.
    bool ticked = false;
    // The timer can fire only if events are still being processed after the deletion.
    QTimer::singleShot(10, [&ticked]() { ticked = true; });
    QTRY_VERIFY_WITH_TIMEOUT(ticked, 2000);
    game.showNormal();
}

QTEST_MAIN(TestListenAppFull)
#include "tst_ListenAppFull.moc"
