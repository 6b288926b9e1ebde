// The mini bar's buttons and menus on the test X server, wired to a real home
// window over the fake engine the way the shell wires them: each button's
// request, the context menu, which buttons each recording mode shows, the
// display menu with the home window's borrowed region entries ("OFF" turns
// the display off and disables them), the camera and sound switches, the
// target buttons, and the bar's look in both skins.
#include "Framework/YkResourceMgr.h"
#include "Framework/YkSettings.h"
#include "devices/CameraManager.h"
#include "mainwindow/HomeTestHost.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MenuAudio.h"
#include "recording/mini/GwFloatWindow.h"
#include "recording/core/RecordHost.h"
#include "settings/ParameterInfo.h"
#include "settings/PersetRecord.h"
#include "settings/ui/PersetMenuView.h"
#include "support/FakeEngine.h"
#include "support/WidgetLook.h"
#include "uikit/GwSwitchButton.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QTest>
#include <QByteArray>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

namespace {
// The target buttons in the order modesShowTheirButtons() collects them. Its expected lists have
// to keep this order, for example btnMoniter before btnCamera.
const QStringList kTargetButtons = {"btnGame", "btnWindow", "btnMoniter", "btnMoniterOff", "btnCamera", "btnCameraOff"};

// Keeps the warnings and the statistics events the bar sends.
class BarHost : public MessageHost
{
public:
    // Keeps the text alone and returns at once, so a warning leaves no dialog for the test to
    // close.
    void warning(QWidget *, const QString &strText) override { lstWarnings << strText; }
    void sendEventById(int nId) override { lstEvents << nId; }
    // Kept in order of arrival. The tests compare whole lists, so one warning or event too many
    // fails as well.
    QStringList lstWarnings;
    QList<int> lstEvents;
};

// Runs fn on the menu once it is up (for menus that block their opener).
void whenShown(QMenu *pMenu, const std::function<void(QMenu *)> &fn)
{
    // Polls every 5 ms. The timer also fires inside the event loop a blocking menu runs, so fn can
    // act while the opener is still waiting. Call this before opening the menu, and keep the menu
    // alive until then.
    auto *pTimer = new QTimer(qApp);
    QObject::connect(pTimer, &QTimer::timeout, [pTimer, pMenu, fn]() {
        if (!pMenu->isVisible())
            return;
        // The timer is in the middle of its own timeout signal, so it is only marked here and
        // deleted once control is back in the event loop.
        pTimer->deleteLater();
        fn(pMenu);
    });
    pTimer->start(5);
}

// The choices are radio buttons placed inside the menu, so they are looked up as child widgets and
// not as actions. The text has to match exactly; without a match the result is null.
QRadioButton *entry(QMenu *pMenu, const QString &strText)
{
    for (QRadioButton *pEntry : pMenu->findChildren<QRadioButton *>()) {
        if (pEntry->text() == strText)
            return pEntry;
    }
    return nullptr;
}

// The checked entry gets a star, so one list comparison covers both the entries and the choice:
// "OFF", "DISPLAY1*", "DISPLAY2" means that the first display is chosen. Filtering by "*" leaves
// the choice alone.
QStringList entryTexts(QMenu *pMenu)
{
    QStringList lstTexts;
    for (QRadioButton *pEntry : pMenu->findChildren<QRadioButton *>())
        lstTexts << pEntry->text() + (pEntry->isChecked() ? "*" : "");
    return lstTexts;
}

// Opens the menu, clicks its entry (on the label, or on the free end of its
// row) and waits for the menu to go.
void choose(QMenu *pMenu, const QString &strText, bool bRowEnd = false)
{
    // popup() returns at once, unlike exec(), so the click can follow in plain order without
    // whenShown().
    pMenu->popup(QPoint(100, 100));
    QVERIFY(QTest::qWaitForWindowExposed(pMenu));
    QRadioButton *pEntry = entry(pMenu, strText);
    QVERIFY2(pEntry, qPrintable(strText));
    // The free end is 4 px from the right edge of the entry, the label 12 px from the left; both
    // at half height.
    const QPoint ptClick = bRowEnd ? QPoint(pEntry->width() - 4, pEntry->height() / 2) : QPoint(12, pEntry->height() / 2);
    QTest::mouseClick(pEntry, Qt::LeftButton, Qt::NoModifier, ptClick);
    QTRY_VERIFY(!pMenu->isVisible());
}

// Gives object names, not texts, and leaves out separators. An empty list means that no entry can
// be chosen.
QStringList enabledTexts(const QList<QAction *> &lstActions)
{
    QStringList lstTexts;
    for (QAction *pAction : lstActions) {
        if (!pAction->isSeparator() && pAction->isEnabled())
            lstTexts << pAction->objectName();
    }
    return lstTexts;
}
} // namespace

