// What the hotkeys, the tray and the screenshot menu ask of the home window:
// start and stop, pause, the control panel, and the screenshot tool with
// the pictures it pins to the screen. Each request goes where the current
// mode says: the webcam recorder, the phone mirror or the control panel.
#include "MirrorManage/MirrorManager.h"
#include "mainwindow/MainWindow.h"

#include "Utility/Log.h"
#include "devices/CameraManager.h"
#include "engine/EngineApi.h"
#include "history/ui/EndRecord.h"
#include "preferences/OptionDialog.h"
#include "recording/ui/CountDown.h"
#include "recording/windows/DlgLockApplication.h"
#include "recording/panel/DlgVideoRecordContorl.h"
#include "recording/ui/RecordControl.h"
#include "recording/core/RecordHost.h"
#include "screenshot/DlgPaintToScreen.h"
#include "screenshot/DlgSnapshot.h"
#include "watermark/DlgWatermarkManage.h"
#include "settings/ParameterInfo.h"
#include "settings/PersetRecord.h"
#include "ui_MainWindow.h"
#include "uikit/SignalsTransfer.h"

#include <QApplication>
#include <QTimer>

namespace {
const int kCameraOverlay = 0;
const int kCameraRecorder = 1;
const int kStartDelayMs = 500;
} // namespace

// Both tests are needed: the camera manager keeps a mode of its own, and that mode counts here
// only when the recording type is the camera.
bool MainWindow::isWebcamRecorderMode() const
{
    return ParameterInfo::instance()->getRecordType() == RecordType_Camera
        && CameraManager::instance()->getCameraMode() == kCameraRecorder;
}

bool MainWindow::isPhoneMode() const
{
    return ParameterInfo::instance()->getRecordType() == RecordType_Phone;
}

// The webcam recorder and the phone mirror keep their own recordings: the
// phone mirror takes the hotkeys of its mode; in the webcam recorder's, a
// hotkey is noted and left alone until it takes them.
bool MainWindow::routedElsewhere(const char *pszAction) const
{
    // A result of true tells the caller that the request is dealt with, even when nothing was
    // done, and that it should not act on it as well.
    if (isWebcamRecorderMode()) {
        Log("MainWindow", 1, "%s: the webcam recorder has no hotkey handling", pszAction);
        return true;
    }
    if (isPhoneMode()) {
        // existing() is used so that null can be handled: without a mirror manager the request is
        // still counted as taken, and nothing happens.
        if (MirrorManager *pMirror = MirrorManager::existing()) {
            // Wrapping the text in a QByteArray makes == compare characters; two const char
            // pointers would be compared by address.
            const QByteArray action(pszAction);
            if (action == "start/stop")
                pMirror->onHotKeyStop();
            else if (action == "pause")
                pMirror->onHotKeyPause();
            else if (action == "panel")
                pMirror->onHotKeyPanel();
            else if (action == "screenshot" && pMirror->isMirroring())
                pMirror->takeSnapshot();
        }
        return true;
    }
    return false;
}

// The history window waits for an answer in a dialog of its own (a trim's
// progress, the prompt to keep a trim): it cannot go before that ends.
bool MainWindow::isHistoryAsking() const
{
    if (!m_pHistoryWindow)
        return false;
    const QWidget *pModal = QApplication::activeModalWidget();
    // Climbs the parents of the active modal dialog looking for the history window. It starts at
    // the dialog's parent, so the history window being modal itself does not count. With no modal
    // dialog the loop does not run and the answer is false.
    for (const QWidget *pOwner = pModal ? pModal->parentWidget() : nullptr; pOwner; pOwner = pOwner->parentWidget()) {
        if (pOwner == m_pHistoryWindow)
            return true;
    }
    return false;
}

void MainWindow::onRecordStopOrStart()
{
    if (routedElsewhere("start/stop"))
        return;
    // A running countdown has already begun the start, so another press is ignored rather than
    // starting or stopping anything.
    if (CountDown::instance()->isRunning() || isHistoryAsking())
        return;
    if (!m_bRecording) {
        // The window after a recording goes the way its Record Again takes
        // it (a hotkey works whatever window of the program is open).
        if (m_pHistoryWindow)
            m_pHistoryWindow->closePreview();
        closeSubWindows(true);
        // Marks the half second between closing the other windows and the actual start. The flag
        // is cleared before onBtnRecClicked, so that call no longer sees a pending start. The
        // timer belongs to this window and dies with it.
        m_bStartPending = true;
        QTimer::singleShot(kStartDelayMs, this, [this] {
            m_bStartPending = false;
            onBtnRecClicked();
        });
        return;
    }
    // Stopping goes through the control panel; without one the press has no effect.
    if (!m_pControlPanel)
        return;
    Log("onRecordStopOrStart", 1, "onStopClicked");
    m_pControlPanel->requestStop();
}

