// The shell's reaction to the outside world: global hotkeys, what stays on
// top, mini mode, tray activation, own windows in recordings and the end of
// the engine's core.
#include "app/MainWindowBase.h"

#include "Framework/ui/YkDialogBase.h"
#include "Framework/ui/YkMessageBox.h"
#include "Framework/YkProductInfo.h"
#include "Framework/YkSettings.h"
#include "Utility/Log.h"
#include "app/CEIPWrapper.h"
#include "app/Utils.h"
#include "app/YkSystemTrayIcon.h"
#include "devices/CameraManager.h"
#include "devices/DeviceManager.h"
#include "engine/EngineApi.h"
#include "hotkeys/HotkeyManage.h"
#include "hotkeys/HotkeyType.h"
#include "mainwindow/MainWindow.h"
#include "recording/mini/GwFloatWindow.h"
#include "screenshot/FrmTopMostMenu.h"
#include "settings/ParameterInfo.h"
#include "uikit/DlgMiniHelp.h"
#include "uikit/TitleTool.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QStyle>
#include <QTimer>
#include <QWidgetAction>
#include <QWindow>

namespace {

// Applies as long as the user has made no choice: the recording box on top, the main window not
// forced there.
const int kTopMostDefault = 2;

int topMostSetting()
{
    return YkSettings::instance()->applicationParam("TopMost", kTopMostDefault).toInt();
}

// Style sheet rules that depend on a dynamic property, such as "style" on the top-most button, are
// not evaluated again when the property changes. Unpolishing and polishing forces that.
void repolish(QWidget *pWidget)
{
    pWidget->setStyle(QApplication::style());
    pWidget->style()->unpolish(pWidget);
    pWidget->style()->polish(pWidget);
}

// The program's own windows may be recorded only on a test machine, marked by
// this folder in the user's home.
bool hasCaptureTestMarker()
{
    return QDir(QDir::homePath() + "/Tessaryn_Test").exists();
}

} // namespace

// Forwards a global hotkey to the main window. Hotkeys are dropped while a countdown is showing,
// and so are indexes below 0 or above HotKeyCapEnabled.
void MainWindowBase::onHotkeyPressEvent(int nIndex)
{
    if (m_bCountdownShowing || nIndex > HotKeyCapEnabled || nIndex < 0)
        return;
    switch (nIndex) {
    case HotKeyStop:
        m_pMainWindow->onRecordStopOrStart();
        break;
    case HotKeyPause:
        m_pMainWindow->onHotKeyPause();
        break;
    case HotKeyShot:
        CEIPWrapper::instance()->sendEventById(CEIP_SHOT_HOTKEY);
        m_pMainWindow->onHotKeyShot();
        break;
    case HotKeyLongShot:
        // Long and menu shots need high performance mode. The usage event is sent inside the test,
        // so a refused hotkey is not counted.
        if (isHighPerformanceMode()) {
            CEIPWrapper::instance()->sendEventById(CEIP_SHOT_HOTKEY_LONG);
            m_pMainWindow->onHotKeyLongShot();
        }
        break;
    case HotKeyMenuShot:
        if (isHighPerformanceMode()) {
            CEIPWrapper::instance()->sendEventById(CEIP_SHOT_HOTKEY_MENU);
            m_pMainWindow->onHotKeyMenuShot();
        }
        break;
    case HotKeyWebcam:
        m_pMainWindow->onHotKeyWebcam();
        break;
    case HotKeyPanel:
        m_pMainWindow->onHotKeyPanel();
        break;
    case HotKeyRecToolBar:
        m_pMainWindow->onHotKeyRecToolBar();
        break;
    case HotKeyESC:
        m_pMainWindow->onScreenSelected();
        m_pMainWindow->cancelToolbarWindowSelect();
        break;
    case HotKeyCapEnabled:
        if (hasCaptureTestMarker()) {
            // winId() creates a native window where there is none yet, so windows not shown so far
            // are covered too.
            for (QWindow *pWindow : QGuiApplication::allWindows())
                scIncludeWindowInCapture(ScWindow(pWindow->winId()));
        }
        break;
    default:
        break;
    }
}

