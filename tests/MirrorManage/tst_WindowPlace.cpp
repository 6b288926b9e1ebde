// The looks at the X server's place of a window shortly after it shows: a
// place the server reports late is taken, a move made through Qt since the
// show is kept against a server that has not reached it yet. The server's
// answers come from a stand-in that reports a chosen place; the window and
// its window manager are real.

#include "MirrorManage/WindowPlace.h"
#include "os/WindowSystem.h"
#include "support/XdoDrag.h"

#include <QSignalSpy>
#include <QTimer>
#include <QWidget>
#include <QTest>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

namespace {

// A server that answers every window's place with one chosen place (what a
// busy server or a late window manager may still report).
class StaleWindowSystem : public WindowSystem
{
public:
    QRect rcFrame;
    bool isAvailable() const override { return true; }
    WId activeWindow() const override { return 0; }
    QList<WId> clientList(bool) const override { return {}; }
    bool isWindow(WId) const override { return true; }
    QString windowTitle(WId) const override { return QString(); }
    QString windowClass(WId) const override { return QString(); }
    bool isFullScreen(WId) const override { return false; }
    bool isMinimized(WId) const override { return false; }
    bool isDesktopOrDock(WId) const override { return false; }
    QRect frameGeometry(WId) const override { return rcFrame; }
    QImage windowIcon(WId, int) const override { return QImage(); }
    FullScreenWatcher *createFullScreenWatcher(QObject *) override { return nullptr; }
};

// A precise single shot: started after the window showed, it fires after the
// look at the server of the same delay.
class LaterShot
{
public:
    explicit LaterShot(int nDelayMs)
        : m_spy(&m_timer, &QTimer::timeout)
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.start(nDelayMs);
    }
    bool fired() const { return !m_spy.isEmpty(); }
    bool wait() { return fired() || m_spy.wait(10000); }

private:
    QTimer m_timer;
    QSignalSpy m_spy;
};

const QSize kSize(400, 300);
const QPoint kShown(300, 200);

enum MoveAt { NoMove, AfterShow, BetweenLooks };

} // namespace

class tst_WindowPlace : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void looksAfterShow_data();
    void looksAfterShow();
};

void tst_WindowPlace::cleanup()
{
    WindowSystem::setInstance(nullptr);
}

void tst_WindowPlace::looksAfterShow_data()
{
    QTest::addColumn<bool>("windowManagerMoves");
    QTest::addColumn<QPoint>("server");
    QTest::addColumn<int>("moveAt");
    QTest::addColumn<QPoint>("expected");
    const QPoint server(900, 500);
    const QPoint moved(200, 600);
    QTest::newRow("a late window-manager answer is taken") << false << server << int(NoMove) << server;
    // Qt's idea changed by the window system after the show is no move of
    // ours: what the server says still wins.
    QTest::newRow("the window manager's own move is no move of ours") << true << server << int(NoMove) << server;
    QTest::newRow("a move after show is kept") << false << kShown << int(AfterShow) << moved;
    QTest::newRow("a move between the two looks is kept") << false << server << int(BetweenLooks) << moved;
}

void tst_WindowPlace::looksAfterShow()
{
    QFETCH(bool, windowManagerMoves);
    QFETCH(QPoint, server);
    QFETCH(int, moveAt);
    QFETCH(QPoint, expected);
    const QPoint moved(200, 600);
    StaleWindowSystem windows;
    windows.rcFrame = QRect(server, kSize);
    WindowSystem::setInstance(&windows);

    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.resize(kSize);
    window.move(kShown);
    window.show();
    WindowPlace::syncAfterShow(&window, "tst_WindowPlace");
    LaterShot firstLook(400);
    LaterShot lastLook(1500);

    if (windowManagerMoves) {
        QVERIFY(xdo({"windowmove", QString::number(window.winId()), "600", "350"}));
        QTRY_VERIFY_WITH_TIMEOUT(window.frameGeometry().topLeft() != kShown
                && window.frameGeometry().topLeft() != server,
            5000);
        if (lastLook.fired())
            QSKIP("the window manager answered only after the last look");
    }
    if (moveAt == AfterShow)
        window.move(moved);
    if (moveAt == BetweenLooks) {
        QVERIFY(firstLook.wait());
        QTRY_COMPARE(window.frameGeometry().topLeft(), server); // the late answer, taken
        if (lastLook.fired())
            QSKIP("the two looks came together: no time between them for a move");
        window.move(moved);
    }
    QVERIFY(lastLook.wait());
    QTRY_COMPARE(window.frameGeometry().topLeft(), expected);
}

QTEST_MAIN(tst_WindowPlace)
#include "tst_WindowPlace.moc"
