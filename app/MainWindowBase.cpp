/*
 * Builds the shell window around the home window's content and settles what showing, hiding,
 * closing and exiting do. Signals from the floating bar and the tray run slots of the home window
 * or of the shell itself. m_bMiniMode tells which top-level stands for the program,
 * m_bExitRequested lets a close go through without questions, and m_bMinimizedToTray pairs the
 * usage events for going to the tray and leaving it. A close is either refused, turned into hiding
 * or minimising, or carried through by quitApplication.
 */
#include "app/MainWindowBase.h"

#include "Framework/ui/YkDialogBase.h"
#include "Framework/ui/YkMessageBox.h"
#include "Framework/YkProductInfo.h"
#include "Framework/YkSettings.h"
#include "Guide/showGuidDlgHelper.h"
#include "MirrorManage/MirrorManager.h"
#include "Utility/Log.h"
#include "app/CEIPWrapper.h"
#include "app/TaskConnection.h"
#include "app/Utils.h"
#include "app/YkSystemTrayIcon.h"
#include "devices/CameraManager.h"
#include "devices/DeviceManager.h"
#include "hotkeys/HotkeyManage.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MenuAudio.h"
#include "outreach/FeedBackDialog.h"
#include "recording/mini/GwFloatWindow.h"
#include "recording/ui/RecordTray.h"
#include "screenshot/FrmTopMostMenu.h"
#include "settings/ParameterInfo.h"
#include "uikit/DlgQuitMessage.h"
#include "uikit/SignalsTransfer.h"
#include "uikit/TitleTool.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QSessionManager>
#include <QVBoxLayout>
#include <QWindow>

namespace {
// Used when no TopMost value is stored. As 2 it neither sets the stay-on-top hint in the
// constructor, which wants 1, nor passes the test for less than 2 in hideEvent.
const int kTopMostDefault = 2;
}

// The order of the steps matters: buildForm makes the client frame that createMainWindow fills,
// connectFloatWindow and connectTray need the home window as a receiver, and prepareMainWindow
// needs the floating window to hand it the menus.
MainWindowBase::MainWindowBase(QWidget *parent)
    : YkMainWindowBase(parent, Qt::WindowFlags())
{
    buildForm();
    setWindowTitle(YkProductInfo::instance()->productName(QString()));
    Qt::WindowFlags flags = Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint;
    if (YkSettings::instance()->applicationParam("TopMost", kTopMostDefault).toInt() == 1)
        flags |= Qt::WindowStaysOnTopHint;
    setWindowFlags(flags);
    // The window filters its own events, so eventFilter sees its activation.
    installEventFilter(this);
    m_pTitleTool = new TitleTool(nullptr);
    m_pTitleToolUi = m_pTitleTool->form();
    // No native window yet (no winId() here): made when the shell first
    // shows, it starts out at the place given to it. Made now, it would be
    // moved there while the window manager takes it, and Qt could go on
    // believing it sat at the screen's corner.
    ParameterInfo::instance()->setMainWindow(this);
    // Queued, so the slot runs from the event loop after the code that changed the parameter has
    // returned.
    connect(ParameterInfo::instance(), &ParameterInfo::sgCapturedAllWindowChanged, this,
        &MainWindowBase::onCapturedAllWindowChanged, Qt::QueuedConnection);
    createMainWindow();
    connectFloatWindow();
    connect(
        DeviceManager::instance(), &DeviceManager::sgCoreTerminated, this, &MainWindowBase::onCoreTerminated);
    connect(CameraManager::instance(), &CameraManager::hideMainwindow, this,
        [this]() { m_pMainWindow->hideMainForDialog(nullptr, true); });
    connect(SignalsTransfer::instance(), &SignalsTransfer::doCompletedTask, this,
        &MainWindowBase::onDoCompletedTask);
    connect(SignalsTransfer::instance(), &SignalsTransfer::sgShowLowPerformanceWarn, this,
        &MainWindowBase::onShowLowPerformanceWarn, Qt::QueuedConnection);
    connectTray();
    m_pTaskServer = new TaskServer(this);
    m_pTaskServer->start();
    connect(m_pTaskServer, &TaskServer::sgTaskReceived, this, &MainWindowBase::runTaskByName);
    appendStandardMenus(m_pMainWindow->menuBar());
    m_pMainWindow->menuBar()->hide();
    postCreateDerivedMainWindow(true, true, nullptr);
    // The central widget already sits in m_pClient, so hiding the MainWindow object does not hide
    // the controls the shell shows.
    m_pMainWindow->hide();
    m_pMainWindow->ensurePolished();
    // The skin gives the tray its pictures: shown once it has one.
    ensurePolished();
    YkSystemTrayIcon::instance()->setVisible(true);
    prepareMainWindow();
    setupTitleTools();
    connect(HotkeyManage::instance(), &HotkeyManage::hotkeyPressEvent, this,
        &MainWindowBase::onHotkeyPressEvent, Qt::QueuedConnection);
    connect(
        MirrorManager::instance(), &MirrorManager::sgfeedback, this, &MainWindowBase::onOpenFeedBackDialog);
    registerEditCallbacks();
    setUpdateDownloadFolder();
    // The session is ending: the next start reports that the last run was
    // ended from outside.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [](QSessionManager &) {
        YkSettings::instance()->setApplicationParam("MainQuit", true);
        Log("MainWindowBase", 1, "WM_QUERYENDSESSION");
    });
}

