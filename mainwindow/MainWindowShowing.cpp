// Showing and hiding the home window, the sub-windows that stand in for it
// while they are open, the first-run mode guide and the two game menus.
#include "mainwindow/MainWindow.h"

#include "Framework/ui/YkDialogBase.h"
#include "Framework/YkSettings.h"
#include "Framework/ui/YkSingleInstance.h"
#include "Guide/showGuidDlgHelper.h"
#include "MirrorManage/DlgMirrorRecorder.h"
#include "MirrorManage/MirrorManager.h"
#include "Utility/Log.h"
#include "devices/CameraManager.h"
#include "history/ui/EndRecord.h"
#include "os/WindowRaiser.h"
#include "recording/windows/DlgLockApplication.h"
#include "recording/panel/DlgVideoRecordContorl.h"
#include "recording/ui/SegmentRecordManage.h"
#include "screenshot/DlgSnapshot.h"
#include "watermark/DlgWatermarkManage.h"
#include "preferences/OptionDialog.h"
#include "settings/ui/DlgPerset.h"
#include "settings/ParameterInfo.h"
#include "settings/PersetRecord.h"
#include "ui_MainWindow.h"
#include "uikit/DlgGameGuide.h"

#include <QMenu>
#include <QTimer>
#include <QWidgetAction>

namespace {

// CameraManager's modes: the overlay of a screen recording, the webcam
// recorder and the camera settings.
const int kCameraOverlay = 0;
// onTrayActivated counts an open camera in mode 1 or 2 as a window of its own; in mode 0 it does
// not keep the home window from coming back.
const int kCameraRecorder = 1;
const int kCameraSettings = 2;
const int kTrayClick = 3; // QSystemTrayIcon::Trigger

// A null window is skipped, so callers can pass their members unchecked.
void showAndRaise(QWidget *pWindow)
{
    if (!pWindow)
        return;
    pWindow->show();
    WindowRaiser::instance()->bringToFront(pWindow->winId());
}

} // namespace

// onTrayActivated brings the home window back only when this holds, so a new sub-window that
// stands in for it has to be added here.
bool MainWindow::hasNoSubWindow() const
{
    return !m_pHistoryWindow && !m_pOptionsDialog && !PersetRecord::instance()->getManageDialog() && !m_pTaskDialog
        && !m_pLockAppDialog && !m_pMirrorWizard && !m_pWatermarkManager && !m_pSnapshotTool && !m_pControlPanel
        && !isSegmentDialogOpen();
}

// Puts pDialog in the home window's place. With bDestroyAdjustBox false, as for the recording
// panel, the region box stays and the camera is not closed; with true, as for the history window,
// both go.
void MainWindow::hideMainForDialog(QWidget *pDialog, bool bDestroyAdjustBox)
{
    if (pDialog)
        YkSingleInstance::instance()->setTopLevelWidget(pDialog);
    stopLedMeter(ui->frmLEDAudio);
    stopLedMeter(ui->frmLEDMic);
    if (m_pShell) {
        if (m_pShell->isMiniMode())
            m_pShell->hideMiniWindow();
        else
            m_pShell->shellWidget()->hide();
    }
    if (bDestroyAdjustBox)
        destroyAdjustBox();
    if (m_pShell)
        m_pShell->hideTrayActions();
    CameraManager *pCamera = CameraManager::instance();
    // Only the overlay camera is touched, and not when the camera itself triggered the call or the
    // window chooser exists.
    if (pCamera->getCameraMode() != kCameraOverlay || sender() == pCamera || m_pLockAppDialog)
        return;
    if (bDestroyAdjustBox)
        pCamera->closeCamera();
    else
        pCamera->showCameraWindow(false, false);
}

// With bDestroy the window is deleted at once, whatever bHideMain says. Without it, the window is
// hidden only if bHideMain is set and otherwise stays on screen.
void MainWindow::hideOrDelete(QWidget *pWindow, bool bDestroy, bool bHideMain)
{
    if (!pWindow)
        return;
    if (bDestroy)
        delete pWindow; // the window's guarded pointer forgets it
    else if (bHideMain)
        pWindow->hide();
}

