// The webcam manager: the recording-start check, the settings dialog and the
// webcam recorder.

#include "devices/CameraManager.h"

#include "Utility/Log.h"
#include "devices/CameraHost.h"
#include "devices/DeviceManager.h"
#include "devices/DlgCameraSetting.h"
#include "devices/DlgCameraStreamToolbar.h"
#include "engine/EngineApi.h"
#include "settings/ParameterInfo.h"
#include "settings/RecordType.h"

#include <QTimer>

#include "Framework/ui/YkSingleInstance.h"
#include "uikit/SignalsTransfer.h"

// ---- The recording --------------------------------------------------------------

void CameraManager::onCheckCamAdapter(bool bApply)
{
    // Stored before the open check, so the last argument is kept even when no camera is open.
    m_bLastAdapterArg = bApply;
    if (!isCameraOpened())
        return;
    // A zero result means the open window is not kept: the camera is closed and started again as
    // an overlay, and this call ends without reaching applyRecordDisplay.
    if (m_pWindow->CheckAdapter(bApply) == 0) {
        closeCamera();
        Log("CameraManager", 1, "onCheckCamAdapter reopen");
        startCamera(ModeOverlay);
        return;
    }
    applyRecordDisplay(bApply);
}

void CameraManager::applyRecordDisplay(bool bApply)
{
    if (!m_pWindow)
        return;
    // Without bApply the stored choice is not consulted: the window is shown and recorded.
    if (!bApply) {
        showWindow();
        m_pWindow->SetRecorded(true);
        return;
    }
    const int nChoice = ParameterInfo::instance()->getRecordCameraGame();
    // For choices 0 to 2 the branches below have the last word: 0 is shown and recorded, 1 hidden
    // but still recorded, 2 shown but left out of the recording. Any other value keeps the true
    // set here and leaves the visibility alone.
    m_pWindow->SetRecorded(nChoice != 0);
    if (nChoice == 0) {
        showWindow();
        m_pWindow->SetRecorded(true);
    } else if (nChoice == 1) {
        hideWindow();
        m_pWindow->SetRecorded(true);
    } else if (nChoice == 2) {
        showWindow();
        m_pWindow->SetRecorded(false);
    }
}

// ---- The settings dialog -----------------------------------------------------

void CameraManager::onWebcamOption()
{
    Log("CameraManager", 1, "onWebcamOption");
    if (scGetCameraCount() == 0) {
        emit noCanUseCamera();
        return;
    }
    // The rectangle is read while the window is still the overlay, before startCamera is given the
    // settings mode; in other modes the stored place stays untouched.
    if (m_nMode == ModeOverlay && isCameraOpened()) {
        m_option.windowRect = currentWindowRect();
        ParameterInfo::instance()->setCameraWindowRect(m_option.windowRect);
    }
    startCamera(ModeSettings);
}

void CameraManager::showCameraSettingDlg()
{
    if (!isCameraOpened())
        return;
    if (!m_pSettingDlgParent)
        emit hideMainwindow();
    if (!m_pSettingDlg) {
        m_pSettingDlg = new DlgCameraSetting(m_pSettingDlgParent);
        // Modal only over a parent; without one the main window has been asked to hide instead,
        // and onSettingDlgAccepted asks for it back.
        m_pSettingDlg->setModal(m_pSettingDlgParent != nullptr);
        connect(m_pSettingDlg, &QDialog::accepted, this, &CameraManager::onSettingDlgAccepted);
    }
    m_pSettingDlg->setCurrentCamera(m_strOpenDeviceId);
    if (YkSingleInstance::exists())
        YkSingleInstance::instance()->setTopLevelWidget(m_pSettingDlg);
    m_pSettingDlg->setPropertyEnabled(m_pWindow->HasPropertyPage() != 0);
    // Placed before it is shown: the window manager then keeps that place
    // rather than choosing one of its own after our move.
    layoutWithPanel();
    m_pSettingDlg->show();
    // The option counts in steps of ten from zero: 0 gives an opacity of 10, 9 gives 100.
    m_pWindow->SetOpacity((m_option.transparent + 1) * 10);
    setShape(m_option.shape);
    m_pWindow->SetTopMost(false);
    m_pSettingDlg->show();
}