void MainWindow::onHotKeyPause()
{
    if (routedElsewhere("pause"))
        return;
    if (m_pControlPanel)
        m_pControlPanel->onPauseOrResume();
}

void MainWindow::onHotKeyPanel()
{
    routedElsewhere("panel");
    if (!m_pControlPanel)
        return;
    // Works as a toggle: a hidden panel is shown, and a visible one gets the same treatment as a
    // click on the tray icon.
    if (m_pControlPanel->isHidden())
        m_pControlPanel->showWindow();
    else
        m_pControlPanel->onTrayClicked();
}

void MainWindow::onHotKeyShot()
{
    RecordControl *pControl = RecordControl::instance();
    // During a recording the picture is taken by the recording itself and no screenshot tool
    // opens. Phone mode is left out so that the request reaches the mirror further down.
    if (pControl->isStarted() && !isPhoneMode()) {
        pControl->onSnapshot();
        return;
    }
    // The tool pointer stays set until releaseDlgSnapshot, so a second press while a capture is
    // open does nothing.
    if (m_pSnapshotTool || EndRecord::isPreviewOpen())
        return;
    // The order matters, since routedElsewhere also acts: in phone mode it makes the mirror take
    // its picture, and an open history window does not prevent that. The window only blocks the
    // tool of this program's own modes.
    if (routedElsewhere("screenshot") || m_pHistoryWindow)
        return;
    createDlgSnapshot();
    m_pSnapshotTool->startCapture();
}

void MainWindow::startExtendedShot(bool bLong)
{
    if (scIsHighPerformanceMode() == 0) {
        emit SignalsTransfer::instance()->sgShowLowPerformanceWarn();
        return;
    }
    // Without support for the extended capture, both the long and the menu shot become a plain
    // screenshot, which then applies its own checks.
    if (scIsExtendedCaptureSupported() == 0) {
        onHotKeyShot();
        return;
    }
    // The modes are asked directly instead of through routedElsewhere, so a long or menu shot in
    // phone mode is dropped and does not make the mirror take a picture.
    if (RecordControl::instance()->isStarted() || m_pSnapshotTool || EndRecord::isPreviewOpen()
        || isWebcamRecorderMode() || isPhoneMode() || m_pHistoryWindow)
        return;
    createDlgSnapshot();
    if (bLong)
        m_pSnapshotTool->startLongCapture();
    else
        m_pSnapshotTool->startMenuCapture();
}

void MainWindow::onHotKeyLongShot()
{
    startExtendedShot(true);
}

void MainWindow::onHotKeyMenuShot()
{
    startExtendedShot(false);
}

void MainWindow::createDlgSnapshot()
{
    m_bScreenshot = true;
    CameraManager *pCamera = CameraManager::instance();
    QWidget *pShell = shellWindow();
    // What is on screen is noted before anything is closed or hidden below, because those steps
    // change the very state that has to come back afterwards.
    const bool bShellVisible = (pShell && pShell->isVisible() && !(m_pShell && m_pShell->isMiniMode()))
        || (pCamera->getCameraMode() == 2 && pCamera->isOpened());
    const bool bMiniVisible = m_pShell && m_pShell->isMiniMode();
    closeSubWindows(false);
    if (pShell && pShell->isMinimized())
        pShell->showNormal();
    // With this setting on, the program's own window leaves the screen so that it is not in the
    // picture. The level meters stop with it.
    if (ParameterInfo::instance()->isHideMain()) {
        stopLedMeter(ui->frmLEDAudio);
        stopLedMeter(ui->frmLEDMic);
        if (m_pShell && m_pShell->isMiniMode())
            m_pShell->hideMiniWindow();
        else if (pShell)
            pShell->hide();
        if (m_pShell)
            m_pShell->hideTrayActions();
        // The camera window stays when the request came from the camera itself, or while the
        // application lock dialog is open.
        if (pCamera->getCameraMode() == kCameraOverlay && sender() != pCamera && !m_pLockAppDialog)
            pCamera->showCameraWindow(false, false);
    }
    auto *pTool = new DlgSnapshot(nullptr);
    m_pSnapshotTool = pTool;
    connect(pTool, &DlgSnapshot::paintToScreen, this, &MainWindow::onPaintToScreen);
    // This is connected before the handlers that restore windows, and slots run in the order of
    // connection. The tool is thus released first, but through deleteLater(), so it still exists
    // while the remaining handlers run.
    connect(pTool, &DlgSnapshot::finished, this, &MainWindow::releaseDlgSnapshot);
    reconnectAfterSnapshot(pTool, bShellVisible, bMiniVisible);
}

