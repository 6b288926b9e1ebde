// The shell window as the user meets it: closing it, the after-recording
// countdown and its actions, and a task handed over by a second start.
#include "Framework/ui/YkMessageBox.h"
#include "Framework/YkProductInfo.h"
#include "Framework/YkSettings.h"
#include "app/DlgAutoShutdownTips.h"
#include "app/MainWindowBase.h"
#include "app/TaskConnection.h"
#include "app/YkSystemTrayIcon.h"
#include "hotkeys/HotkeyManage.h"
#include "mainwindow/MainWindow.h"
#include "outreach/FeedBackDialog.h"
#include "platform/os/FakePowerControl.h"
#include "recording/ui/RecordControl.h"
#include "settings/ParameterInfo.h"
#include "support/FakeEngine.h"
#include "uikit/SignalsTransfer.h"
#include "uikit/TitleTool.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QDesktopServices>
#include <QFileInfo>
#include <QTest>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QIODevice>
#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace {

// The settings live in the YkSettings singleton and outlast the shell, so a value written by one
// test is still there for the next. init() puts back four keys: Remind/Close, CloseWhenClose,
// Main/systrayShow and TopMost.
void setSetting(const char *key, const QVariant &value)
{
    YkSettings::instance()->setApplicationParam(key, value);
}

QVariant setting(const char *key, const QVariant &fallback = QVariant())
{
    return YkSettings::instance()->applicationParam(key, fallback);
}

// Skips hidden actions and keeps what stands before the tab, where a menu text holds its shortcut:
// "Start\tF9" would give "Start". An empty list means that the tray offers nothing at the moment.
QStringList visibleTrayEntries()
{
    QStringList lstTexts;
    for (QAction *pAction : YkSystemTrayIcon::instance()->menu()->actions()) {
        if (pAction->isVisible())
            lstTexts << pAction->text().section('\t', 0, 0);
    }
    return lstTexts;
}

// Runs the application's event loop, as the entry function does, until the
// application is told to quit (its code) or nTimeoutMs pass (-1).
int runLoop(int nTimeoutMs)
{
    // On the stack on purpose: when the application quits before the timeout, the timer goes with
    // this call and cannot end a later loop with a late -1.
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, []() { QCoreApplication::exit(-1); });
    timeout.start(nTimeoutMs);
    return QCoreApplication::exec();
}

// Answers the next modal dialog of type T as soon as it is up.
template <class T> void answerModal(std::function<void(T *)> answer, bool *pSeen = nullptr)
{
    // Must be called before the action that opens the dialog, since a modal dialog holds its
    // caller until it is closed. The timer ticks inside the dialog's own loop and looks for it
    // every 5 ms. With T as QDialog, whichever modal dialog comes first is answered. The target of
    // pSeen, and whatever the answer captures by reference, must still exist then.
    auto *pTimer = new QTimer(qApp);
    QObject::connect(pTimer, &QTimer::timeout, [pTimer, answer, pSeen]() {
        if (T *pDialog = qobject_cast<T *>(QApplication::activeModalWidget())) {
            // Stopped before the answer is given, so that an answer which itself runs events is
            // not given a second time. The timer is in the middle of its own signal here, hence
            // deleteLater() and not delete.
            pTimer->stop();
            pTimer->deleteLater();
            if (pSeen)
                *pSeen = true;
            answer(pDialog);
        }
    });
    pTimer->start(5);
}

void clickButton(QWidget *pDialog, const char *pszName)
{
    pDialog->findChild<QAbstractButton *>(pszName)->click();
}

// Counts the timer events the GUI thread delivers, by the receiver's class
// (a QTimer by its parent's).
class TimerTally : public QObject
{
public:
    // Installed on the application object, the filter sees the events of the GUI thread's objects
    // before their receivers do. The total gives the rate; the map by class name tells whom to
    // look at when the rate is too high.
    int m_nTimers = 0;
    QMap<QString, int> m_mapByOwner;
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override
    {
        if (pEvent->type() == QEvent::Timer) {
            ++m_nTimers;
            // A QTimer receives its own timer events, so its class name would say nothing about
            // who started it; its parent's does. A QTimer without a parent, such as the one in
            // runLoop(), is counted as "QTimer".
            const QObject *pOwner = qobject_cast<QTimer *>(pWatched) && pWatched->parent() ? pWatched->parent() : pWatched;
            ++m_mapByOwner[QString::fromLatin1(pOwner->metaObject()->className())];
        }
        // The event goes on to its receiver. Returning true would swallow it and stop the timers
        // being counted, the timeout of runLoop() among them.
        return false;
    }
    QString text() const
    {
        QStringList lst;
        for (auto it = m_mapByOwner.cbegin(); it != m_mapByOwner.cend(); ++it)
            lst << QString("%1 %2").arg(it.key()).arg(it.value());
        return lst.join(", ");
    }
};

} // namespace