// Destroys the sub-windows, or with bDestroy false only hides them. The mirror wizard and the
// control panel are not touched, although hasNoSubWindow counts them.
void MainWindow::closeSubWindows(bool bDestroy)
{
    if (YkDialogBase::getPopupDialogCount() > 0) {
        for (YkDialogBase *pDialog : YkDialogBase::getAllExecDialogs())
            pDialog->hide();
    }
    if (m_pSnapshotTool)
        quitSnapshotTool();
    const bool bHideMain = ParameterInfo::instance()->isHideMain();
    if (m_pHistoryWindow && bDestroy)
        closeHistoryPreview();
    hideOrDelete(m_pHistoryWindow, bDestroy, bHideMain);
    hideOrDelete(m_pTaskDialog, bDestroy, bHideMain);
    PersetRecord::instance()->closeManageDialog(bDestroy);
    hideOrDelete(m_pLockAppDialog, bDestroy, bHideMain);
    hideOrDelete(m_pOptionsDialog, bDestroy, bHideMain);
    // Unlike the others, this window is deleted later, so its pointer is cleared by hand. The
    // hideOrDelete call below then gets null and does nothing.
    if (m_pWatermarkManager && bDestroy) {
        m_pWatermarkManager->deleteLater();
        m_pWatermarkManager = nullptr;
    }
    hideOrDelete(m_pWatermarkManager, false, bHideMain);
    if (isSegmentDialogOpen())
        hideSegmentDialog();
    destroyAdjustBox();
    CameraManager *pCamera = CameraManager::instance();
    // A camera in settings mode is closed in either case. In the other modes its window changes
    // only when the sub-windows are being hidden, not destroyed.
    if (pCamera->getCameraMode() == kCameraSettings)
        pCamera->closeSettingDlg();
    else if (!bDestroy)
        pCamera->showCameraWindow(false, false);
}

void MainWindow::restoreMainOrMini()
{
    onShowMainOrMini(true);
}

// Shows the mini window or the home window, whichever is in use, then the region box and the
// overlay camera if they apply. bRestoreArea affects only the box; the camera part runs either
// way.
void MainWindow::onShowMainOrMini(bool bRestoreArea)
{
    if (m_pShell && m_pShell->isMiniMode()) {
        m_pShell->switchToMiniMode();
        m_pShell->setTrayNormalState(true);
    } else {
        ParameterInfo::instance()->setEntryMenuIndex(
            ui->frmContent->currentWidget() == ui->frmContentChose ? 0 : 1);
        if (QWidget *pShell = shellWindow()) {
            YkSingleInstance::instance()->setTopLevelWidget(pShell);
            // show() alone would leave a minimised window minimised.
            if (pShell->isMinimized())
                pShell->showNormal();
            else
                pShell->show();
            pShell->activateWindow();
        }
        ledShow();
        if (m_pShell)
            m_pShell->setTrayNormalState(false);
        // A guide put off in mini mode is made up for here, now that the full window is back.
        if (m_bGuidePending)
            showModeGuide(false);
    }
    clearFocus();
    ParameterInfo *pModel = ParameterInfo::instance();
    if (bRestoreArea && pModel->isVideoStream() && isShowingRecorderPage()) {
        const ScRect area = pModel->getSelectArea();
        // ScRect's right and bottom lie just outside the area, while a QRect made from two points
        // includes both. An area from 0 to 1920 thus becomes 0 to 1919, which QRect reports as
        // 1920 wide.
        showAdjustBox(QRect(QPoint(area.left, area.top), QPoint(area.right - 1, area.bottom - 1)));
    } else {
        Log("onShowMainOrMini", 1, "%d,%d,%d,%d", bRestoreArea ? 1 : 0, pModel->isVideoStream() ? 1 : 0,
            isShowingRecorderPage() ? 1 : 0, int(pModel->getRecordType()));
    }
    const RecordType type = pModel->getRecordType();
    // The overlay camera stays out for sound-only recording, away from the recorder page and while
    // the window chooser exists.
    if (!pModel->isCameraEnable() || !isShowingRecorderPage() || type == RecordType_Audio || type == RecordType_None
        || m_pLockAppDialog)
        return;
    CameraManager *pCamera = CameraManager::instance();
    if (pCamera->isOpened() && pCamera->getCameraMode() == kCameraOverlay)
        pCamera->showCameraWindow(true, false);
    else
        pCamera->startCamera(kCameraOverlay);
}

// Only a plain click counts. The home window returns when nothing is being recorded and no other
// window stands in for it; open sub-windows are raised in any case.
void MainWindow::onTrayActivated(int nReason)
{
    if (nReason != kTrayClick)
        return;
    const int nCameraMode = CameraManager::instance()->getCameraMode();
    const bool bCameraWindow = CameraManager::instance()->isOpened()
        && (nCameraMode == kCameraRecorder || nCameraMode == kCameraSettings);
    // Without a shell, the tray counts as being in its normal state.
    const bool bTrayNormal = !m_pShell || m_pShell->isTrayNormalState();
    if (!m_bRecording && !isVisible() && hasNoSubWindow() && !bCameraWindow && bTrayNormal)
        onShowMainOrMini(true);
    raiseSubWindows();
    if (QWidget *pShell = shellWindow(); pShell && pShell->isMinimized())
        pShell->showNormal();
}

