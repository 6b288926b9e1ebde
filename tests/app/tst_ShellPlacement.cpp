// The home window on a desktop with a window manager, as a user first meets
// it: Qt's idea of where the frameless window sits must be where the X
// server has it, or everything placed from it (menus, dialogs centred on it,
// a drag of its title bar) lands somewhere else.
#include "Framework/YkSettings.h"
#include "app/MainWindowBase.h"
#include "app/YkSystemTrayIcon.h"
#include "os/WindowSystem.h"
#include "settings/ParameterInfo.h"
#include "uikit/TitleTool.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QTest>
#include <QGuiApplication>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>

namespace {

const char *const kPosKey = "Framework/MainWindowPos";

// The X window a top-level has now (Qt makes it anew when its stacking hint
// changes, QWidget::winId() keeps the old one).
WId liveWindow(QWidget *pWindow)
{
    return pWindow->windowHandle()->winId();
}

// Where the X server has the window (the window manager's view).
QPoint serverPos(QWidget *pWindow)
{
    return WindowSystem::instance()->frameGeometry(liveWindow(pWindow)).topLeft();
}

// A point of a widget on the screen as the X server has its window.
QPoint serverPoint(QWidget *pWidget, const QPoint &local)
{
    QWidget *pWindow = pWidget->window();
    return serverPos(pWindow) + pWidget->mapTo(pWindow, local);
}

bool pointer(const QStringList &args)
{
    return QProcess::execute("xdotool", args) == 0;
}

QString xy(const QPoint &point)
{
    return QString("%1,%2").arg(point.x()).arg(point.y());
}

} // namespace

class TestShellPlacement : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void placedWhereQtBelieves_data();
    void placedWhereQtBelieves();

private:
    void showAsAtStart();
    void checkMenuUnderItsButton();
    void checkTitleBarDrag();

    std::unique_ptr<MainWindowBase> m_pShell;
};

void TestShellPlacement::initTestCase()
{
    QApplication::setQuitOnLastWindowClosed(false);
    YkSystemTrayIcon::setAvailabilityForTesting(1);
    QVERIFY(WindowSystem::instance()->isAvailable());
}

void TestShellPlacement::cleanup()
{
    m_pShell.reset();
    YkSystemTrayIcon::release();
}

// The program's start: the home window sized to its contents, placed (the
// saved place, else centred) and shown.
void TestShellPlacement::showAsAtStart()
{
    m_pShell->adjustSize();
    m_pShell->loadDefaultWindowPos(0, 0, true);
    m_pShell->show();
}

// The title bar's drop-down opens with its corner under the button's, where
// the user sees the button.
void TestShellPlacement::checkMenuUnderItsButton()
{
    QAbstractButton *pButton = m_pShell->findChild<QAbstractButton *>("btnTitleTools");
    QVERIFY(pButton);
    const QPoint expected = serverPoint(pButton, QPoint(0, pButton->height()));
    QPoint opened(-1, -1);
    // The menu runs its own loop: it is read and closed from inside it.
    QTimer watcher;
    connect(&watcher, &QTimer::timeout, [&]() {
        auto *pMenu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!pMenu || pMenu->objectName() != "Menu" || !pMenu->windowHandle()
            || !pMenu->windowHandle()->isExposed())
            return;
        opened = serverPos(pMenu);
        pMenu->close();
    });
    watcher.start(10);
    // On a loaded machine a click sent while the window is still being made
    // anew on the X server can miss it: clicked again then.
    for (int nTry = 0; nTry < 3 && opened == QPoint(-1, -1); ++nTry) {
        const QPoint click = serverPoint(pButton, pButton->rect().center());
        QVERIFY(pointer({"mousemove", QString::number(click.x()), QString::number(click.y()), "click", "1"}));
        QTest::qWaitFor([&] { return opened != QPoint(-1, -1); }, 5000);
    }
    QVERIFY(opened != QPoint(-1, -1));
    QCOMPARE(xy(opened), xy(expected));
}