MainWindowBase::~MainWindowBase()
{
    // Both menus are created on demand and may still be null.
    if (m_pTopMostMenu)
        m_pTopMostMenu->deleteLater();
    if (m_pMenuSegment)
        m_pMenuSegment->deleteLater();
    HotkeyManage::release();
    // The guarded pointer is null if the dialog has already been deleted elsewhere. An open dialog
    // is accepted first, then deleted.
    if (m_pFeedback) {
        m_pFeedback->accept();
        m_pFeedback->deleteLater();
    }
    m_pTaskServer->close();
    m_pTaskServer->deleteLater();
    // These three were created without a parent, so Qt does not delete them with the shell. The
    // floating window goes before the home window, whose slots and menus it was wired to.
    delete m_pFloatWindow;
    delete m_pTitleTool;
    delete m_pMainWindow;
    // ParameterInfo must not keep a pointer to the destroyed shell.
    ParameterInfo::instance()->setMainWindow(nullptr);
}

void MainWindowBase::buildForm()
{
    // A name set before this call is kept.
    if (objectName().isEmpty())
        setObjectName("MainWindowBase");
    resize(94, 16);
    auto *pLayout = new QVBoxLayout(this);
    pLayout->setObjectName("verticalLayout");
    pLayout->setSpacing(0);
    pLayout->setContentsMargins(0, 0, 0, 0);
    m_pClient = new QFrame(this);
    m_pClient->setObjectName("ykMainWindowClient");
    pLayout->addWidget(m_pClient);
    QMetaObject::connectSlotsByName(this);
}

void MainWindowBase::createMainWindow()
{
    m_pMainWindow = new MainWindow(nullptr);
    m_pMainWindow->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto *pLayout = new QVBoxLayout(m_pClient);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    // Adding the central widget to this layout moves it from MainWindow to m_pClient. MainWindow
    // goes on working as the controller of those widgets, though it is no longer their parent.
    pLayout->addWidget(m_pMainWindow->centralWidget());
}