// Each window raised comes above the one before, so the order here sets the stacking.
void MainWindow::raiseSubWindows()
{
    if (m_pHistoryWindow && !isHistoryHandedToEditor()) {
        m_pHistoryWindow->showNormal();
        WindowRaiser::instance()->bringToFront(m_pHistoryWindow->winId());
    }
    PersetRecord *pStore = PersetRecord::instance();
    // The task dialog is left alone while the preset manager is open, and the manager is raised
    // instead.
    if (!pStore->getManageDialog())
        showAndRaise(m_pTaskDialog);
    if (pStore->getManageDialog()) {
        pStore->showManageDialog();
        WindowRaiser::instance()->bringToFront(pStore->getManageDialog()->winId());
    }
    showAndRaise(m_pOptionsDialog);
    showAndRaise(m_pWatermarkManager);
    if (isSegmentDialogOpen()) {
        showSegmentDialog();
        WindowRaiser::instance()->bringToFront(SegmentRecordManage::instance()->settingDialog()->winId());
    }
    showAndRaise(m_pLockAppDialog);
    // A hidden wizard is passed over, because showAndRaise would make it visible again.
    if (m_pMirrorWizard && !m_pMirrorWizard->isHidden())
        showAndRaise(m_pMirrorWizard);
    MirrorManager::instance()->showMirrorWindows();
}

void MainWindow::showModeGuide(bool bForce)
{
    // The request is only remembered, not its bForce; onShowMainOrMini later shows the guide
    // unforced.
    if (m_pShell && m_pShell->isMiniMode()) {
        m_bGuidePending = true;
        return;
    }
    m_bGuidePending = false;
    int nGuide = -1;
    int nSubGuide = 0;
    if (ui->frmContent->currentWidget() == ui->frmContentChose) {
        nGuide = 0;
    } else {
        // Video asks for guide 1 with sub-guide 0, audio for guide 1 with sub-guide 2, and game
        // for guide 2. The other types have no guide, and the pending mark is already cleared for
        // them.
        switch (ParameterInfo::instance()->getRecordType()) {
        case RecordType_Video:
            nGuide = 1;
            break;
        case RecordType_Audio:
            nGuide = 1;
            nSubGuide = 2;
            break;
        case RecordType_Game:
            nGuide = 2;
            break;
        default:
            return;
        }
    }
    showGuidDlgHelper::tryShowGuidDlg(nGuide, shellWindow(), bForce, nSubGuide);
}

// ---- Game menus ---------------------------------------------------------------

QPoint MainWindow::gameMenuPoint(bool bTips) const
{
    const QRect rc = ui->btnGameMenu->geometry();
    const QPoint pt(rc.left(), bTips ? rc.center().y() : rc.bottom());
    return ui->btnGameMenu->mapToGlobal(pt);
}

void MainWindow::runGameMenu(QMenu *pMenu, const QPoint &pt)
{
    if (pMenu)
        pMenu->exec(pt);
    // exec returns only once the menu has closed, so the button stays checked while it is open. It
    // is unchecked even when there was no menu to show.
    ui->btnGameMenu->setChecked(false);
}

void MainWindow::showGameMenu(bool bTips)
{
    if (m_bGameMenuOpen)
        return;
    // Set before the menu opens, because exec handles events and another request could arrive
    // while it is running.
    m_bGameMenuOpen = true;
    if (bTips) {
        runGameMenu(m_pGameGuideMenu, gameMenuPoint(true));
        return;
    }
    // Has to be set up before the menu runs: exec has its own event loop, so the timer fires while
    // the menu is already open and the refresh does not delay its appearance.
    QTimer::singleShot(1, this, [this]() { refreshGameChooser(); });
    runGameMenu(m_pGameMenu, gameMenuPoint(false));
}

void MainWindow::showGameTips()
{
    // A missing setting counts as false, so the tip is shown until Remind/GameGuide is set to
    // true.
    if (YkSettings::instance()->applicationParam("Remind/GameGuide", false).toBool() || m_bGameMenuOpen)
        return;
    m_bGameMenuOpen = true;
    runGameMenu(m_pGameGuideMenu, gameMenuPoint(true));
}