void CameraManager::onSettingDlgAccepted()
{
    // This slot runs inside the dialog's own accepted signal, so the dialog must outlive the call;
    // clearing the pointer makes the next showCameraSettingDlg build a new one.
    m_pSettingDlg->deleteLater();
    m_pSettingDlg = nullptr;
    // With m_bReusedOpen set the camera stays open, and control goes back to the toolbar if there
    // is one, otherwise to the main window unless the dialog had a parent.
    if (m_bReusedOpen) {
        if (m_pToolbar)
            showRecorderToolbar();
        else if (!m_pSettingDlgParent)
            emit showMainwindow();
        return;
    }
    closeCamera();
    if (!m_pSettingDlgParent)
        emit showMainwindow();
}

void CameraManager::closeSettingDlg()
{
    // Noted before the delete because the test further down needs to know whether there was a
    // dialog. Deleting null is harmless.
    const bool bHadDialog = m_pSettingDlg != nullptr;
    delete m_pSettingDlg.data();
    if (m_bReusedOpen && m_pToolbar) {
        showRecorderToolbar();
        return;
    }
    // A reused camera with neither toolbar nor dialog is left running; if a dialog was closed
    // here, the camera closes too.
    if (m_bReusedOpen && !bHadDialog)
        return;
    closeCamera();
}

// ---- The webcam recorder -------------------------------------------------------

void CameraManager::showRecorderToolbar()
{
    if (!isCameraOpened())
        return;
    emit hideMainwindow();
    if (!m_pToolbar) {
        m_pToolbar = new DlgCameraStreamToolbar();
        connect(m_pToolbar, &QDialog::accepted, this, &CameraManager::onRecorderToolbarAccepted);
    }
    m_pToolbar->setCurrentCamera(m_strOpenDeviceId);
    if (YkSingleInstance::exists())
        YkSingleInstance::instance()->setTopLevelWidget(m_pToolbar);
    m_pToolbar->setPropertyEnabled(m_pWindow->HasPropertyPage() != 0);
    m_pToolbar->show();
    // The layout waits 150 ms after the show; with this object as context, the call is dropped if
    // the manager is destroyed first.
    QTimer::singleShot(150, this, [this] { layoutWithPanel(); });
    // The recorder uses fixed values for opacity, shape and flip; m_option is not changed, so the
    // user's settings survive.
    m_pWindow->SetOpacity(100);
    m_pWindow->SetShape(0);
    m_pWindow->SetFlipType(0);
    m_pWindow->SetTopMost(false);
    CameraHost::instance()->trayCameraState();
    CameraHost::instance()->trayStartEnabled(true);
}

bool CameraManager::startWebcamRecording()
{
    if (!m_pToolbar)
        return false;
    // An open history window is closed before the toolbar starts. The true returned below says
    // only that onStart was called, not that a recording runs.
    if (m_bHistoryOpen)
        CameraHost::instance()->closeHistoryWindow();
    m_pToolbar->onStart();
    return true;
}

void CameraManager::startCameraRecord()
{
    // After a failed start, initState runs from the event loop 1 ms later, not within this call.
    // The toolbar is the timer's context, so nothing fires if it is deleted meanwhile.
    if (!CameraHost::instance()->startCameraRecord(m_pToolbar, m_option.width, m_option.height) && m_pToolbar)
        QTimer::singleShot(1, m_pToolbar, &DlgCameraStreamToolbar::initState);
}

void CameraManager::stopRecord()
{
    Log("CameraManager", 1, "stopRecord");
    CameraHost::instance()->stopRecord();
    onRecordCompleted();
}

void CameraManager::onRecordStopOrStart()
{
    if (!m_pToolbar)
        return;
    CameraHost *pHost = CameraHost::instance();
    if (pHost->isRecordStarted()) {
        // A stop request is ignored until the host reports two recorded seconds; a start request
        // is ignored while the history is open.
        if (pHost->hasRecordedTwoSeconds())
            m_pToolbar->onStop();
    } else if (!m_bHistoryOpen) {
        m_pToolbar->onStart();
    }
}