// The bar does no work of its own for these signals: its buttons run the slots of the home window,
// and only history and the return from mini mode go to the shell. The last three connections run
// the other way and keep the bar's mode and icons in step with the home window.
void MainWindowBase::connectFloatWindow()
{
    m_pFloatWindow = new GwFloatWindow(nullptr);
    GwFloatWindow *f = m_pFloatWindow;
    // The bar's own sound menus, named like the home window's pair.
    f->setAudioMenus(new MenuAudio(f, 0), new MenuAudio(f, 1));
    MainWindow *m = m_pMainWindow;
    connect(f, &GwFloatWindow::start, m, &MainWindow::onBtnRecClicked);
    connect(f, &GwFloatWindow::showOptions, m, &MainWindow::onActionOptionsClicked);
    connect(f, &GwFloatWindow::showOptionsAudio, m, &MainWindow::onOptionsAduio);
    connect(f, &GwFloatWindow::showHistory, this, &MainWindowBase::showHistoryFromFloat);
    connect(f, &GwFloatWindow::snapshot, m, &MainWindow::onHotKeyShot);
    connect(f, &GwFloatWindow::switchOffMoniter, m, &MainWindow::onDisplaySwitch);
    connect(f, &GwFloatWindow::changeMoniter, m, &MainWindow::onChangeScreen);
    connect(f, &GwFloatWindow::switchOffCamera, m, &MainWindow::onWebcamSwitch);
    connect(f, &GwFloatWindow::speakerChanged, m, &MainWindow::onSystemSoundSwitch);
    connect(f, &GwFloatWindow::microphonerChanged, m, &MainWindow::onMicrophoneSwitch);
    connect(f, &GwFloatWindow::taskTriggered, m, &MainWindow::onTaskClicked);
    connect(f, &GwFloatWindow::showMain, this, &MainWindowBase::leaveMiniMode);
    connect(f, &GwFloatWindow::actionTriggeredFromFloatWindow, m, &MainWindow::onCustomMenu);
    connect(f, &GwFloatWindow::sgShowLockApp, m, &MainWindow::onLockApp);
    connect(m, &MainWindow::updateFolatUI, f, &GwFloatWindow::setRecordMode);
    connect(m, &MainWindow::updateGameIcon, f, &GwFloatWindow::setGameButtonIcon);
    connect(m, &MainWindow::updateWindowIcon, f, &GwFloatWindow::setWindowButtonIcon);
}

void MainWindowBase::connectTray()
{
    YkSystemTrayIcon *pTray = YkSystemTrayIcon::instance();
    connect(pTray, &YkSystemTrayIcon::exitTriggered, this, &MainWindowBase::onTrayExit);
    // The mode is read at each click, so one connection serves both windows and needs no rewiring
    // when the mode changes.
    connect(pTray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (m_bMiniMode)
            m_pFloatWindow->onTrayIconActivated(reason);
        else
            m_pMainWindow->onTrayActivated(int(reason));
    });
    connect(pTray, &YkSystemTrayIcon::startTriggered, m_pMainWindow, &MainWindow::onBtnRecClicked);
    connect(pTray, &YkSystemTrayIcon::activeTriggered, this, &MainWindowBase::onTrayActive);
    connect(pTray, &YkSystemTrayIcon::showMainTriggered, this, &MainWindowBase::leaveMiniMode);
    connect(pTray, &YkSystemTrayIcon::snapshotTriggered, m_pMainWindow, &MainWindow::onHotKeyShot);
    connect(pTray, &YkSystemTrayIcon::snapLongTriggered, m_pMainWindow, &MainWindow::onHotKeyLongShot);
    connect(pTray, &YkSystemTrayIcon::snapMenuTriggered, m_pMainWindow, &MainWindow::onHotKeyMenuShot);
    connect(pTray, &YkSystemTrayIcon::preferenceTriggered, m_pMainWindow, &MainWindow::onActionOptionsClicked);
    // The recording windows hear the tray through the recording folder's relay.
    RecordTray *pRelay = RecordTray::instance();
    // The same signal is also connected to the handler above, so a click on the tray icon reaches
    // both.
    connect(pTray, &QSystemTrayIcon::activated, pRelay, &RecordTray::activated);
    connect(pTray, &YkSystemTrayIcon::showFloatTriggered, pRelay, &RecordTray::showFloatTriggered);
    connect(pTray, &YkSystemTrayIcon::hideFloatTriggered, pRelay, &RecordTray::hideFloatTriggered);
    connect(pTray, &YkSystemTrayIcon::pauseTriggered, pRelay, &RecordTray::pauseTriggered);
    connect(pTray, &YkSystemTrayIcon::resumeTriggered, pRelay, &RecordTray::resumeTriggered);
    connect(pTray, &YkSystemTrayIcon::stopTriggered, pRelay, &RecordTray::stopTriggered);
    connect(pRelay, &RecordTray::sgFloatPanelHidden, pTray, &YkSystemTrayIcon::setFloatPanelHidden);
}

void MainWindowBase::prepareMainWindow()
{
    // The home window learns of the shell before the init calls run, and its menus are handed to
    // the bar after them.
    m_pMainWindow->setMainWindowBase(this);
    m_pMainWindow->initAudioMenus();
    m_pMainWindow->initWebcamControls();
    m_pMainWindow->initGameMenus();
    m_pMainWindow->connectMirrorManager();
    m_pMainWindow->initCoreProperty();
    m_pFloatWindow->setMenus(
        m_pMainWindow->getMenuCustom(), m_pMainWindow->getMenuShotMenu(), m_pMainWindow->getGameSelectMenu());
}