class tst_GwFloatWindowBar : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void buttonsSendTheirRequests_data();
    void buttonsSendTheirRequests();
    void contextMenu();
    void modesShowTheirButtons_data();
    void modesShowTheirButtons();
    void displayOffDisablesTheBorrowedRegionEntries();
    void displayButtonOpensItsMenu();
    void cameraMenu_data();
    void cameraMenu();
    void noCameraWarns();
    void cameraStates_data();
    void cameraStates();
    void soundButtons_data();
    void soundButtons();
    void targetButtons();
    void look_data();
    void look();

private:
    // Finds hidden buttons too, so a test can check that one is not visible. An unknown name gives
    // null.
    QToolButton *button(const char *pszName) const { return m_pBar->findChild<QToolButton *>(pszName); }
    void showBar();

    // Declared in the order init() builds them; cleanup() resets them in reverse.
    std::unique_ptr<BarHost> m_pHost;
    std::unique_ptr<RecordingRaiser> m_pRaiser;
    std::unique_ptr<FakeShell> m_pShell;
    std::unique_ptr<MainWindow> m_pHome;
    std::unique_ptr<GwFloatWindow> m_pBar;
};

void tst_GwFloatWindowBar::initTestCase()
{
    PersetMenuView::install();
    // The tests hide and close windows that may be the last visible ones, which by default makes
    // Qt quit the application.
    QApplication::setQuitOnLastWindowClosed(false);
}

// Runs before each data row, so a row starts with fresh windows and the same devices. The fake
// devices are set before the windows are made, and the home window before the bar that borrows its
// menus.
void tst_GwFloatWindowBar::init()
{
    FakeEngine &engine = FakeEngine::instance();
    engine.reset();
    // Two displays side by side, the second starting at x 1280 where the first ends. The display
    // menu is expected to list them by these names below "OFF".
    engine.setDisplays({FakeEngine::makeDisplay("DISPLAY1", {0, 0, 1280, 1024}, {0, 0, 1280, 1024}),
                        FakeEngine::makeDisplay("DISPLAY2", {1280, 0, 2560, 1024}, {1280, 0, 2560, 1024})});
    // The order matters: the camera menu lists them this way, and modesShowTheirButtons() keeps
    // the first ones when it cuts the list. "USB Cam" is the one with the id cam-b.
    engine.setCameras({FakeEngine::makeCamera("Desk Cam", "cam-a"), FakeEngine::makeCamera("USB Cam", "cam-b")});
    engine.setRenderDevices({FakeEngine::makeAudioDevice("Speakers", "spk")});
    engine.setCaptureDevices({FakeEngine::makeAudioDevice("Headset", "mic")});
    YkSettings::instance()->setApplicationParam("Remind/GameGuide", true);
    m_pHost = std::make_unique<BarHost>();
    m_pRaiser = std::make_unique<RecordingRaiser>();
    m_pShell = std::make_unique<FakeShell>();
    m_pHome = std::make_unique<MainWindow>(nullptr);
    m_pHome->setMainWindowBase(m_pShell.get());
    m_pHome->initGameMenus();
    m_pHome->initCoreProperty();
    // Video mode with the display on is the starting point, so the display tests find DISPLAY1
    // chosen and the button checked.
    ParameterInfo::instance()->setRecordType(RecordType_Video);
    ParameterInfo::instance()->setVideoStream(true);

    // Wired as the shell wires it.
    m_pBar = std::make_unique<GwFloatWindow>();
    GwFloatWindow *f = m_pBar.get();
    MainWindow *m = m_pHome.get();
    // soundButtons() later finds these on the speaker and the microphone button, as AudioMenu and
    // MicMenu.
    f->setAudioMenus(new MenuAudio(f, 0), new MenuAudio(f, 1));
    // The bar reaches the home window by these signals, so a choice made in the bar changes the
    // display there. Without them the checks on the home window's switch and its region entries
    // would have nothing to see.
    connect(f, &GwFloatWindow::switchOffMoniter, m, &MainWindow::onDisplaySwitch);
    connect(f, &GwFloatWindow::changeMoniter, m, &MainWindow::onChangeScreen);
    connect(f, &GwFloatWindow::actionTriggeredFromFloatWindow, m, &MainWindow::onCustomMenu);
    connect(f, &GwFloatWindow::sgShowLockApp, m, &MainWindow::onLockApp);
    // The menus still belong to the home window and the bar only borrows them, so the home window
    // has to outlive the bar.
    f->setMenus(m->getMenuCustom(), m->getMenuShotMenu(), m->getGameSelectMenu());
}

// The bar goes first because it uses the home window's menus, then the home window before its
// shell, and the singletons after the windows that use them.
void tst_GwFloatWindowBar::cleanup()
{
    m_pBar.reset();
    m_pHome.reset();
    m_pShell.reset();
    m_pRaiser.reset();
    m_pHost.reset();
    ParameterInfo::releaseInstance();
    CameraManager::releaseInstance();
    // Cleared last, so that values stored while the windows were torn down do not reach the next
    // row.
    for (const QString &strKey : YkSettings::instance()->allKeys())
        YkSettings::instance()->removeApplicationParam(strKey);
}

