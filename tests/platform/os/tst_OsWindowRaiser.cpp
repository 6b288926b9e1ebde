/*
 * Checks against a live window manager that raising a window really changes the stacking order,
 * the active window and the urgency hint. Each test shows overlapping windows, waits until the one
 * in front is active, asks for the other to be raised and then polls for the result, since the
 * window manager acts on requests in its own time.
 */
#include "os/WindowRaiser.h"
#include "os/WindowSystem.h"
#include "os/X11Connection.h"
#include "support/TestWindows.h"

#include <QWidget>
#include <QTest>
#include <QGuiApplication>
#include <QList>
#include <QObject>
#include <QString>
#include <QVector>

// Runs on the test X server with its window manager: one of our windows,
// covered by another, is brought to the front; a window that cannot take the
// focus from another program's window is still raised and marked urgent,
// while one whose focus stays with another window of ours is only raised.
class TstOsWindowRaiser : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void coveredWindowComesToTheFront();
    void refusedFocusMarksUrgent_data();
    void refusedFocusMarksUrgent();

private:
    static bool isTopmostOf(WId nWindow, WId nOther);
    static bool isUrgent(WId nWindow);
    static void showAndWait(QWidget &window, const QString &strTitle);
};

void TstOsWindowRaiser::initTestCase()
{
    if (QGuiApplication::platformName() != "xcb")
        QSKIP("needs the X server");
    QTRY_VERIFY_WITH_TIMEOUT(WindowSystem::instance()->isAvailable(), 5000);
}

// The stacking list runs from bottom to top, so a higher index is nearer the front. A window that
// is not listed has index -1 and never counts as topmost.
bool TstOsWindowRaiser::isTopmostOf(WId nWindow, WId nOther)
{
    const QList<WId> lstStack = WindowSystem::instance()->clientList(true);
    return lstStack.indexOf(nWindow) > lstStack.indexOf(nOther);
}

void TstOsWindowRaiser::showAndWait(QWidget &window, const QString &strTitle)
{
    window.setWindowTitle(strTitle);
    // The same place and size for each window, so that the one on top covers the other completely.
    window.setGeometry(100, 100, 400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
}

void TstOsWindowRaiser::coveredWindowComesToTheFront()
{
    QWidget back;
    showAndWait(back, "Back");
    QWidget front;
    showAndWait(front, "Front");
    front.activateWindow();
    // Without this wait, the back window might still be active from being shown, and the check
    // after the raise would prove nothing.
    QTRY_COMPARE_WITH_TIMEOUT(WindowSystem::instance()->activeWindow(), front.winId(), 5000);

    WindowRaiser::instance()->bringToFront(back.winId());
    QTRY_COMPARE_WITH_TIMEOUT(WindowSystem::instance()->activeWindow(), back.winId(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(isTopmostOf(back.winId(), front.winId()), 5000);
}

bool TstOsWindowRaiser::isUrgent(WId nWindow)
{
    X11Connection x;
    const QVector<quint32> vecHints = x.property32(xcb_window_t(nWindow), XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 9);
    // The first of the nine WM_HINTS values holds the flags, and bit 8 (256) is the urgency flag.
    // A window without the property counts as not urgent.
    return !vecHints.isEmpty() && (vecHints.first() & (1u << 8));
}

void TstOsWindowRaiser::refusedFocusMarksUrgent_data()
{
    QTest::addColumn<bool>("otherProgram"); // who has the focus
    QTest::addColumn<bool>("urgent");
    QTest::newRow("another program's window") << true << true;
    QTest::newRow("another window of ours") << false << false;
}

void TstOsWindowRaiser::refusedFocusMarksUrgent()
{
    QFETCH(bool, otherProgram);
    QFETCH(bool, urgent);
    QWidget back;
    // Both settings are made before the window is shown, so that it never takes the focus, not
    // even on first appearing.
    back.setAttribute(Qt::WA_ShowWithoutActivating);
    back.setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    showAndWait(back, "No focus");
    QWidget front;
    TestWindows others;
    WId nFront = 0;
    if (otherProgram) {
        // Same position and size as in showAndWait(), so this window covers the back one as well.
        QVERIFY(others.start({{"Front", "Front", 0x808080, 100, 100, 400, 300}}));
        nFront = WId(others.id(0));
        WindowSystem::instance()->activate(nFront);
    } else {
        showAndWait(front, "Front");
        front.activateWindow();
        nFront = front.winId();
    }
    QTRY_COMPARE_WITH_TIMEOUT(WindowSystem::instance()->activeWindow(), nFront, 5000);

    // Asked several times at once, as a window shown with others is.
    for (int i = 0; i < 3; ++i)
        WindowRaiser::instance()->bringToFront(back.winId());
    QTRY_VERIFY_WITH_TIMEOUT(isTopmostOf(back.winId(), nFront), 5000);
    // A hint that should appear can be polled for, but one that should stay away can only be
    // checked after giving it time to turn up, here three times the raiser's own focus wait.
    if (urgent)
        QTRY_VERIFY_WITH_TIMEOUT(isUrgent(back.winId()), 5000);
    else
        QTest::qWait(3 * WindowRaiser::kFocusWaitMs);
    QCOMPARE(isUrgent(back.winId()), urgent);
    // Raising must not have moved the focus: the front window stays active although it is now
    // below.
    QCOMPARE(WindowSystem::instance()->activeWindow(), nFront);
}

QTEST_MAIN(TstOsWindowRaiser)
#include "tst_OsWindowRaiser.moc"