// The three icon setters are the write side of the skin's properties. Each keeps the string for
// its getter and passes it on to the tray, so a change of skin reaches the tray icon without
// further steps.
void MainWindowBase::setNormalIcon(const QString &strIcons)
{
    m_strNormalIcon = strIcons;
    YkSystemTrayIcon::instance()->setNormalIcons(strIcons);
}

void MainWindowBase::setPauseIcon(const QString &strIcons)
{
    m_strPauseIcon = strIcons;
    YkSystemTrayIcon::instance()->setPauseIcons(strIcons);
}

void MainWindowBase::setRecordingIcon(const QString &strIcons)
{
    m_strRecordingIcon = strIcons;
    YkSystemTrayIcon::instance()->setRecordingIcons(strIcons);
}

QWidget *MainWindowBase::getActiveWindow()
{
    if (m_bMiniMode)
        return m_pFloatWindow;
    return this;
}

WId MainWindowBase::getActiveWinId()
{
    return currentWinId(getActiveWindow());
}

// The X window a top-level has now: Qt makes a shown top-level's native
// window anew when its stacking hint changes, and QWidget::winId() goes on
// answering the old, destroyed one.
WId MainWindowBase::currentWinId(QWidget *pWindow)
{
    QWindow *pHandle = pWindow->windowHandle();
    // The platform handle exists only once the native window has been created. For a widget
    // without one, the fallback QWidget::winId() creates it, so calling this before the first show
    // has a lasting effect on the window.
    return pHandle && pHandle->handle() ? pHandle->winId() : pWindow->winId();
}

// The engine is handed the shell's window as it is on the screen now.
void MainWindowBase::publishWindowHandle()
{
    ParameterInfo::instance()->setMainWindowHandle(ScWindow(currentWinId(this)));
}

void MainWindowBase::hideMiniWindow()
{
    if (m_bMiniMode)
        m_pFloatWindow->hide();
}

void MainWindowBase::setTrayNormalState(bool bShowMainEntry)
{
    YkSystemTrayIcon::instance()->setNormalState(bShowMainEntry);
}

bool MainWindowBase::isTrayNormalState() const
{
    return YkSystemTrayIcon::instance()->isNormalState();
}

void MainWindowBase::hideTrayActions()
{
    YkSystemTrayIcon::instance()->hideAllActions();
}

// The leading :: in the body selects the free function; without it the method would call itself
// without end.
void MainWindowBase::setUserAdminStart(bool bOn)
{
    ::setUserAdminStart(bOn);
}

void MainWindowBase::setFloatDisplayChecked(bool bChecked)
{
    m_pFloatWindow->setDisplayChecked(bChecked);
}

void MainWindowBase::initDefaultMode()
{
    if (m_pMainWindow)
        m_pMainWindow->initDefaultMode();
}

void MainWindowBase::showModeGuide(bool bForce)
{
    if (m_pMainWindow)
        m_pMainWindow->showModeGuide(bForce);
}

void MainWindowBase::showHistoryFromFloat()
{
    m_pMainWindow->recreateHistoryDlg();
}

// Hides QWidget's function of the same name and does not minimise the shell. Code that wants a
// real minimise must write QWidget::showMinimized(), as hideToTray does.
void MainWindowBase::showMinimized()
{
    m_pMainWindow->closeRecToolbar();
}

bool MainWindowBase::isRecordingBusy()
{
    return m_pMainWindow && m_pMainWindow->isRecording();
}

bool MainWindowBase::isRecordingStarting() const
{
    return m_pMainWindow && m_pMainWindow->isStartPending();
}

bool MainWindowBase::isInterruptForbidden()
{
    // One true condition is enough. A shell hidden in the tray, for example, gives true even when
    // nothing is being recorded.
    return isRecordingBusy() || !isVisible() || !m_pMainWindow->hasNoSubWindow()
        || ParameterInfo::instance()->isTaskRecording();
}