// The bar was already built in init(), so tests that need other devices or settings change them
// before this call. The place is clear of the screen edges, where a bar could dock, and the wait
// ensures a window on screen before visibility is checked or a button clicked.
void tst_GwFloatWindowBar::showBar()
{
    m_pBar->move(100, 300);
    m_pBar->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pBar.get()));
}

void tst_GwFloatWindowBar::buttonsSendTheirRequests_data()
{
    QTest::addColumn<QString>("name");
    // Holds the string made by SIGNAL(), including the code character the macro puts in front.
    QTest::addColumn<QByteArray>("signal");
    QTest::newRow("start") << "btnStart" << QByteArray(SIGNAL(start()));
    QTest::newRow("preferences") << "btnOptions" << QByteArray(SIGNAL(showOptions()));
    QTest::newRow("history") << "btnHistory" << QByteArray(SIGNAL(showHistory()));
    QTest::newRow("screenshot") << "btnSnapshot" << QByteArray(SIGNAL(snapshot()));
    QTest::newRow("back to the home window") << "btnbackToMainWin" << QByteArray(SIGNAL(showMain()));
}

// Listens to all five requests at once, so a button that sends a second one, or the wrong one,
// fails too.
void tst_GwFloatWindowBar::buttonsSendTheirRequests()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, signal);
    showBar();
    QList<QSignalSpy *> lstSpies;
    for (const char *pszSignal : {SIGNAL(start()), SIGNAL(showOptions()), SIGNAL(showHistory()), SIGNAL(snapshot()),
                                  SIGNAL(showMain())})
        lstSpies << new QSignalSpy(m_pBar.get(), pszSignal);
    QToolButton *pButton = button(qPrintable(name));
    QVERIFY(pButton->isVisible());
    QVERIFY(!pButton->toolTip().isEmpty());
    // The main part of the button, away from a menu arrow.
    QTest::mouseClick(pButton, Qt::LeftButton, Qt::NoModifier, QPoint(pButton->width() / 3, pButton->height() / 2));
    for (QSignalSpy *pSpy : lstSpies) {
        // QSignalSpy gives the bare signature while SIGNAL() puts one character in front of it;
        // mid(1) drops that, turning "2start()" into "start()".
        QCOMPARE(pSpy->count(), pSpy->signal() == signal.mid(1) ? 1 : 0);
        delete pSpy;
    }
    // Only the screenshot button reports a statistics event, and just once; the other four leave
    // the list empty.
    QCOMPARE(m_pHost->lstEvents, name == "btnSnapshot" ? QList<int>({0x4206}) : QList<int>());
    // Going back to the home window takes the bar away first.
    QCOMPARE(m_pBar->isVisible(), name != "btnbackToMainWin");
}

void tst_GwFloatWindowBar::contextMenu()
{
    showBar();
    QSignalSpy start(m_pBar.get(), &GwFloatWindow::start);
    QSignalSpy task(m_pBar.get(), &GwFloatWindow::taskTriggered);
    QSignalSpy showMain(m_pBar.get(), &GwFloatWindow::showMain);
    QMenu *pMenu = m_pBar->contextMenu();
    QStringList lstTexts;
    for (QAction *pAction : pMenu->actions())
        lstTexts << pAction->text();
    // The order counts beyond this line: the test picks the entries below by index. "Exit program"
    // is only listed, not triggered.
    QCOMPARE(lstTexts, QStringList({"Start recording", "Show main window", "Task schedule", "Exit program"}));

    // A right press on the bar runs the menu at the cursor.
    const QPoint ptFree = m_pBar->findChild<QWidget *>("frmContent")->geometry().topLeft() + QPoint(2, 2);
    // The menu opens where the cursor is, and a synthetic press does not move it, so it is placed
    // by hand. The point lies 2 px inside the corner of frmContent, meant to miss the buttons.
    QCursor::setPos(m_pBar->mapToGlobal(ptFree));
    // Has to be set up before the press, which does not return while the menu is running.
    whenShown(pMenu, [](QMenu *pShown) {
        const QPoint ptEntry = pShown->actionGeometry(pShown->actions().at(0)).center();
        QTest::mouseClick(pShown, Qt::LeftButton, Qt::NoModifier, ptEntry);
    });
    QTest::mousePress(m_pBar.get(), Qt::RightButton, Qt::NoModifier, ptFree);
    QTRY_COMPARE(start.count(), 1);
    // The remaining entries are triggered directly, without opening the menu again. "Show main
    // window" comes last because it hides the bar.
    pMenu->actions().at(2)->trigger();
    QCOMPARE(task.count(), 1);
    pMenu->actions().at(1)->trigger();
    QCOMPARE(showMain.count(), 1);
    QVERIFY(!m_pBar->isVisible());
}

