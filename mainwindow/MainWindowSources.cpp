// The video page's two picture sources: the screen (with the display choice
// and the region buttons) and the webcam, kept in step with the settings
// model, the engine's capture display, the adjust box and the floating mini
// window; and what happens when displays come, go or change size.
#include "mainwindow/MainWindow.h"

#include "Framework/ui/YkMessageBox.h"
#include "Framework/YkProductInfo.h"
#include "Utility/Log.h"
#include "devices/CameraManager.h"
#include "devices/DeviceManager.h"
#include "engine/EngineApi.h"
#include "recording/ui/CountDown.h"
#include "recording/ui/DlgRecToolbar.h"
#include "recording/panel/DlgVideoRecordContorl.h"
#include "recording/ui/RecordControl.h"
#include "settings/ParameterInfo.h"
#include "ui_MainWindow.h"

#include <QMenu>
#include <QStandardItemModel>

namespace {

// Passed to startCamera when the webcam is itself the recording. The on/off switch passes 0
// instead, and onHotKeyWebcam compares getCameraMode with this value to tell the two apart.
const int kCameraRecorder = 1;
// The camera manager's state that changes none of the webcam controls.
const int kCameraStateUnchanged = 3;

} // namespace

// ---- Screen --------------------------------------------------------------------

void MainWindow::onDisplaySwitch(bool bOn)
{
    ParameterInfo::instance()->setVideoStream(bOn);
    // sender() tells who asked. A click on the page's own button only has to be passed on to the
    // floating bar; any other caller, a plain call with a null sender included, gets the page's
    // button brought in line instead.
    if (sender() == ui->btnUseDisplay) {
        if (m_pShell)
            m_pShell->setFloatDisplayChecked(bOn);
    } else {
        ui->btnUseDisplay->setChecked(bOn);
    }
    setDisplayControlsEnabled(bOn);
    if (m_pRecToolbar)
        m_pRecToolbar->setResolutionEnabled(bOn);
    if (!bOn) {
        destroyAdjustBox();
        return;
    }
    // Started hidden (with the desktop, or for a task), the home window
    // puts no box on the screen; it brings the box along when it shows.
    const bool bHomeShown = !m_pShell || m_pShell->isMiniMode() || m_pShell->shellWidget()->isVisible();
    if (bHomeShown)
        showAdjustArea(ParameterInfo::instance()->getSelectArea());
}

// Each region kind has a normal and an "off" button, and the checked state is left alone so that
// switching on again finds the same choice. For example, with btnFullSc checked and bEnabled
// false, btnFullSc and btnVideooff are visible and the other two hidden; with it unchecked,
// btnVideo and btnFullScoff are the visible pair.
void MainWindow::setDisplayControlsEnabled(bool bEnabled)
{
    ui->cmbDisplay->setEnabled(bEnabled);
    if (bEnabled) {
        for (QToolButton *pButton : {ui->btnVideo, ui->btnFullSc}) {
            pButton->setVisible(true);
            pButton->setEnabled(true);
        }
        ui->btnVideooff->hide();
        ui->btnFullScoff->hide();
    } else {
        // The region buttons keep showing the kind of region, in their
        // "off" look.
        const bool bFull = ui->btnFullSc->isChecked();
        ui->btnFullSc->setVisible(bFull);
        ui->btnFullScoff->setVisible(!bFull);
        ui->btnVideo->setVisible(!bFull);
        ui->btnVideooff->setVisible(bFull);
        for (QToolButton *pButton : {ui->btnFullSc, ui->btnVideo, ui->btnVideooff})
            pButton->setEnabled(false);
    }
    for (QAction *pAction : ui->menuCustom->actions())
        pAction->setEnabled(bEnabled);
}

// Makes a display the captured one and builds the adjust box anew for it. An index outside the
// list falls back to the first display: with two displays, 2 and -1 both become 0.
void MainWindow::onChangeScreen(int nIndex)
{
    if (nIndex < 0 || nIndex >= scGetDisplayCount())
        nIndex = 0;
    if (sender() != ui->cmbDisplay) {
        // The combo box's own change arrives here as a signal, so a choice made elsewhere is
        // written into it silently and the switch runs once.
        const QSignalBlocker block(ui->cmbDisplay);
        ui->cmbDisplay->setCurrentIndex(nIndex);
    }
    // The display is set before the box is destroyed and shown again, so the new box is made with
    // the new display already in use.
    DeviceManager::instance()->setUseDisplay(nIndex);
    destroyAdjustBox();
    showAdjustArea(ParameterInfo::instance()->getSelectArea());
    if (m_pRecToolbar)
        m_pRecToolbar->updateSizeRange();
    if (m_pShell)
        m_pShell->setFloatDisplayChecked(true);
}