bool MainWindowBase::onFeedbackRequested(bool bShow)
{
    // The request counts as handled either way; the dialog opens only when bShow is true.
    if (bShow)
        onOpenFeedBackDialog();
    return true;
}

void MainWindowBase::releaseObject(QObject *pObject)
{
    delete pObject;
}

void MainWindowBase::warnRecording()
{
    YkMessageBox::warning(nullptr, YkProductInfo::instance()->productName(QString()),
        tr("Can not quit when the program is recording"), QMessageBox::Ok, QMessageBox::NoButton,
        QMessageBox::Cancel);
}

// The tests run from strictest to mildest: a recording refuses the close outright, then the prompt
// may cancel it, then the setting may turn it into hiding. Only a close that passes them all saves
// the settings and quits.
void MainWindowBase::closeEvent(QCloseEvent *pEvent)
{
    if (m_pMainWindow->isRecording()) {
        warnRecording();
        pEvent->ignore();
        return;
    }
    // With m_bGotoClose set, both the prompt and the hiding are skipped and the close goes
    // straight to quitting.
    if (isNeedCheckWhenClose() && !YkDialogBase::m_bGotoClose) {
        // The prompt is left out when the stored Remind/Close is true or when the exit was chosen
        // in the tray menu.
        if (!YkSettings::instance()->applicationParam("Remind/Close", false).toBool() && !m_bExitRequested) {
            DlgQuitMessage prompt(this);
            prompt.setTrayAvailable(YkSystemTrayIcon::isAvailable());
            // A result of 0 means the prompt was dismissed, so the window stays as it was.
            if (prompt.exec() == 0) {
                pEvent->ignore();
                return;
            }
        }
        // hideToTray stands last because it acts as well as answers: it must run only when the
        // setting and the exit flag both allow hiding. The setting is read after the prompt has
        // closed.
        if (!ParameterInfo::instance()->isCloseWhenClose() && !m_bExitRequested && hideToTray()) {
            pEvent->ignore();
            return;
        }
    }
    quitApplication();
    pEvent->accept();
    // Accepting the event closes just the shell; this asks the event loop to end too.
    QCoreApplication::quit();
}

// Without a tray on this desktop a hidden window could not be brought back:
// the window is minimised instead, as the close prompt said.
bool MainWindowBase::hideToTray()
{
    if (!YkSystemTrayIcon::isAvailable()) {
        Log("MainWindowBase", 1, "no system tray: closing minimizes the window");
        // The qualified name is needed because the class's own showMinimized does something else.
        QWidget::showMinimized();
        return true;
    }
    // Remembered so that sendNoMinimize reports the return once for this hiding.
    m_bMinimizedToTray = true;
    CEIPWrapper::instance()->sendEvent(0, "launchbehavior", "minimize", QString(), 0);
    m_pMainWindow->destroyAdjustBox();
    m_pMainWindow->ledHide();
    hide();
    CameraManager::instance()->showCameraWindow(false, false);
    // The balloon appears once: with nothing stored the value is 1, so the first hiding shows it
    // for up to 10000 ms and stores 0, and later hidings stay silent.
    if (YkSettings::instance()->applicationParam("Main/systrayShow", 1).toInt() != 0) {
        YkSystemTrayIcon::instance()->showMessage(YkProductInfo::instance()->productName(QString()),
            QString(), QSystemTrayIcon::Information, 10000);
        YkSettings::instance()->setApplicationParam("Main/systrayShow", 0);
    }
    return true;
}

// Saves while the home and floating windows still exist, and hides the tray icon before releasing
// it. closeEvent calls this just before it accepts the close.
void MainWindowBase::quitApplication()
{
    m_pMainWindow->ledHide();
    CameraManager::releaseInstance();
    m_pMainWindow->saveSettings();
    m_pFloatWindow->savePosition();
    YkSystemTrayIcon::instance()->hide();
    YkSystemTrayIcon::release();
}

void MainWindowBase::sendNoMinimize()
{
    // Without a hiding before it there is nothing to report. Clearing the flag first means that
    // repeated shows send one event for each hiding.
    if (!m_bMinimizedToTray)
        return;
    m_bMinimizedToTray = false;
    CEIPWrapper::instance()->sendEvent(0, "launchbehavior", "nominimize", QString(), 0);
}