// Takes the pages the program asks the desktop to open.
class PageCatcher : public QObject
{
    Q_OBJECT
public:
    // QDesktopServices calls the handler by its name, so open() must stay a slot of that name
    // taking a QUrl. While the catcher lives, "file" links end up in its list and start no
    // browser; other schemes are not caught.
    PageCatcher() { QDesktopServices::setUrlHandler("file", this, "open"); }
    ~PageCatcher() override { QDesktopServices::unsetUrlHandler("file"); }
    QList<QUrl> m_lstOpened;
public slots:
    void open(const QUrl &url) { m_lstOpened << url; }
};

// Every test gets a shell of its own from init(), but the singletons behind it (settings, tray
// icon, fake engine, product data) are shared by the whole run. A test that changes one of these
// beyond what init() and cleanup() put back has to restore it itself, as the countdown and
// feedback tests do.
class TestShellWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void closeCancelledKeepsWindow();
    void closeToTrayShowsBalloonOnce();
    void closeExitsAsConfigured();
    void closeWithoutTrayMinimizes();
    void showingComesUpRestored();
    void closeWhileRecordingRefuses();
    void trayAndHotkeysDriveRecording();
    void countdownRunsOutAndPowersOff();
    void countdownCancelLeavesProgramRunning();
    void sleepKeepsProgramRunning_data();
    void sleepKeepsProgramRunning();
    void exitTaskEndsLoop();
    void secondStartHandsOverTask();
    void topMostSettingAtStart_data();
    void topMostSettingAtStart();
    void dropdownMenuOrder();
    void skinMenuDisabledWhileRecording();
    void socialLinks_data();
    void socialLinks();
    void feedbackOpensTheFormWithAnAddressSet();
    void wakesSeldomAtRest();

private:
    std::unique_ptr<MainWindowBase> m_pShell;
    // PowerControl holds a pointer to this object from initTestCase() on, so it belongs to the
    // test class and not to a single test. The tests read the requested actions from its lstCalls.
    FakePowerControl m_power;
};

void TestShellWindow::initTestCase()
{
    PowerControl::setInstance(&m_power);
    // Short ticks let a countdown run out well within the 10 s that the tests give it.
    DlgAutoShutdownTips::setTickInterval(10);
    // Otherwise Qt would quit by itself once the last window is hidden, and runLoop() could not
    // tell a program that chose to exit (0) from one that stays in the tray (-1).
    QApplication::setQuitOnLastWindowClosed(false);
}

void TestShellWindow::init()
{
    m_power.lstCalls.clear();
    m_power.bResult = true;
    // The settings and the tray's availability come before the shell is made, because the shell
    // takes some of them up while it is built; see topMostSettingAtStart().
    setSetting("Remind/Close", false);
    setSetting("CloseWhenClose", false);
    setSetting("Main/systrayShow", 1);
    setSetting("TopMost", 2);
    YkSystemTrayIcon::setAvailabilityForTesting(1);
    m_pShell = std::make_unique<MainWindowBase>(nullptr);
    m_pShell->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pShell.get()));
}

void TestShellWindow::cleanup()
{
    // The shell goes first, so the tray icon still exists while the shell is taken down.
    m_pShell.reset();
    YkSystemTrayIcon::release();
}

void TestShellWindow::closeCancelledKeepsWindow()
{
    bool bPrompted = false;
    answerModal<QDialog>([](QDialog *pPrompt) { clickButton(pPrompt, "btnCancel"); }, &bPrompted);
    m_pShell->close();
    QVERIFY(bPrompted);
    QVERIFY(m_pShell->isVisible());
    // The loop ran its full 100 ms, so the cancelled closing has not asked the application to quit
    // either.
    QCOMPARE(runLoop(100), -1);
}