// Row i stands for display i, and onChangeScreen uses the row number directly as the display
// index, so no row may be skipped or sorted. Signals are blocked because clearing and refilling
// moves the current index. The former selection is not kept.
void MainWindow::rebuildDisplayList()
{
    const QSignalBlocker block(ui->cmbDisplay);
    auto *pModel = qobject_cast<QStandardItemModel *>(ui->cmbDisplay->model());
    // A QComboBox comes with a QStandardItemModel of its own, so this branch only serves a box
    // that was given another kind of model. The new one belongs to the combo box.
    if (!pModel) {
        pModel = new QStandardItemModel(ui->cmbDisplay);
        ui->cmbDisplay->setModel(pModel);
    }
    pModel->clear();
    for (int i = 0; i < scGetDisplayCount(); ++i) {
        const QString strName = DeviceManager::instance()->getDisplayName(i);
        auto *pItem = new QStandardItem(strName);
        pItem->setToolTip(strName);
        pModel->appendRow(pItem);
    }
}

// The tag only names the calling handler in the log. The message is shown even when there is no
// control panel to stop.
void MainWindow::stopRecordingForDeviceChange(const char *pszTag)
{
    if (m_pControlPanel) {
        Log(pszTag, 1, "onStopClicked");
        m_pControlPanel->onRecordStop();
    }
    RecordControl::instance()->showMessage(
        tr("The status of device has changed, so the current screening task will stop right now."), false);
}

void MainWindow::onCheckDisplayChange()
{
    Log("Device", 1, "Dispaly Changed:%d", scGetDisplayCount());
    // The engine's display index is read before the list is rebuilt, so that onChangeScreen can
    // select it again; an index that no longer exists becomes 0 there. The rebuild comes ahead of
    // the early returns, so the list is also current after a change during a recording or in
    // sound-only mode.
    const int nIndex = scGetCaptureDisplayIndex();
    rebuildDisplayList();
    if (ParameterInfo::instance()->getRecordType() == RecordType_Audio)
        return;
    if (m_bRecording) {
        // During the countdown the recording is left to go on, with neither a stop nor a message.
        if (!CountDown::instance()->isRunning())
            stopRecordingForDeviceChange("onCheckDisplayChange");
        return;
    }
    if (!isVisible())
        onChangeScreen(nIndex);
}

// A changed size leaves the number and order of displays to onCheckDisplayChange, so the list
// stays as it is. The box is made anew from the stored area, and the toolbar's size range is
// updated after it.
void MainWindow::onCheckDisplayRectChange()
{
    if (ParameterInfo::instance()->getRecordType() == RecordType_Audio)
        return;
    if (m_bRecording) {
        if (!CountDown::instance()->isRunning())
            stopRecordingForDeviceChange("onCheckDisplayRectChange");
        return;
    }
    if (isVisible())
        return;
    destroyAdjustBox();
    showAdjustArea(ParameterInfo::instance()->getSelectArea());
    if (m_pRecToolbar)
        m_pRecToolbar->updateSizeRange();
}

// ---- Webcam --------------------------------------------------------------------

void MainWindow::initWebcamControls()
{
    // The unique connections let this run again without a slot being called twice for one signal.
    // The controls start in the "not in use" look and leave it when the camera manager reports
    // state 0.
    CameraManager *pCamera = CameraManager::instance();
    connect(pCamera, &CameraManager::canUseCamera, this, &MainWindow::onCameraStateChange, Qt::UniqueConnection);
    connect(pCamera, &CameraManager::noCanUseCamera, this, &MainWindow::onNoCameraUsable, Qt::UniqueConnection);
    ui->btnWebcam->setMenu(pCamera->getWebcamMenu());
    // Both buttons share one menu object; as one is hidden whenever the other shows, the menu has
    // a single place to open from.
    ui->btnWebcamNotUse->setMenu(pCamera->getWebcamMenu());
    connect(ui->btnWebcam, &QToolButton::clicked, this, &MainWindow::onWebcamButtonClicked, Qt::UniqueConnection);
    connect(
        ui->btnWebcamNotUse, &QToolButton::clicked, this, &MainWindow::onWebcamButtonClicked, Qt::UniqueConnection);
    ui->btnWebcam->hide();
    ui->btnWebcamNotUse->show();
    if (scGetCameraCount() == 0)
        ui->btnUseWabcam->setChecked(false);
}