void CameraManager::onRecordCompleted()
{
    ParameterInfo *pModel = ParameterInfo::instance();
    CameraHost *pHost = CameraHost::instance();
    // A nonzero task closes the recorder first and is announced afterwards; with zero the toolbar
    // stays and the history follows unless auto-save is on.
    if (const int nTask = pModel->getCompletedTask()) {
        Log("CameraManager", 1, "doCompletedTask");
        onRecorderToolbarAccepted();
        emit SignalsTransfer::instance()->doCompletedTask(nTask);
    } else {
        if (m_pToolbar)
            m_pToolbar->showOptionPage();
        if (!pModel->isAutoSave())
            runHistoryAfterRecording();
    }
    pHost->trayCameraState();
    pHost->trayStartEnabled(true);
}

void CameraManager::runHistoryAfterRecording()
{
    ParameterInfo *pModel = ParameterInfo::instance();
    hideWindow();
    if (m_pToolbar)
        m_pToolbar->hide();
    // Set for the whole of runHistoryWindow, so that calls arriving meanwhile can see it:
    // onRecordStopOrStart then refuses to start, and the closing paths call closeHistoryWindow.
    m_bHistoryOpen = true;
    CameraHost::instance()->runHistoryWindow();
    m_bHistoryOpen = false;
    // Listed only after the history returns, since the camera may have been unplugged in the
    // meantime.
    const QStringList ids = cameraIds();
    Log("CameraManager", 1, "onRecordCompleted m_bIsTips %d, count %d, has %d\n  id: %s", m_bIsTips ? 1 : 0,
        int(ids.size()), ids.contains(m_strOpenDeviceId) ? 1 : 0, qPrintable(m_strOpenDeviceId));
    // The recorder comes back only if no close is pending, m_bIsTips is off and the open device is
    // still listed; otherwise everything below shuts it down.
    if (!m_bPendingClose && !m_bIsTips && ids.contains(m_strOpenDeviceId)) {
        showWindow();
        if (m_pToolbar)
            m_pToolbar->show();
        return;
    }
    m_bPendingClose = false;
    closeCamera();
    pModel->setCameraEnable(false);
    if (m_pToolbar) {
        pModel->restoreRecordType();
        m_pToolbar->quit();
    }
    emit showMainwindow();
}

void CameraManager::onHistoryDone()
{
    m_bHistoryOpen = false;
}

void CameraManager::onRecorderToolbarAccepted()
{
    CameraHost *pHost = CameraHost::instance();
    // A running recording is stopped only if it belongs to recorder mode; one made in another mode
    // goes on.
    if (pHost->isRecordStarted() && m_nMode == ModeRecorder)
        pHost->stopRecord();
    ParameterInfo::instance()->restoreRecordType();
    if (m_bHistoryOpen)
        pHost->closeHistoryWindow();
    hideWindow();
    if (m_pToolbar)
        m_pToolbar->quit();
    closeCamera();
    emit showMainwindow();
}

void CameraManager::quitCameraRecorder()
{
    CameraHost *pHost = CameraHost::instance();
    // Does nothing unless idle, in recorder mode and with the camera record type. The type must be
    // tested before restoreRecordType changes it. Unlike onRecorderToolbarAccepted, this does not
    // ask for the main window.
    if (pHost->isRecordStarted() || ParameterInfo::instance()->getRecordType() != RecordType_Camera
        || m_nMode != ModeRecorder)
        return;
    ParameterInfo::instance()->restoreRecordType();
    if (m_bHistoryOpen)
        pHost->closeHistoryWindow();
    hideWindow();
    if (m_pToolbar)
        m_pToolbar->quit();
    closeCamera();
}

void CameraManager::updateToolbarPauseState()
{
    CameraHost *pHost = CameraHost::instance();
    if (m_bHistoryOpen || !pHost->isRecordStarted() || !m_pToolbar)
        return;
    // Acts as a toggle: started but not currently recording counts as paused, so it resumes.
    if (pHost->isRecording())
        m_pToolbar->onPause();
    else
        m_pToolbar->onResume();
}

void CameraManager::syncTrayFloatAction()
{
    if (m_bHistoryOpen || !m_pToolbar)
        return;
    CameraHost::instance()->trayFloatPanel(m_pToolbar->isHidden());
}