void MainWindowBase::onTrayExit()
{
    if (m_pMainWindow->isRecording()) {
        warnRecording();
        return;
    }
    // Leaving from the tray need not show the window, so showEvent cannot be relied on to send
    // this event.
    sendNoMinimize();
    // Should a close event reach the shell on the way out, closeEvent then neither asks nor hides
    // to the tray.
    m_bExitRequested = true;
    m_pMainWindow->ledHide();
    CameraManager::releaseInstance();
    m_pMainWindow->saveSettings();
    m_pFloatWindow->savePosition();
    QCoreApplication::quit();
}

void MainWindowBase::changeEvent(QEvent *pEvent)
{
    YkMainWindowBase::changeEvent(pEvent);
    if (pEvent->type() == QEvent::LanguageChange) {
        retranslateShell();
    } else if (pEvent->type() == QEvent::WindowStateChange) {
        const bool bMinimized = windowState() == Qt::WindowMinimized;
        // The camera window follows the shell: false is passed when it has been minimised, true
        // for another state.
        CameraManager::instance()->showCameraWindow(!bMinimized, false);
    }
}

void MainWindowBase::retranslateShell()
{
    retranslateUi();
    updateWindowTitle();
    m_pTitleToolUi->btnFeedback->setToolTip(tr("Send us feedback"));
    m_pTitleToolUi->btnMini->setText(tr("Mini"));
    m_pTitleToolUi->btnMiniMain->setToolTip(tr("Minimize main interface"));
    updateTopMostToolTip();
    m_pTitleToolUi->btnTitleTools->setToolTip(tr("Menu"));
    // These entries start as null and are tested one by one, since a language change must also
    // work when they were not built.
    if (m_pMenuFollowUs)
        m_pMenuFollowUs->setTitle(tr("Follow Us"));
    if (m_pActFacebook)
        m_pActFacebook->setText(tr("Facebook"));
    if (m_pActTwitter)
        m_pActTwitter->setText(tr("Twitter"));
    if (m_pActYouTube)
        m_pActYouTube->setText(tr("YouTube"));
    if (m_pActGuide)
        m_pActGuide->setText(showGuidDlgHelper::getMenuItemtext());
    // Qt sends language changes to widgets. The tray icon is not one, so it has to be told here.
    YkSystemTrayIcon::instance()->retranslate();
    m_pFloatWindow->initContextMenu();
}

void MainWindowBase::hideEvent(QHideEvent *pEvent)
{
    YkMainWindowBase::hideEvent(pEvent);
    // Stored values 0 and 1 take the first branch; 2, which is also the default, takes the second.
    if (YkSettings::instance()->applicationParam("TopMost", kTopMostDefault).toInt() < 2)
        m_pMainWindow->showAdjustBoxWhenHidden();
    else
        m_pMainWindow->hideAdjustBoxWhenHidden();
}

void MainWindowBase::showEvent(QShowEvent *pEvent)
{
    YkMainWindowBase::showEvent(pEvent);
    // The native window may have been made anew since the last show, for example after a change of
    // the stacking hint, so the handle is published at each show.
    publishWindowHandle();
    // Shown by other means while the floating window stands in for it.
    if (m_bMiniMode)
        leaveMiniMode();
    sendNoMinimize();
    // Whatever showed it: the home window comes up restored and active.
    m_pMainWindow->onTrayActivated(3);
    activateWindow();
}

void MainWindowBase::moveEvent(QMoveEvent *pEvent)
{
    YkMainWindowBase::moveEvent(pEvent);
    // Listeners hear of each move through the shared SignalsTransfer object and need no connection
    // to the shell.
    emit SignalsTransfer::instance()->FFTMove();
}

bool MainWindowBase::eventFilter(QObject *pWatched, QEvent *pEvent)
{
    // The base class gets the event in either case, so the toolbar is updated in addition to its
    // own handling.
    if (pWatched == this && pEvent->type() == QEvent::WindowActivate)
        m_pMainWindow->applyTopMostToToolbar();
    return YkMainWindowBase::eventFilter(pWatched, pEvent);
}

void MainWindowBase::keyPressEvent(QKeyEvent *pEvent)
{
    // The base class is not called, so key presses that reach the shell stop here.
    Q_UNUSED(pEvent);
}