void tst_GwFloatWindowBar::modesShowTheirButtons_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("cameras");
    QTest::addColumn<QStringList>("shown");
    const QStringList withCamera = {"btnMoniter", "btnCamera"};
    QTest::newRow("video") << 0 << 2 << withCamera;
    // With no camera the off button takes the place of btnCamera, although the mode itself would
    // offer one.
    QTest::newRow("video without a camera") << 0 << 0 << QStringList({"btnMoniter", "btnCameraOff"});
    QTest::newRow("audio") << 1 << 2 << QStringList({"btnMoniterOff", "btnCameraOff"});
    QTest::newRow("game") << 2 << 2 << QStringList({"btnGame", "btnCamera"});
    QTest::newRow("locked window") << 5 << 0 << QStringList({"btnWindow", "btnCameraOff"});
    // One camera is enough for btnCamera to show.
    QTest::newRow("custom") << 9 << 1 << withCamera;
    // Phone and webcam modes change nothing: the bar keeps the audio look.
    QTest::newRow("phone") << 3 << 2 << QStringList({"btnMoniterOff", "btnCameraOff"});
    QTest::newRow("webcam") << 4 << 2 << QStringList({"btnMoniterOff", "btnCameraOff"});
}

void tst_GwFloatWindowBar::modesShowTheirButtons()
{
    QFETCH(int, mode);
    QFETCH(int, cameras);
    QFETCH(QStringList, shown);
    // Keeps the first entries of the fake list, 0 or 1 of them, before the bar is shown.
    if (cameras < 2)
        FakeEngine::instance().setCameras(FakeEngine::instance().cameras().mid(0, cameras));
    showBar();
    // Starts from audio mode, so that a mode which changes nothing can be told apart: 3 and 4 have
    // to leave the audio buttons and recordMode() at 1.
    m_pBar->setRecordMode(1);
    m_pBar->setRecordMode(mode);
    QStringList lstShown;
    for (const QString &strName : kTargetButtons) {
        if (button(qPrintable(strName))->isVisible())
            lstShown << strName;
    }
    QCOMPARE(lstShown, shown);
    QCOMPARE(m_pBar->recordMode(), mode == 3 || mode == 4 ? 1 : mode);
    // The off button is disabled in audio mode alone. Without a camera it stays enabled in the
    // other modes, since noCameraWarns() clicks it to get the warning.
    QCOMPARE(button("btnCameraOff")->isEnabled(), m_pBar->recordMode() != 1);
}

// Borrowed from the home window, the region entries follow the display: "OFF"
// turns the home window's display off and disables them, a display turns it
// on and enables them; chosen in the bar, a region entry works as at home.
void tst_GwFloatWindowBar::displayOffDisablesTheBorrowedRegionEntries()
{
    showBar();
    m_pBar->setRecordMode(0);
    QMenu *pDisplays = m_pBar->displayMenu();
    QMenu *pRegion = m_pHome->getMenuCustom();
    QCOMPARE(entryTexts(pDisplays), QStringList({"OFF", "DISPLAY1*", "DISPLAY2"}));
    // The bar's menu holds the very same QAction objects, not copies, so disabling one in the home
    // window disables it here too.
    for (QAction *pAction : pRegion->actions())
        QVERIFY(pDisplays->actions().contains(pAction));
    // Taken as the measure for later: turning the display on again has to restore this very set,
    // and not simply enable everything.
    const QStringList lstRegion = enabledTexts(pRegion->actions());
    QVERIFY(!lstRegion.isEmpty());
    auto *pHomeDisplay = m_pHome->findChild<GwSwitchButton *>("btnUseDisplay");
    QVERIFY(pHomeDisplay);

    // The choice goes out through the bar's signal, and the home window turns the display off.
    // That is why the model, the home window's switch and the bar's own button are all checked
    // afterwards.
    choose(pDisplays, "OFF");
    QCOMPARE(enabledTexts(pRegion->actions()), QStringList());
    QVERIFY(!ParameterInfo::instance()->isVideoStream());
    QVERIFY(!pHomeDisplay->isChecked());
    QVERIFY(!button("btnMoniter")->isChecked());
    QCOMPARE(button("btnMoniter")->toolTip(), QString("Display (OFF)"));

    // Choosing a display must not be forwarded as if it were a region entry.
    QSignalSpy forwardedEntries(m_pBar.get(), &GwFloatWindow::actionTriggeredFromFloatWindow);
    // Clicks the free end of the row, beyond the text: the whole row has to work as the entry.
    choose(pDisplays, "DISPLAY2", true);
    QCOMPARE(forwardedEntries.count(), 0);
    QCOMPARE(enabledTexts(pRegion->actions()), lstRegion);
    QVERIFY(ParameterInfo::instance()->isVideoStream());
    QVERIFY(pHomeDisplay->isChecked());
    // Display indexes count from 0, so DISPLAY2 is 1.
    QCOMPARE(scGetCaptureDisplayIndex(), 1);
    QCOMPARE(button("btnMoniter")->toolTip(), QString("Display (ON)"));

    // A region entry reaches the home window once, through its own menu.
    QSignalSpy forwarded(m_pBar.get(), &GwFloatWindow::actionTriggeredFromFloatWindow);
    QSignalSpy regionTriggered(pRegion, &QMenu::triggered);
    // Opened by hand because region entries are plain actions, which choose() does not find.
    pDisplays->popup(QPoint(100, 100));
    QVERIFY(QTest::qWaitForWindowExposed(pDisplays));
    QAction *pFirst = nullptr;
    for (QAction *pAction : pRegion->actions()) {
        // An entry with a submenu would open it instead of triggering, so the first plain one is
        // used.
        if (!pAction->isSeparator() && pAction->menu() == nullptr) {
            pFirst = pAction;
            break;
        }
    }
    QVERIFY(pFirst);
    // The action lies at a different place in each menu that holds it, so its position is asked of
    // the menu being clicked.
    QTest::mouseClick(pDisplays, Qt::LeftButton, Qt::NoModifier, pDisplays->actionGeometry(pFirst).center());
    QTRY_VERIFY(!pDisplays->isVisible());
    // The shared action already makes the home window's own menu emit triggered. If the bar
    // forwarded it as well, the home window would handle the same choice twice.
    QCOMPARE(regionTriggered.count(), 1);
    QCOMPARE(forwarded.count(), 0);

    // The home window's own display switch shows on the bar.
    m_pBar->setDisplayChecked(false);
    QCOMPARE(entryTexts(pDisplays).filter("*"), QStringList({"OFF*"}));
    QCOMPARE(enabledTexts(pRegion->actions()), lstRegion);
}

