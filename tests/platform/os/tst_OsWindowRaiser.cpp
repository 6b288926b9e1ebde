#include "os/WindowRaiser.h"
#include "os/WindowSystem.h"
#include "os/X11Connection.h"

#include <QWidget>
#include <QtTest>

// Runs on the test X server with its window manager: one of our windows,
// covered by another, is brought to the front; a window that cannot take the
// focus is still raised and marked urgent.
class TstOsWindowRaiser : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void coveredWindowComesToTheFront();
    void refusedFocusMarksUrgent();

private:
    static bool isTopmostOf(WId nWindow, WId nOther);
    static void showAndWait(QWidget &window, const QString &strTitle);
};

void TstOsWindowRaiser::initTestCase()
{
    if (QGuiApplication::platformName() != "xcb")
        QSKIP("needs the X server");
    QTRY_VERIFY_WITH_TIMEOUT(WindowSystem::instance()->isAvailable(), 5000);
}

bool TstOsWindowRaiser::isTopmostOf(WId nWindow, WId nOther)
{
    const QList<WId> lstStack = WindowSystem::instance()->clientList(true);
    return lstStack.indexOf(nWindow) > lstStack.indexOf(nOther);
}

void TstOsWindowRaiser::showAndWait(QWidget &window, const QString &strTitle)
{
    window.setWindowTitle(strTitle);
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
    QTRY_COMPARE_WITH_TIMEOUT(WindowSystem::instance()->activeWindow(), front.winId(), 5000);

    WindowRaiser::instance()->bringToFront(back.winId());
    QTRY_COMPARE_WITH_TIMEOUT(WindowSystem::instance()->activeWindow(), back.winId(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(isTopmostOf(back.winId(), front.winId()), 5000);
}

void TstOsWindowRaiser::refusedFocusMarksUrgent()
{
    QWidget back;
    back.setAttribute(Qt::WA_ShowWithoutActivating);
    back.setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    showAndWait(back, "No focus");
    QWidget front;
    showAndWait(front, "Front");
    front.activateWindow();
    QTRY_COMPARE_WITH_TIMEOUT(WindowSystem::instance()->activeWindow(), front.winId(), 5000);

    WindowRaiser::instance()->bringToFront(back.winId());
    QTRY_VERIFY_WITH_TIMEOUT(isTopmostOf(back.winId(), front.winId()), 5000);
    X11Connection x;
    auto isUrgent = [&x, &back]() {
        const QVector<quint32> vecHints = x.property32(xcb_window_t(back.winId()), XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 9);
        return !vecHints.isEmpty() && (vecHints.first() & (1u << 8));
    };
    QTRY_VERIFY_WITH_TIMEOUT(isUrgent(), 5000);
    QCOMPARE(WindowSystem::instance()->activeWindow(), front.winId());
}

QTEST_MAIN(TstOsWindowRaiser)
#include "tst_OsWindowRaiser.moc"