void MainWindow::showNoCameraWarning()
{
    QWidget *pParent = m_pShell ? m_pShell->getActiveWindow() : this;
    YkMessageBox::warning(pParent, YkProductInfo::instance()->productName(),
        tr("No camera found, please make sure the camera exists and is available."), QMessageBox::Ok);
}

// The menu is opened from whichever button of the pair is visible, so that it drops down at the
// button the user sees.
void MainWindow::onWebcamButtonClicked()
{
    if (scGetCameraCount() < 1) {
        showNoCameraWarning();
        return;
    }
    if (ui->btnWebcam->isVisible())
        ui->btnWebcam->showMenu();
    else
        ui->btnWebcamNotUse->showMenu();
}

// The signal alone does not prove that no camera is connected, so the count is asked again and the
// warning is kept for a count of 0.
void MainWindow::onNoCameraUsable()
{
    if (scGetCameraCount() == 0)
        showNoCameraWarning();
}

// State 0 means on, kCameraStateUnchanged is ignored, and other values mean off: state 1, for
// instance, shows btnWebcamNotUse and unchecks the switch.
void MainWindow::onCameraStateChange(int nState)
{
    if (nState == kCameraStateUnchanged)
        return;
    const bool bOn = nState == 0;
    ui->btnWebcam->setVisible(bOn);
    ui->btnWebcamNotUse->setVisible(!bOn);
    ui->btnUseWabcam->setChecked(bOn);
}

void MainWindow::onWebcamSwitch(bool bOn)
{
    // Refused before anything is started or stored. Only switching on needs a camera; switching
    // off goes through with none connected, so the setting can still be cleared.
    if (bOn && scGetCameraCount() < 1) {
        ui->btnUseWabcam->setChecked(false);
        showNoCameraWarning();
        return;
    }
    if (sender() != ui->btnUseWabcam)
        ui->btnUseWabcam->setChecked(bOn);
    CameraManager *pCamera = CameraManager::instance();
    if (bOn) {
        pCamera->setParentWindow(m_pShell ? m_pShell->getActiveWindow() : this);
        pCamera->startCamera(0);
    } else {
        pCamera->closeCamera();
    }
    ParameterInfo::instance()->setCameraEnable(bOn);
}

// Brings the buttons in line with a wanted state, without the warning onWebcamSwitch gives: asking
// for "on" with no camera connected quietly shows "off".
void MainWindow::setWebcamButtonState(bool bOn)
{
    const bool bVisible = bOn && scGetCameraCount() > 0;
    ui->btnWebcam->setVisible(bVisible);
    ui->btnWebcamNotUse->setVisible(!bVisible);
    ui->btnUseWabcam->setChecked(bVisible);
}

// Here the webcam is the recording rather than a picture laid over it. Without a camera the mode
// cannot be entered, so the record type is handed back through restoreRecordType.
void MainWindow::enterWebcamMode()
{
    if (scGetCameraCount() < 1) {
        showNoCameraWarning();
        ParameterInfo::instance()->restoreRecordType();
        return;
    }
    CameraManager *pCamera = CameraManager::instance();
    pCamera->setParentWindow(m_pShell ? m_pShell->getActiveWindow() : this);
    pCamera->startCamera(kCameraRecorder);
}

void MainWindow::onHotKeyWebcam()
{
    ParameterInfo *pModel = ParameterInfo::instance();
    CameraManager *pCamera = CameraManager::instance();
    // Two cases ignore the key: the webcam is itself what is recorded, or a recording runs with
    // both display and camera off. Otherwise the key toggles the button, so it takes the same path
    // as a click, and a disabled button blocks it too.
    if (pModel->getRecordType() == RecordType_Camera && pCamera->getCameraMode() == kCameraRecorder)
        return;
    if (m_bRecording && !pModel->isVideoStream() && !pModel->isCameraEnable())
        return;
    if (ui->btnUseWabcam->isEnabled())
        ui->btnUseWabcam->toggle();
}