// The button opens the menu; closed without a choice, the button still shows
// the display as it is.
void tst_GwFloatWindowBar::displayButtonOpensItsMenu()
{
    showBar();
    m_pBar->setRecordMode(0);
    QToolButton *pButton = button("btnMoniter");
    QVERIFY(pButton->isChecked());
    bool bShown = false;
    // Set up before the click, since the button may not return until its menu is closed.
    whenShown(m_pBar->displayMenu(), [&bShown](QMenu *pMenu) {
        bShown = true;
        pMenu->close();
    });
    QTest::mouseClick(pButton, Qt::LeftButton, Qt::NoModifier, QPoint(pButton->width() / 3, pButton->height() / 2));
    QTRY_VERIFY(bShown);
    // A click flips a checkable button, so after a menu closed without a choice the button has to
    // be back in line with the display, which is still on.
    QVERIFY(pButton->isChecked());
    QVERIFY(ParameterInfo::instance()->isVideoStream());
}

void tst_GwFloatWindowBar::cameraMenu_data()
{
    QTest::addColumn<bool>("webcamOn");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("switchedTo"); // the switch's value, empty when none
    QTest::addColumn<QString>("storedId");
    // Empty in each row: choosing from the menu does not open a camera by itself.
    QTest::addColumn<QString>("openCamera");
    QTest::newRow("a camera while the webcam is off") << false << "USB Cam" << "true" << "cam-b" << "";
    // The choice is stored; a camera not open yet is opened by the next start.
    QTest::newRow("a camera while the webcam is on") << true << "USB Cam" << "" << "cam-b" << "";
    QTest::newRow("off") << true << "OFF" << "false" << "" << "";
}

void tst_GwFloatWindowBar::cameraMenu()
{
    QFETCH(bool, webcamOn);
    QFETCH(QString, choice);
    QFETCH(QString, switchedTo);
    QFETCH(QString, storedId);
    QFETCH(QString, openCamera);
    // Set before the bar is shown; the rows start with the webcam either off or already on.
    ParameterInfo::instance()->setCameraEnable(webcamOn ? 1 : 0);
    showBar();
    m_pBar->setRecordMode(0);
    QSignalSpy switched(m_pBar.get(), &GwFloatWindow::switchOffCamera);
    // No camera has been chosen yet in these rows, so "OFF" carries the star even where the webcam
    // is enabled.
    QCOMPARE(entryTexts(m_pBar->cameraMenu()), QStringList({"OFF*", "Desk Cam", "USB Cam"}));
    QToolButton *pButton = button("btnCamera");
    // Unlike choose(), this goes through the button that opens the menu. The choice is captured by
    // value, as the function runs later from the timer.
    whenShown(m_pBar->cameraMenu(), [choice](QMenu *pMenu) { QTest::mouseClick(entry(pMenu, choice), Qt::LeftButton); });
    QTest::mouseClick(pButton, Qt::LeftButton, Qt::NoModifier, QPoint(pButton->width() / 3, pButton->height() / 2));
    QTRY_VERIFY(!m_pBar->cameraMenu()->isVisible());
    // With the webcam already on, choosing a camera sends no switch; only a real change from off
    // to on or from on to off does.
    QCOMPARE(switched.count(), switchedTo.isEmpty() ? 0 : 1);
    if (!switchedTo.isEmpty())
        QCOMPARE(switched.at(0).at(0).toBool(), switchedTo == "true");
    QCOMPARE(ParameterInfo::instance()->getCameraOption().deviceId, storedId);
    QCOMPARE(CameraManager::instance()->cameraId(), openCamera);
    // The button follows the choice in each row, also where no switch was sent.
    QCOMPARE(pButton->isChecked(), choice != "OFF");
    QCOMPARE(pButton->toolTip(), choice != "OFF" ? QString("Webcam (ON)") : QString("Webcam (OFF)"));
}