// The menu opens below the button that sent the signal. Without a widget as sender, as in a direct
// call, the title bar's button serves as the anchor.
void MainWindowBase::onSetTopMost(bool bChecked)
{
    Q_UNUSED(bChecked);
    auto *pButton = qobject_cast<QWidget *>(sender());
    if (!pButton)
        pButton = m_pTitleToolUi->btnTopMost;
    const QPoint pos = pButton->mapToGlobal(QPoint(0, pButton->height()));
    // Built on first use and kept for later calls.
    if (!m_pTopMostMenu) {
        m_pTopMostMenu = new FrmTopMostMenu(nullptr);
        m_pMenuSegment = new QMenu(nullptr);
        connect(m_pTopMostMenu, &FrmTopMostMenu::sigChangeTopMost, this, &MainWindowBase::onChangeTopMost);
        // The choices sit in an embedded widget, so picking one does not close the menu by itself;
        // this second connection does.
        connect(m_pTopMostMenu, &FrmTopMostMenu::sigChangeTopMost, m_pMenuSegment, &QMenu::hide);
        m_pMenuSegment->setWindowFlags(
            m_pMenuSegment->windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
        m_pMenuSegment->setObjectName("MenuSegment");
        m_pMenuSegment->ensurePolished();
        auto *pAction = new QWidgetAction(m_pMenuSegment);
        pAction->setDefaultWidget(m_pTopMostMenu);
        m_pMenuSegment->addAction(pAction);
    }
    // Set on each opening, since the stored choice may have changed since the last one.
    m_pTopMostMenu->setTopMostType(topMostSetting());
    m_pMenuSegment->exec(pos);
    repolish(m_pTitleToolUi->btnTopMost);
}

// Changes the on-top flag alone and keeps the other window flags.
void MainWindowBase::setOnTop(bool bTop)
{
    // Has to be read before setWindowFlags, which hides the window. A visible window is then shown
    // again and its handle published anew, as the native window may have been recreated; a hidden
    // one stays hidden.
    const bool bVisible = isVisible();
    Qt::WindowFlags flags = Qt::WindowFlags(windowFlagsValue());
    flags.setFlag(Qt::WindowStaysOnTopHint, bTop);
    setWindowFlags(flags);
    if (bVisible) {
        show();
        publishWindowHandle();
    }
}

// Stores and applies the choice: 0 keeps nothing on top, 1 both the main window and the recording
// box, 2 the recording box alone.
void MainWindowBase::onChangeTopMost(int nChoice)
{
    // Must be read before the new choice is stored below, because the later steps compare old and
    // new.
    const int nOld = topMostSetting();
    m_pTitleToolUi->btnTopMost->setProperty("style", nChoice == 0 ? 0 : 1);
    repolish(m_pTitleToolUi->btnTopMost);
    YkSettings::instance()->setApplicationParam("TopMost", nChoice);
    // The main window's flag is touched on entering or leaving choice 1. Going from 1 to 2 clears
    // it; going from 2 to 0 leaves it alone, which avoids a needless hide and show.
    if (nChoice == 1)
        setOnTop(true);
    else if (nOld == 1)
        setOnTop(false);
    // The box is refreshed when choice 2 is entered or left: 2 to 1 and 0 to 2 qualify, 0 to 1
    // does not.
    if ((nOld == 2 && nChoice < 2) || (nOld < 2 && nChoice == 2))
        m_pMainWindow->refreshAdjustBox();
    if (nChoice == 0) {
        // Brought to the front once, without staying there.
        raise();
        activateWindow();
    }
    m_pMainWindow->setRecToolbarTopMost(nChoice != 0);
    // Reads the stored setting, so it has to come after setApplicationParam.
    updateTopMostToolTip();
}

void MainWindowBase::updateTopMostToolTip()
{
    QString strTip;
    switch (topMostSetting()) {
    case 0:
        strTip = tr("Cancel making the recording box and the main interface display on top.");
        break;
    case 1:
        strTip = tr("Make the recording box and the main interface display on top.");
        break;
    case 2:
        strTip = tr(
            "Make the recording box display on top, and minimize it when the main interface is minimized.");
        break;
    default:
        // A stored value outside 0 to 2 leaves the previous tooltip in place.
        return;
    }
    m_pTitleToolUi->btnTopMost->setToolTip(strTip);
}

// Takes effect just for choice 0. With 1 or 2 the request is ignored, so a temporary change cannot
// override what the user chose.
void MainWindowBase::applyTopMost(bool bTop)
{
    if (topMostSetting() == 0)
        setOnTop(bTop);
}

// Also runs from onTrayActive when mini mode is already on, which brings the float window back.
void MainWindowBase::switchToMiniMode()
{
    ParameterInfo::instance()->setEntryMenuIndex(2);
    YkSystemTrayIcon::instance()->setNormalState(true);
    m_bMiniMode = true;
    ParameterInfo::instance()->setMini(true);
    m_pMainWindow->ledHide();
    hide();
    m_pMainWindow->switchToVideoMode();
    m_pFloatWindow->show();
    // The help appears after a click on the mini button, not after a tray activation. The delay
    // lets the float window be shown first, since showMiniHelp reads its geometry.
    if (sender() == m_pTitleToolUi->btnMini && DlgMiniHelp::needRemind())
        QTimer::singleShot(100, this, &MainWindowBase::showMiniHelp);
}

void MainWindowBase::showMiniHelp()
{
    DlgMiniHelp help(m_pFloatWindow);
    // Shown before it is measured, so that its size is settled when the position is worked out.
    help.show();
    help.activateWindow();
    const QRect rcFloat = m_pFloatWindow->geometry();
    // Centres the help on the float window: with left 500, width 300 and a help 200 wide, x is
    // 550.
    const int x = rcFloat.left() + (rcFloat.width() - help.width()) / 2;
    help.move(x, rcFloat.bottom());
    QRect rcDisplay;
    DeviceManager::instance()->getCurDisplayRect(rcDisplay);
    QRect rcHelp = help.geometry();
    // Moves the help above the float window if it would pass the lower edge. For a frameless help
    // 200 high, a float window from 900 to 959 and a display ending at 1079, the bottom would be
    // 1158, so it moves to 701 through 900.
    if (rcHelp.bottom() > rcDisplay.bottom())
        rcHelp.moveBottomLeft(QPoint(x, rcFloat.top()));
    // If the help fits neither below nor above, it is not run and disappears as the method
    // returns.
    if (rcDisplay.contains(rcHelp)) {
        help.setGeometry(rcHelp);
        help.exec();
    }
}

// m_bMiniMode and the flag in ParameterInfo describe the same state and have to change together,
// as they do in switchToMiniMode and showMainWindow.
void MainWindowBase::leaveMiniMode()
{
    if (m_bMiniMode)
        m_pFloatWindow->hide();
    m_bMiniMode = false;
    ParameterInfo::instance()->setMini(false);
    m_pMainWindow->destroyAdjustBox();
    m_pMainWindow->restoreMainOrMini();
    m_pMainWindow->setScreenshot(false);
}

// Does the same as leaveMiniMode except that the caller may keep the adjust box, as onTrayActive
// does.
void MainWindowBase::showMainWindow(bool bDestroyAdjustBox)
{
    if (m_bMiniMode)
        m_pFloatWindow->hide();
    m_bMiniMode = false;
    ParameterInfo::instance()->setMini(false);
    if (bDestroyAdjustBox)
        m_pMainWindow->destroyAdjustBox();
    m_pMainWindow->restoreMainOrMini();
    m_pMainWindow->setScreenshot(false);
}

void MainWindowBase::onMiniMainUI()
{
    // Minimizing from elsewhere is not counted as a use of this button.
    if (sender() == m_pTitleToolUi->btnMiniMain)
        CEIPWrapper::instance()->sendEvent(1, "c_recorderbehavior", "minimize_banner", QString(), 0);
    QWidget::showMinimized();
}

// Restores whichever window was in use, mini or main. Nothing happens while a camera is open in
// mode 1 or 2, a popup dialog is up or the main window has a sub window.
void MainWindowBase::onTrayActive()
{
    CameraManager *pCamera = CameraManager::instance();
    const int nCameraMode = pCamera->getCameraMode();
    if ((nCameraMode == 1 || nCameraMode == 2) && pCamera->isOpened())
        return;
    if (YkDialogBase::getPopupDialogCount() != 0 || !m_pMainWindow->hasNoSubWindow())
        return;
    if (m_bMiniMode)
        switchToMiniMode();
    else
        showMainWindow(false);
}

// The engine's switch means exclude, so bCapture is inverted. When capturing, this window is also
// included by its own handle.
void MainWindowBase::onCapturedAllWindowChanged(bool bCapture)
{
    scExcludeOwnWindows(bCapture ? 0 : 1);
    if (bCapture)
        scIncludeWindowInCapture(ScWindow(currentWinId(this)));
    if (m_pMainWindow)
        m_pMainWindow->onCapturedAllWindowChanged(bCapture);
}

// Hotkeys, tray and open dialogs are put away first, so that nothing else can be started while the
// message waits. The program quits once it is closed.
void MainWindowBase::onCoreTerminated(int nExitCode)
{
    Log("Device", 1, "OnCoreTerminated %d", nExitCode);
    HotkeyManage::instance()->suspend();
    YkSystemTrayIcon::instance()->hideAllActions();
    if (YkDialogBase::getPopupDialogCount() > 0) {
        for (YkDialogBase *pDialog : YkDialogBase::getAllExecDialogs())
            pDialog->hide();
    }
    YkMessageBox::warning(nullptr, YkProductInfo::instance()->productName(QString()),
        tr("An error occurred (Error Code:%1). The program will exit automatically.").arg(nExitCode),
        QMessageBox::Ok, QMessageBox::NoButton, QMessageBox::Cancel);
    QCoreApplication::quit();
}

// The leading :: picks the global function; without it the method would call itself.
void MainWindowBase::checkFreeMemory(QWidget *pParent)
{
    ::checkFreeMemory(pParent);
}