void TestShellWindow::closeToTrayShowsBalloonOnce()
{
    // The prompt's default answer is "to the tray"; its box silences it.
    answerModal<QDialog>([](QDialog *pPrompt) { clickButton(pPrompt, "btnOK"); });
    m_pShell->close();
    QVERIFY(!m_pShell->isVisible());
    // The balloon is judged by this setting: init() puts it at 1, and the first closing to the
    // tray takes it to 0.
    QCOMPARE(setting("Main/systrayShow").toInt(), 0);
    QVERIFY(YkSystemTrayIcon::instance()->isVisible());
    QCOMPARE(runLoop(100), -1);

    // Shown again and closed again: hidden, and the balloon stays off.
    setSetting("Remind/Close", true);
    m_pShell->show();
    m_pShell->close();
    QVERIFY(!m_pShell->isVisible());
    QCOMPARE(setting("Main/systrayShow").toInt(), 0);
    QCOMPARE(runLoop(100), -1);
}

void TestShellWindow::closeWithoutTrayMinimizes()
{
    // init() built the shell while a tray was reported, so this passes just when the shell asks
    // about the tray at closing time and not once at its start.
    YkSystemTrayIcon::setAvailabilityForTesting(0);
    QString strChoice;
    answerModal<QDialog>([&strChoice](QDialog *pPrompt) {
        auto *choice = pPrompt->findChild<QAbstractButton *>("rdbTray");
        // A missing choice gives an empty text, which fails the check below with a message instead
        // of crashing inside the dialog's loop.
        strChoice = choice ? choice->text() : QString();
        clickButton(pPrompt, "btnOK");
    });
    m_pShell->close();
    QVERIFY2(strChoice.startsWith("Minimize the window") && strChoice.contains("no system tray"),
        qPrintable(strChoice));
    QTRY_VERIFY(m_pShell->isMinimized());
    // For Qt a minimized window still counts as visible, which sets it apart from one hidden to
    // the tray. The setting below stays at 1, as no balloon was used up.
    QVERIFY(m_pShell->isVisible());
    QCOMPARE(setting("Main/systrayShow").toInt(), 1);
    QCOMPARE(runLoop(100), -1);
}

void TestShellWindow::showingComesUpRestored()
{
    m_pShell->showMinimized();
    QTRY_VERIFY(m_pShell->isMinimized());
    // Qt keeps the minimized state across hide() and show(), so without the shell's own doing the
    // window would come back minimized.
    m_pShell->hide();
    m_pShell->show();
    QTRY_VERIFY(!m_pShell->isMinimized());
    QVERIFY(m_pShell->isVisible());
}

void TestShellWindow::closeExitsAsConfigured()
{
    setSetting("Remind/Close", true);
    setSetting("CloseWhenClose", true);
    // Closing is left to the running loop: a quit asked for before exec() has no effect, and
    // runLoop() would then time out with -1.
    QTimer::singleShot(0, m_pShell.get(), &QWidget::close);
    QCOMPARE(runLoop(3000), 0);
    QVERIFY(!m_pShell->isVisible());
}

void TestShellWindow::closeWhileRecordingRefuses()
{
    // Set to exit without asking, so that it is the recording alone that holds the window back.
    setSetting("Remind/Close", true);
    setSetting("CloseWhenClose", true);
    m_pShell->mainWindow()->setRecording(true);
    bool bWarned = false;
    answerModal<YkMessageBox>([](YkMessageBox *pBox) { pBox->reject(); }, &bWarned);
    m_pShell->close();
    QVERIFY(bWarned);
    QVERIFY(m_pShell->isVisible());
    QCOMPARE(runLoop(100), -1);
    m_pShell->mainWindow()->setRecording(false);
}