// With the cameras taken away before the bar is shown, only the off button is there. Its click has
// to give one warning and leave the camera menu closed.
void tst_GwFloatWindowBar::noCameraWarns()
{
    FakeEngine::instance().setCameras({});
    showBar();
    m_pBar->setRecordMode(0);
    QToolButton *pButton = button("btnCameraOff");
    QVERIFY(pButton->isVisible());
    QTest::mouseClick(pButton, Qt::LeftButton, Qt::NoModifier, QPoint(pButton->width() / 3, pButton->height() / 2));
    // Compared letter for letter, so a change to the bar's message needs the same change here.
    QCOMPARE(m_pHost->lstWarnings,
             QStringList({"No camera found, please eusure that the camera is on and working."}));
    QVERIFY(!m_pBar->cameraMenu()->isVisible());
    QVERIFY(!button("btnCamera")->isChecked());
}

void tst_GwFloatWindowBar::cameraStates_data()
{
    QTest::addColumn<int>("mode");
    // The value sent with canUseCamera. State 0 checks the button and stars the stored camera,
    // state 1 clears it and stars "OFF"; look() counts on the same meaning.
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QString>("checkedEntry");
    QTest::newRow("off") << 0 << 0 << "btnCamera" << true << "USB Cam*";
    QTest::newRow("on") << 0 << 1 << "btnCamera" << false << "OFF*";
    QTest::newRow("not usable") << 0 << 2 << "btnCameraOff" << false << "OFF*";
    QTest::newRow("usable again") << 0 << 3 << "btnCamera" << false << "OFF*";
    // A camera becoming usable again must not bring back btnCamera in audio mode, which keeps the
    // off button.
    QTest::newRow("usable again, audio mode") << 1 << 3 << "btnCameraOff" << false << "OFF*";
}

void tst_GwFloatWindowBar::cameraStates()
{
    QFETCH(int, mode);
    QFETCH(int, state);
    QFETCH(QString, shown);
    QFETCH(bool, checked);
    QFETCH(QString, checkedEntry);
    // cam-b is "USB Cam" in the fake list, which is why state 0 is expected to star that entry.
    ParameterInfo::instance()->setCameraDeviceID("cam-b");
    showBar();
    m_pBar->setRecordMode(mode);
    // State 3 lifts state 2, so the camera has to be made unusable first; otherwise the bar would
    // be showing btnCamera already.
    if (state == 3)
        emit CameraManager::instance()->canUseCamera(2);
    // The signal is emitted on the manager directly, so the bar's reaction is tested without
    // opening a camera.
    emit CameraManager::instance()->canUseCamera(state);
    QVERIFY(button(qPrintable(shown))->isVisible());
    // One button of the pair has to give way to the other; both at once would be wrong.
    QVERIFY(!button(shown == "btnCamera" ? "btnCameraOff" : "btnCamera")->isVisible());
    QCOMPARE(button("btnCamera")->isChecked(), checked);
    QCOMPARE(entryTexts(m_pBar->cameraMenu()).filter("*"), QStringList({checkedEntry}));
}

void tst_GwFloatWindowBar::soundButtons_data()
{
    QTest::addColumn<bool>("render");
    QTest::addColumn<bool>("hasDevice");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("offEnabled");
    QTest::addColumn<QString>("afterClick");
    // The value the signal carries, or empty where the click must send nothing.
    QTest::addColumn<QString>("sent");
    QTest::newRow("system sound on") << true << true << true << "btnSpeaker" << true << "btnSpeakerOff" << "false";
    QTest::newRow("system sound off") << true << true << false << "btnSpeakerOff" << true << "btnSpeaker" << "true";
    // The setting says on, but without a device the off button shows and is disabled, so the click
    // changes nothing and sends nothing.
    QTest::newRow("no speaker") << true << false << true << "btnSpeakerOff" << false << "btnSpeakerOff" << "";
    QTest::newRow("microphone on") << false << true << true << "btnMicrophone" << true << "btnMicrophoneOff"
                                   << "false";
    QTest::newRow("microphone off") << false << true << false << "btnMicrophoneOff" << true << "btnMicrophone"
                                    << "true";
    QTest::newRow("no microphone") << false << false << false << "btnMicrophoneOff" << false << "btnMicrophoneOff"
                                   << "";
}