// A drag of the title bar moves the window by the drag's distance.
void TestShellPlacement::checkTitleBarDrag()
{
    auto *pTitle = m_pShell->findChild<QLabel *>("lblAppTitle");
    QVERIFY(pTitle);
    const QPoint before = serverPos(m_pShell.get());
    const QPoint grab = serverPoint(pTitle, pTitle->rect().center());
    const QPoint distance(90, 60);
    const QPoint middle = grab + distance / 2;
    const QPoint end = grab + distance;
    QVERIFY(pointer({"mousemove", QString::number(grab.x()), QString::number(grab.y()), "mousedown", "1",
        "mousemove", QString::number(middle.x()), QString::number(middle.y()), "mousemove",
        QString::number(end.x()), QString::number(end.y()), "mouseup", "1"}));
    QTRY_COMPARE(xy(serverPos(m_pShell.get())), xy(before + distance));
    QTRY_COMPARE(xy(m_pShell->pos()), xy(before + distance));
}

void TestShellPlacement::placedWhereQtBelieves_data()
{
    QTest::addColumn<QPoint>("saved");
    QTest::addColumn<int>("topMost");
    QTest::addColumn<bool>("onTopWhileShown");

    const QPoint none(-100000, -100000);
    QTest::newRow("fresh start, centred") << none << 2 << false;
    QTest::newRow("the place saved last time") << QPoint(150, 420) << 2 << false;
    QTest::newRow("kept on top from the start") << none << 1 << false;
    // The native window is made anew when its stacking hint changes.
    QTest::newRow("put on top while shown") << QPoint(200, 380) << 2 << true;
}

void TestShellPlacement::placedWhereQtBelieves()
{
    QFETCH(QPoint, saved);
    QFETCH(int, topMost);
    QFETCH(bool, onTopWhileShown);
    YkSettings::instance()->setApplicationParam(kPosKey, saved);
    YkSettings::instance()->setApplicationParam("TopMost", topMost);
    YkSettings::instance()->setApplicationParam("Remind/Close", true);

    m_pShell = std::make_unique<MainWindowBase>(nullptr);
    // Made on the X server before it is placed, the window would be moved to
    // its place afterwards, and the window manager taking it meanwhile can
    // leave Qt believing it sits at the screen's corner.
    QVERIFY2(!m_pShell->internalWinId(), "the home window is made on the X server before it is placed");
    showAsAtStart();
    QVERIFY(QTest::qWaitForWindowExposed(m_pShell.get()));

    QRect expected(QPoint(0, 0), m_pShell->size());
    expected.moveCenter(QGuiApplication::primaryScreen()->availableGeometry().center());
    if (saved.x() > -100000)
        expected.moveTopLeft(saved);
    QTRY_COMPARE(xy(serverPos(m_pShell.get())), xy(expected.topLeft()));
    QTRY_COMPARE(xy(m_pShell->pos()), xy(expected.topLeft()));

    if (onTopWhileShown) {
        m_pShell->onChangeTopMost(1);
        QVERIFY(QTest::qWaitForWindowExposed(m_pShell.get()));
        // The window made anew is placed by the window manager again.
        QTRY_COMPARE_WITH_TIMEOUT(xy(serverPos(m_pShell.get())), xy(expected.topLeft()), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(xy(m_pShell->pos()), xy(expected.topLeft()), 15000);
    }
    // The engine is handed the window that is on the screen now.
    QCOMPARE(quint64(ParameterInfo::instance()->getMainWindowHandle()), quint64(liveWindow(m_pShell.get())));
    QCOMPARE(quint64(m_pShell->getActiveWinId()), quint64(liveWindow(m_pShell.get())));

    checkMenuUnderItsButton();
    checkTitleBarDrag();
}

QTEST_MAIN(TestShellPlacement)
#include "tst_ShellPlacement.moc"