// The tray's start entry starts a recording of the home window; the
// start/stop hotkey, through the shell's dispatcher, pressed in the first
// 2 s is kept and carried out once they have passed, and the window after
// the recording follows.
void TestShellWindow::trayAndHotkeysDriveRecording()
{
    // With the countdown off the recording starts within the signal, which is why the state is
    // checked right below without waiting.
    ParameterInfo::instance()->setCountdown(false);
    ParameterInfo::instance()->setRecordType(RecordType_Video);
    ParameterInfo::instance()->setVideoStream(true);
    RecordResultInfo info{};
    // The engine's reported length stands in for the clock: 1 s lies inside the first 2 s, in
    // which a stop is kept back, and the 3 s set further down lies past them.
    info.seconds = 1;
    FakeEngine::instance().setRecordResult(info);
    emit YkSystemTrayIcon::instance()->startTriggered();
    QVERIFY(m_pShell->mainWindow()->isRecording());
    QVERIFY(!m_pShell->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(RecordControl::instance()->getRecordSeconds() == 1, 4000);
    emit HotkeyManage::instance()->hotkeyPressEvent(HotKeyStop);
    // Delivers the queued call now without letting timers run. The next check thus sees a stop
    // that has arrived but is being held, not one that is still on its way.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall); // the dispatcher's queued call
    QVERIFY(RecordControl::instance()->isStarted());
    info.seconds = 3;
    FakeEngine::instance().setRecordResult(info);
    QTRY_VERIFY(!RecordControl::instance()->isStarted());
    QTRY_VERIFY(!m_pShell->mainWindow()->isRecording());
    QTRY_VERIFY(QApplication::activeWindow() && QApplication::activeWindow()->objectName() == "EndRecord");
}

void TestShellWindow::countdownRunsOutAndPowersOff()
{
    bool bCounting = false;
    // A value that no tray could give: if the countdown never came up, the comparison with an
    // empty list below fails instead of passing by accident.
    QStringList lstTrayDuring{"unseen"};
    // This answer just looks and leaves the dialog open, so the countdown goes on to its end.
    answerModal<DlgAutoShutdownTips>(
        [&](DlgAutoShutdownTips *) {
            bCounting = m_pShell->isCountdownShowing();
            lstTrayDuring = visibleTrayEntries();
        },
        nullptr);
    emit SignalsTransfer::instance()->doCompletedTask(1);
    QCOMPARE(runLoop(10000), 0);
    QVERIFY(bCounting);
    QCOMPARE(lstTrayDuring, QStringList());
    QCOMPARE(m_power.lstCalls, QStringList({"powerOff"}));
}

void TestShellWindow::countdownCancelLeavesProgramRunning()
{
    // Slow ticks, so that the click on Cancel comes long before the countdown could run out. The
    // loop then runs 2.5 s, time for two more ticks, to show that nothing follows.
    DlgAutoShutdownTips::setTickInterval(1000);
    bool bSeen = false;
    answerModal<DlgAutoShutdownTips>(
        [](DlgAutoShutdownTips *pDialog) { clickButton(pDialog, "btnCancel"); }, &bSeen);
    emit SignalsTransfer::instance()->doCompletedTask(1);
    QCOMPARE(runLoop(2500), -1);
    // The interval is shared by all dialogs of the class, so it is put back before the checks
    // below: a failed check leaves the function at once.
    DlgAutoShutdownTips::setTickInterval(10);
    QVERIFY(bSeen);
    QVERIFY(!m_pShell->isCountdownShowing());
    QCOMPARE(m_power.lstCalls, QStringList());
    QCOMPARE(visibleTrayEntries(), QStringList({"Start", "Snapshot", "Preferences", "Exit"}));
}

void TestShellWindow::sleepKeepsProgramRunning_data()
{
    QTest::addColumn<bool>("sleepWorks");
    QTest::newRow("sleep done") << true;
    QTest::newRow("sleep refused") << false;
}

void TestShellWindow::sleepKeepsProgramRunning()
{
    QFETCH(bool, sleepWorks);
    m_power.bResult = sleepWorks;
    // Task 2 is sleep, as 1 is power off and 3 is plain exit. Both rows expect the same outcome:
    // one request to suspend, and a program that goes on running.
    emit SignalsTransfer::instance()->doCompletedTask(2);
    QTRY_COMPARE_WITH_TIMEOUT(m_power.lstCalls, QStringList({"suspend"}), 5000);
    QCOMPARE(runLoop(100), -1);
    // Back from sleep, or not gone at all: hotkeys and the tray work again.
    QVERIFY(!m_pShell->isCountdownShowing());
    QCOMPARE(visibleTrayEntries(), QStringList({"Start", "Snapshot", "Preferences", "Exit"}));
}

void TestShellWindow::exitTaskEndsLoop()
{
    emit SignalsTransfer::instance()->doCompletedTask(3);
    QCOMPARE(runLoop(10000), 0);
    QCOMPARE(m_power.lstCalls, QStringList());
}

void TestShellWindow::secondStartHandsOverTask()
{
    QSignalSpy spy(m_pShell->mainWindow(), &MainWindow::sgTaskStarted);
    // Written by the sending thread and read by the GUI thread, hence atomic. The wait below keeps
    // the GUI thread's events running, so the shell can take the task while the sender is at work.
    std::atomic<bool> done{false};
    std::thread second([&done]() {
        sendTaskToRunningInstance("  Weekly meeting ");
        done = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(done, 5000);
    second.join();
    QCOMPARE(spy.count(), 1);
    // The blanks around the name are gone, while the one inside it stays.
    QCOMPARE(spy.at(0).at(0).toString(), QString("Weekly meeting"));
}

void TestShellWindow::topMostSettingAtStart_data()
{
    QTest::addColumn<int>("topMost");
    QTest::addColumn<bool>("onTop");
    QTest::newRow("nothing on top") << 0 << false;
    QTest::newRow("box and main interface on top") << 1 << true;
    QTest::newRow("box only") << 2 << false;
}

void TestShellWindow::topMostSettingAtStart()
{
    QFETCH(int, topMost);
    QFETCH(bool, onTop);
    // The shell from init() was built with TopMost at 2, so a new one is needed to take up this
    // row's value. The old one is destroyed first, so that two shells do not exist together.
    m_pShell.reset();
    setSetting("TopMost", topMost);
    m_pShell = std::make_unique<MainWindowBase>(nullptr);
    QCOMPARE(bool(m_pShell->windowFlagsValue() & Qt::WindowStaysOnTopHint), onTop);
    // The button tells "nothing on top" from the rest: 0 gives style 0, while 1 and 2 both give 1,
    // although with 2 the window itself is not kept on top.
    QCOMPARE(m_pShell->titleToolForm()->btnTopMost->property("style").toInt(), topMost == 0 ? 0 : 1);
}

void TestShellWindow::dropdownMenuOrder()
{
    MainWindowBase *shell = m_pShell.get();
    // Opening the menu readies the framework's entries: the help and home
    // pages ship with the program, so both are offered and open a page that
    // is there.
    QVERIFY(QMetaObject::invokeMethod(shell->dropdownMenu(), "aboutToShow"));
    PageCatcher catcher;
    for (const int nAction : {int(YkMainWindowBase::ActHelp), int(YkMainWindowBase::ActHomepage)}) {
        QAction *pAction = shell->standardAction(nAction);
        QVERIFY(pAction->isVisible() && pAction->isEnabled());
        pAction->trigger();
        QTRY_COMPARE(catcher.m_lstOpened.size(), 1);
        // Taking the page out empties the list, so the next round again waits for exactly one.
        const QUrl page = catcher.m_lstOpened.takeFirst();
        QVERIFY2(page.isLocalFile() && QFileInfo(page.toLocalFile()).isFile(), qPrintable(page.toString()));
    }
    QStringList actual;
    for (QAction *pAction : shell->dropdownMenu()->actions())
        actual << (pAction->isSeparator() ? QString("|") : pAction->text());
    QStringList expected;
    // An entry that the framework does not have is left out of the expected list, as it would be
    // missing from the menu.
    auto standard = [&](int n) {
        if (QAction *pAction = shell->standardAction(n))
            expected << pAction->text();
    };
    // The bar after Preferences depends on there being a submenu above it. With no skin menu and a
    // single language, the list would run straight from Preferences to entry 5.
    bool bSubmenu = false;
    if (shell->skinMenu()) {
        expected << shell->skinMenu()->title();
        bSubmenu = true;
    }
    standard(1);
    if (shell->languageMenu() && shell->languageMenu()->actions().size() >= 2) {
        expected << shell->languageMenu()->title();
        bSubmenu = true;
    }
    expected << "&Preferences";
    if (bSubmenu)
        expected << "|";
    standard(5);
    standard(7);
    expected << "|"
             << "Quick Start Guide";
    standard(11);
    expected << "|";
    standard(2);
    standard(3);
    standard(8);
    standard(9); // no "Follow Us": this brand has no pages
    expected << "|";
    standard(4);
    standard(6);
    expected << "|";
    standard(10);
    QCOMPARE(actual, expected);
}

void TestShellWindow::skinMenuDisabledWhileRecording()
{
    QMenu *pSkin = m_pShell->skinMenu();
    QVERIFY(pSkin);
    // Recording first and then not, which also shows that the skin menu is enabled again
    // afterwards.
    for (bool recording : {true, false}) {
        m_pShell->mainWindow()->setRecording(recording);
        bool bShown = false;
        // onDropdownShow() returns when the menu has closed, so the menu is looked at and closed
        // from a timer inside its loop. Did it return earlier, bShown would still be false.
        QTimer::singleShot(50, [&]() {
            bShown = m_pShell->dropdownMenu()->isVisible();
            m_pShell->dropdownMenu()->close();
        });
        m_pShell->onDropdownShow();
        QVERIFY(bShown);
        QCOMPARE(pSkin->isEnabled(), !recording);
        QVERIFY(!m_pShell->titleToolForm()->btnTitleTools->isChecked());
    }
}

void TestShellWindow::socialLinks_data()
{
    QTest::addColumn<QString>("brand");
    QTest::addColumn<bool>("brandOnly");
    QTest::addColumn<QString>("network");
    QTest::addColumn<bool>("found");
    QTest::newRow("own brand has none") << "Tessaryn" << true << "" << false;
    QTest::newRow("listed brand") << "Brightloom" << true << "" << true;
    QTest::newRow("names compare exactly") << "brightloom" << true << "" << false;
    QTest::newRow("page on a network") << "Brightloom" << false << "YouTube" << true;
    QTest::newRow("no page on that network") << "Brightloom" << false << "Twitter" << false;
}

void TestShellWindow::socialLinks()
{
    QFETCH(QString, brand);
    QFETCH(bool, brandOnly);
    QFETCH(QString, network);
    QFETCH(bool, found);
    // With brandOnly the answer is the brand's own name if it is listed; without it, the address
    // of its page on the given network. Either is empty when there is none.
    const QString link = MainWindowBase::getSocialLink(brand, brandOnly, network);
    QCOMPARE(!link.isEmpty(), found);
    if (found && brandOnly)
        QCOMPARE(link, brand);
    if (found && !brandOnly)
        QVERIFY(link.startsWith("https://"));
    QMenu menu;
    QAction *pEntry = m_pShell->addFollowUsEntry(&menu, brand, network.isEmpty() ? "Facebook" : network);
    // Compared with a fresh lookup and not with "found", which in the brandOnly rows speaks of the
    // brand and not of a page. Those rows name no network, so Facebook is used for them.
    QCOMPARE(pEntry != nullptr,
        !MainWindowBase::getSocialLink(brand, false, network.isEmpty() ? "Facebook" : network).isEmpty());
}

// The product's "feedbackUrl" is where the feedback program sends the form's
// record: with it set, the feedback button still opens the form.
void TestShellWindow::feedbackOpensTheFormWithAnAddressSet()
{
    YkProductInfo *pProduct = YkProductInfo::instance();
    // Remembered before the changed copy is loaded, as it is needed to go back to the shipped
    // data.
    const QString strShipped = pProduct->filePath();
    QFile shipped(strShipped);
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    QJsonObject product = QJsonDocument::fromJson(shipped.readAll()).object();
    QJsonObject params = product.value("extendParams").toObject();
    params.insert("feedbackUrl", "https://feedback.invalid/in");
    product.insert("extendParams", params);
    QTemporaryDir dir;
    QFile changed(dir.filePath("product.json"));
    QVERIFY(changed.open(QIODevice::WriteOnly));
    changed.write(QJsonDocument(product).toJson());
    // Closed before loading, so that what was written has reached the disk.
    changed.close();
    QVERIFY(pProduct->load(changed.fileName()));
    bool bSeen = false;
    answerModal<FeedBackDialog>([](FeedBackDialog *pForm) { pForm->reject(); }, &bSeen);
    m_pShell->titleToolForm()->btnFeedback->click();
    // The shipped product data is loaded again before the form is checked, so that a failure there
    // does not leave the changed copy to later tests.
    QVERIFY(pProduct->load(strShipped));
    QVERIFY(bSeen);
}

// The home window shown and nothing happening: the program wakes a few times
// a second at most (the level bars standing still), not for windows that
// are hidden.
void TestShellWindow::wakesSeldomAtRest()
{
    // The start's own one-off work is done first.
    QCOMPARE(runLoop(1000), -1);
    TimerTally tally;
    qApp->installEventFilter(&tally);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(runLoop(3000), -1);
    // Divided by the time that really passed, since a loaded machine may run longer than 3 s. 15
    // events in 3000 ms give 5.0 a second and pass; 18 give 6.0 and fail. The one timeout of
    // runLoop() is among them.
    const double dPerSecond = tally.m_nTimers * 1000.0 / clock.elapsed();
    qApp->removeEventFilter(&tally);
    qInfo("%.1f timer wake-ups a second at rest: %s", dPerSecond, qPrintable(tally.text()));
    QVERIFY2(dPerSecond < 6, qPrintable(tally.text()));
}

// Makes a QApplication before the tests run, which the widgets, the application-wide filter and
// the timers owned by qApp need.
QTEST_MAIN(TestShellWindow)
#include "tst_ShellWindow.moc"