void tst_GwFloatWindowBar::soundButtons()
{
    QFETCH(bool, render);
    QFETCH(bool, hasDevice);
    QFETCH(bool, on);
    QFETCH(QString, shown);
    QFETCH(bool, offEnabled);
    QFETCH(QString, afterClick);
    QFETCH(QString, sent);
    // Only the kind under test loses its device; the other keeps its own.
    if (!hasDevice) {
        if (render)
            FakeEngine::instance().setRenderDevices({});
        else
            FakeEngine::instance().setCaptureDevices({});
    }
    if (render)
        ParameterInfo::instance()->setAudioEnable(on);
    else
        ParameterInfo::instance()->setMicEnable(on);
    showBar();
    const QString strOn = render ? "btnSpeaker" : "btnMicrophone";
    const QString strOff = strOn + "Off";
    QVERIFY(button(qPrintable(shown))->isVisible());
    QVERIFY(!button(qPrintable(shown == strOn ? strOff : strOn))->isVisible());
    QCOMPARE(button(qPrintable(strOff))->isEnabled(), offEnabled);
    // The menu hangs on the on button even while the off button is the one showing.
    QVERIFY(button(qPrintable(strOn))->menu());
    QCOMPARE(button(qPrintable(strOn))->menu()->objectName(), render ? QString("AudioMenu") : QString("MicMenu"));

    QSignalSpy speaker(m_pBar.get(), &GwFloatWindow::speakerChanged);
    QSignalSpy microphone(m_pBar.get(), &GwFloatWindow::microphonerChanged);
    QToolButton *pShown = button(qPrintable(shown));
    // A third of the width from the left keeps clear of the menu arrow. A disabled button ignores
    // the click, which the rows without a device rely on.
    QTest::mouseClick(pShown, Qt::LeftButton, Qt::NoModifier, QPoint(pShown->width() / 3, pShown->height() / 2));
    QVERIFY(button(qPrintable(afterClick))->isVisible());
    QSignalSpy &spy = render ? speaker : microphone;
    // The sum also catches a speaker click that sends the microphone's signal, or the reverse.
    QCOMPARE(speaker.count() + microphone.count(), sent.isEmpty() ? 0 : 1);
    if (!sent.isEmpty())
        QCOMPARE(spy.at(0).at(0).toBool(), sent == "true");
}

// The game button runs the home window's game menu below itself; the window
// button asks for the lock-window dialog.
void tst_GwFloatWindowBar::targetButtons()
{
    showBar();
    m_pBar->setRecordMode(2);
    QToolButton *pGame = button("btnGame");
    QVERIFY(pGame->isVisible());
    // The bar lays itself out again for the game button (and the window
    // manager may still move it): the user presses a button that has come
    // to rest.
    QRect rcGame;
    // Compares the button's place and size with those of the call before. The first call compares
    // with an empty rectangle and fails, so QTRY_VERIFY goes on until two readings in a row agree.
    const auto atRest = [&] {
        // Carries out waiting layouts first, so that two equal readings are not just a layout
        // still to come.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QRect rcNow(pGame->mapToGlobal(QPoint()), pGame->size());
        const bool bSame = rcNow == rcGame;
        rcGame = rcNow;
        return bSame;
    };
    QTRY_VERIFY(atRest());
    QPoint ptMenu;
    // Set up before the press, which may wait for the menu. The position is read while the menu is
    // up, and closing it lets the press return.
    whenShown(m_pHome->getGameSelectMenu(), [&ptMenu](QMenu *pMenu) {
        ptMenu = pMenu->pos();
        pMenu->close();
    });
    // A press without a release is enough: the menu runs as soon as the button goes down.
    QTest::mousePress(pGame, Qt::LeftButton);
    QTRY_VERIFY(!ptMenu.isNull());
    const QPoint ptBelow = pGame->mapToGlobal(QPoint(0, pGame->height()));
    // The top of the menu has to meet the button's foot exactly; its left edge may lie anywhere
    // across the button's width.
    QVERIFY2(ptMenu.y() == ptBelow.y() && ptMenu.x() >= ptBelow.x() && ptMenu.x() < ptBelow.x() + pGame->width(),
             qPrintable(QString("menu at %1,%2, the button's foot at %3,%4")
                            .arg(ptMenu.x())
                            .arg(ptMenu.y())
                            .arg(ptBelow.x())
                            .arg(ptBelow.y())));

    QPixmap picture(64, 64);
    picture.fill(Qt::red);
    m_pBar->setGameButtonIcon(picture);
    QVERIFY(!pGame->icon().isNull());
    // The icon size is fixed, so a picture of 64 by 64 is shown at 40 by 40.
    QCOMPARE(pGame->iconSize(), QSize(40, 40));

    m_pBar->setRecordMode(5);
    // Cuts the link to the home window's onLockApp(), so the press only sends the request. This
    // has to come before the spy is made, because it removes all connections of the signal and
    // would cut off the spy too.
    QObject::disconnect(m_pBar.get(), &GwFloatWindow::sgShowLockApp, nullptr, nullptr);
    QSignalSpy lockApp(m_pBar.get(), &GwFloatWindow::sgShowLockApp);
    QTest::mousePress(button("btnWindow"), Qt::LeftButton);
    QCOMPARE(lockApp.count(), 1);
}