// What was open before the screenshot comes back when the tool finishes.
void MainWindow::reconnectAfterSnapshot(DlgSnapshot *pTool, bool bShellVisible, bool bMiniVisible)
{
    // Each window to restore is the receiver of its own connection, so Qt drops that connection if
    // the window is destroyed during the capture.
    if (m_pHistoryWindow)
        connect(pTool, &DlgSnapshot::finished, m_pHistoryWindow.data(), &EndRecord::onSnapedShow);
    PersetRecord *pStore = PersetRecord::instance();
    // While the preset manager is open, it is the one brought back, by the connection further
    // down, and the task dialog is left alone.
    if (m_pTaskDialog && !pStore->getManageDialog())
        connect(pTool, &DlgSnapshot::finished, m_pTaskDialog.data(), &QWidget::show);
    if (m_pOptionsDialog)
        connect(pTool, &DlgSnapshot::finished, m_pOptionsDialog.data(), [this]() {
            if (m_pOptionsDialog)
                m_pOptionsDialog->show();
        });
    if (pStore->getManageDialog())
        connect(pTool, &DlgSnapshot::finished, pStore, [pStore]() { pStore->showManageDialog(); });
    if (m_pLockAppDialog)
        connect(pTool, &DlgSnapshot::finished, m_pLockAppDialog.data(), &QWidget::show);
    // With camera mode 2 open during mini mode, both flags are true. leaveMiniMode then runs first
    // and switchToMiniMode last, so keep these two connections in this order.
    if (bShellVisible)
        connect(pTool, &DlgSnapshot::finished, this, [this]() {
            if (m_pShell)
                m_pShell->leaveMiniMode();
        });
    if (bMiniVisible)
        connect(pTool, &DlgSnapshot::finished, this, [this]() {
            if (m_pShell)
                m_pShell->switchToMiniMode();
        });
    if (m_pWatermarkManager)
        connect(pTool, &DlgSnapshot::finished, m_pWatermarkManager.data(), &QWidget::show);
    if (isSegmentDialogOpen())
        connect(pTool, &DlgSnapshot::finished, this, [this]() { showSegmentDialog(); });
}

void MainWindow::releaseDlgSnapshot()
{
    if (!m_pSnapshotTool)
        return;
    // The capture is let go while the tool is still whole. Deletion is deferred because this runs
    // from the tool's own finished signal, and deleting the sender inside its signal would crash.
    m_pSnapshotTool->releaseCapture();
    m_pSnapshotTool->deleteLater();
    m_pSnapshotTool = nullptr;
}

void MainWindow::onPaintToScreen(const QImage &img)
{
    // Every pinned picture gets a window of its own, so several can be on screen together. The
    // list holds them until each one finishes.
    auto *pPinned = new DlgPaintToScreen(nullptr);
    pPinned->setImage(img);
    connect(pPinned, &DlgPaintToScreen::finished, this, &MainWindow::releasePaintToScreen);
    pPinned->show();
    m_lstPinnedImages.append(pPinned);
}

void MainWindow::releasePaintToScreen()
{
    // All pinned windows share this slot, so the sender tells which one finished. Called in any
    // other way it does nothing.
    auto *pPinned = qobject_cast<DlgPaintToScreen *>(sender());
    if (!pPinned)
        return;
    m_lstPinnedImages.removeAll(pPinned);
    pPinned->deleteLater();
}

void MainWindow::onHandleShotMenu(QAction *pAction)
{
    // The prefix names the place the menu was opened from, and mini mode wins over the menu index.
    // A long shot in mini mode reports "mini_lshot"; a normal one with index 0 outside it reports
    // "homefunc_shot".
    QString strPrefix = "mainfunc_";
    if (m_pShell && m_pShell->isMiniMode())
        strPrefix = "mini_";
    else if (ParameterInfo::instance()->getEntryMenuIndex() == 0)
        strPrefix = "homefunc_";
    RecordHost *pHost = RecordHost::instance();
    if (ParameterInfo::instance()->getEntryMenuIndex() == 0)
        pHost->sendEvent(0, "what_record", "click_shot");
    if (pAction == ui->actionNormal) {
        pHost->sendEvent(0, "a_screenshot", strPrefix + "shot");
        onHotKeyShot();
    } else if (pAction == ui->actionLong) {
        pHost->sendEvent(0, "a_screenshot", strPrefix + "lshot");
        onHotKeyLongShot();
    } else if (pAction == ui->actionMenu) {
        pHost->sendEvent(0, "a_screenshot", strPrefix + "mshot");
        onHotKeyMenuShot();
    }
}