// Both skins, with modes that between them show the display, game and off buttons.
void tst_GwFloatWindowBar::look_data()
{
    QTest::addColumn<QString>("skin");
    QTest::addColumn<int>("mode");
    QTest::newRow("dark video") << "dark" << 0;
    QTest::newRow("dark game") << "dark" << 2;
    QTest::newRow("light video") << "light" << 0;
    QTest::newRow("light audio") << "light" << 1;
}

// Each visible button has its picture, nothing is clipped, the preset button
// names the preset and offers the preset menu, the half picture has its
// picture, and the bar fits on the screen.
void tst_GwFloatWindowBar::look()
{
    QFETCH(QString, skin);
    QFETCH(int, mode);
    // Set before the bar is shown, so the pictures checked below belong to this skin.
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin(skin));
    showBar();
    m_pBar->setRecordMode(mode);
    // Lets the layout for the new mode settle before texts and geometry are measured.
    QApplication::processEvents();
    for (QToolButton *pButton : m_pBar->findChildren<QToolButton *>()) {
        // btnPersetMenu is left out because it shows the preset's name, which is checked below,
        // and needs no picture.
        if (pButton->isVisible() && pButton->objectName() != "btnPersetMenu")
            QVERIFY2(!pButton->icon().isNull(), qPrintable(pButton->objectName()));
    }
    QToolButton *pPreset = button("btnPersetMenu");
    QVERIFY(pPreset->menu());
    QCOMPARE(pPreset->text(), PersetRecord::instance()->getPresetName(PersetRecord::instance()->getCurrentPreset()));
    // An empty result means that no text was found cut off.
    QCOMPARE(clippedText(m_pBar.get()), QString());
    QVERIFY(!m_pBar->halfPic().isNull());
    QVERIFY(!m_pBar->halfPicShadow().isNull());
    QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(m_pBar->geometry()));
    // The picture is named after the row, for example minibar_dark_0, so the rows do not overwrite
    // each other.
    QVERIFY(saveShot(m_pBar.get(), QString("minibar_%1_%2").arg(skin).arg(mode)));
    // The display and webcam buttons show their off picture while off.
    const auto picture = [this](const char *pszName) {
        // Renders the icon at 26 by 26 so that two buttons can be compared pixel by pixel. It
        // works for hidden buttons too, which the game and audio rows need.
        return button(pszName)->icon().pixmap(QSize(26, 26)).toImage();
    };
    m_pBar->setDisplayChecked(false);
    // With the display off, btnMoniter has to look just like btnMoniterOff, and differ from it
    // again once the display is on.
    QCOMPARE(picture("btnMoniter"), picture("btnMoniterOff"));
    m_pBar->setDisplayChecked(true);
    QVERIFY(picture("btnMoniter") != picture("btnMoniterOff"));
    // State 0 gives the webcam button its on picture, state 1 the off picture, as in
    // cameraStates_data().
    emit CameraManager::instance()->canUseCamera(0);
    QVERIFY(picture("btnCamera") != picture("btnCameraOff"));
    emit CameraManager::instance()->canUseCamera(1);
    QCOMPARE(picture("btnCamera"), picture("btnCameraOff"));
    QCursor::setPos(m_pBar->geometry().center());
    m_pBar->displayMenu()->popup(m_pBar->mapToGlobal(QPoint(0, m_pBar->height())));
    QVERIFY(QTest::qWaitForWindowExposed(m_pBar->displayMenu()));
    // The menu is checked and saved apart from the bar, as it is a window of its own.
    QCOMPARE(clippedText(m_pBar->displayMenu()), QString());
    QVERIFY(saveShot(m_pBar->displayMenu(), QString("minibar_%1_%2_displays").arg(skin).arg(mode)));
    m_pBar->displayMenu()->close();
}

// Creates the QApplication that the windows, menus and timers here depend on.
QTEST_MAIN(tst_GwFloatWindowBar)
#include "tst_GwFloatWindowBar.moc"
