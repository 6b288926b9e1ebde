/*
 * Runs the one webcam window through opening, reuse, closing, device change and loss, for three
 * uses: over the screen, beside the recorder toolbar and beside the settings dialog. startCamera()
 * settles the device and options and openCamera() makes the engine window; the outcome comes back
 * later as a queued report to handleOpenResult(). The working options in m_option and the stored
 * ones in ParameterInfo are copied both ways, so the order of closing, saving and reading matters.
 * Reports count only when they come from the current callback object, and m_bIsTips keeps one loss
 * from being told twice.
 */
#include "devices/CameraManager.h"

#include "Framework/ui/YkMessageBox.h"
#include "Framework/YkProductInfo.h"
#include "Framework/YkResourceMgr.h"
#include "Utility/Log.h"
#include "devices/CameraCallback.h"
#include "devices/CameraHost.h"
#include "devices/DeviceManager.h"
#include "devices/DlgCameraCanvas.h"
#include "devices/DlgCameraErrTips.h"
#include "devices/DlgCameraSetting.h"
#include "devices/DlgCameraStreamToolbar.h"
#include "devices/FrmCameraOptionMain.h"
#include "engine/EngineApi.h"
#include "engine/EngineString.h"
#include "settings/ParameterInfo.h"
#include "settings/RecordType.h"
#include "uikit/TopMostHintDlg.h"

#include <QAbstractButton>
#include <QMenu>

namespace {

constexpr int kTipMs = 3000;
constexpr int kResolutionGuardMs = 10000;

// The largest side a camera picture or its window may have; anything
// larger in the settings file is nonsense.
constexpr int kMaxSide = 16384;

// The stored webcam settings come from a file: values out of range go back
// to their defaults.
CameraOption sanitized(CameraOption option)
{
    const CameraOption defaults;
    // One bad side clears both, as a size is only useful as a pair: 1920 x 0 becomes 0 x 0, which
    // stands for a size not known.
    if (option.width <= 0 || option.height <= 0 || option.width > kMaxSide || option.height > kMaxSide) {
        option.width = 0;
        option.height = 0;
    }
    if (option.shape < 0 || option.shape > 2)
        option.shape = defaults.shape;
    if (option.transparent < 0 || option.transparent > 9)
        option.transparent = defaults.transparent;
    const QRect &rc = option.windowRect;
    // Only a valid rectangle is tested; an invalid one passes unchanged. Positions may reach 4 *
    // 16384 = 65536 either way, so a left of 70000 brings the default place back, while -1920 on a
    // screen to the left is kept.
    if (rc.isValid() && (rc.width() > kMaxSide || rc.height() > kMaxSide || qAbs(rc.left()) > 4 * kMaxSide
                            || qAbs(rc.top()) > 4 * kMaxSide))
        option.windowRect = defaults.windowRect;
    if (qAbs(option.offset.x()) > 4 * kMaxSide || qAbs(option.offset.y()) > 4 * kMaxSide)
        option.offset = defaults.offset;
    return option;
}

// The engine's right and bottom lie one past the last pixel, so the plain difference is the size:
// left 100 and right 740 give a width of 640 and a QRect right() of 739.
QRect fromEngineRect(const ScRect &rc)
{
    return QRect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
}

} // namespace

QStringList CameraManager::cameraIds()
{
    QStringList ids;
    for (const CameraDeviceInfo &camera : DeviceManager::instance()->getCameraList())
        ids << fromEngineString(camera.id);
    return ids;
}

CameraManager *CameraManager::s_pInstance = nullptr;

// Made at the first call; a call after releaseInstance() makes a new manager.
CameraManager *CameraManager::instance()
{
    if (!s_pInstance)
        s_pInstance = new CameraManager;
    return s_pInstance;
}

void CameraManager::releaseInstance()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

CameraManager::CameraManager()
{
    m_tipTimer.setSingleShot(true);
    connect(&m_tipTimer, &QTimer::timeout, this, &CameraManager::closeTip);
    // A child, so that a test can find it and run it sooner.
    m_resolutionGuard.setParent(this);
    // The timer remains a member although it has a parent: members are destroyed before QObject
    // deletes its children, and the timer's destructor takes it off that list.
    m_resolutionGuard.setObjectName(QStringLiteral("resolutionGuard"));
    m_resolutionGuard.setSingleShot(true);
    m_resolutionGuard.setInterval(kResolutionGuardMs);
    connect(&m_resolutionGuard, &QTimer::timeout, this, &CameraManager::onChangeSetRes);
    DeviceManager *pDevices = DeviceManager::instance();
    connect(pDevices, &DeviceManager::cameraDeviceChanged, this, &CameraManager::onDeviceChange);
}

CameraManager::~CameraManager()
{
    m_resolutionGuard.stop();
    closeTip();
    delete m_pSettingDlg.data();
    delete m_pToolbar.data();
    delete m_pCanvasDlg.data();
    delete m_pWebcamMenu.data();
    delete m_pContextMenu.data();
    // The engine window goes first: it reports nothing once released, so the
    // callback object may go after it.
    m_pWindow.reset();
    // Deleted at once, not later as in dropCallback(): reports still queued are addressed to this
    // manager and are discarded with it.
    delete m_pCallback;
}

// ---- Opening and closing -----------------------------------------------------

void CameraManager::startCamera(int nMode)
{
    // This stands before m_nMode is changed, so closeCamera() still acts for the mode the window
    // was opened in and saves the overlay's place if there is one.
    if (scGetCameraCount() == 0) {
        closeCamera();
        ParameterInfo::instance()->setCameraEnable(false);
        return;
    }
    // Both modes are needed below: needsWiderWindow() reads the new one from m_nMode, while the
    // place to save depends on the old one.
    const int nOldMode = m_nMode;
    m_nMode = nMode;
    ParameterInfo *pModel = ParameterInfo::instance();
    const QString strId = pModel->getCameraOption().deviceId;
    if (m_pWindow && m_bOpened && m_strOpenDeviceId == strId && needsWiderWindow()) {
        // The window keeps the size it was made at: one made over the screen
        // is made again as wide as the recorder bar. Its place over the
        // screen is kept for later, as a close there keeps it.
        if (nOldMode == ModeOverlay) {
            // Saved here because m_nMode is already the recorder's, and closeCamera() saves the
            // place only in ModeOverlay.
            m_option.windowRect = currentWindowRect();
            pModel->setCameraWindowRect(m_option.windowRect);
        }
        Log("CameraManager", 1, "camera window made again beside the recorder bar");
        closeCamera();
    }
    // After the close above there is no window and this branch is passed over. If closeCamera()
    // put the close off because the webcam is being recorded, the window is still there and is
    // reused at its old width.
    if (m_pWindow && m_bOpened && m_strOpenDeviceId == strId) {
        m_bReusedOpen = true;
        if (nMode == ModeSettings)
            pModel->setCameraOption(m_option);
        else if (nMode == ModeOverlay)
            m_option = sanitized(pModel->getCameraOption());
        // Called directly and not through openResult(), whose isCurrentReport() test would fail
        // without the callback object as sender. The reused window thus goes through the same
        // steps as a fresh one.
        handleOpenResult(kHrOk);
        return;
    }
    // The same device is being opened: its answer will come.
    if (m_pWindow && m_strOpenDeviceId == strId)
        return;
    // Must come before closeCamera(): in ModeOverlay that writes the whole of m_option to the
    // settings, and an old id in it would overwrite the camera just chosen. For the same reason
    // the settings are read again only after the close.
    m_option.deviceId = strId;
    m_bReusedOpen = false;
    closeCamera();
    const QStringList ids = cameraIds();
    m_option = sanitized(pModel->getCameraOption());
    if (ids.isEmpty()) {
        emit canUseCamera(2);
        pModel->setCameraEnable(false);
        emit showMainwindow();
        return;
    }
    // The stored camera is not connected, so the first in the list takes its place. The stored
    // size belonged to the other camera and is dropped, say from 1920 x 1080 to 0 x 0.
    if (!ids.contains(m_option.deviceId)) {
        m_option.deviceId = ids.first();
        pModel->setCameraDeviceID(m_option.deviceId);
        m_option.width = 0;
        m_option.height = 0;
    }
    openCamera(m_option.deviceId);
}

bool CameraManager::needsWiderWindow()
{
    if (m_nMode != ModeRecorder)
        return false;
    // Only the widths are compared, so a window of the right width but another height is reused.
    const int nWidth = besidePanelSize(panelSize(), m_option.width, m_option.height).width();
    return renderWindowRect().width() != nWidth;
}

void CameraManager::openCamera(const QString &strId)
{
    // A new opening cancels a close that was waiting for the recording to end.
    m_bPendingClose = false;
    m_bOpenPending = true;
    m_bWindowShown = false;
    Log("CameraManager", 1, "openCamera id %s", qPrintable(strId));
    // The webcam menu marks the camera in use, whichever window chose it.
    if (m_pDevicePanel)
        m_pDevicePanel->setCheckButton(strId);
    // From here on the earlier window's reports fail isCurrentReport(), even those already in the
    // queue.
    dropCallback();
    m_strOpenDeviceId = strId;
    m_pCallback = new CameraCallback();
    const auto queued = Qt::QueuedConnection;
    // Queued, so that a slot runs after the engine's callback has returned. Several slots release
    // m_pWindow, which must not happen inside a call made by that same window.
    connect(m_pCallback, &CameraCallback::openResult, this, &CameraManager::openResult, queued);
    connect(m_pCallback, &CameraCallback::errorOccurred, this, &CameraManager::errorOccurred, queued);
    connect(m_pCallback, &CameraCallback::resolutionChanged, this, &CameraManager::resolutionChanged, queued);
    connect(m_pCallback, &CameraCallback::contextMenu, this, &CameraManager::contextMenu, queued);
    connect(m_pCallback, &CameraCallback::posChanged, this, &CameraManager::posChanged, queued);
    connect(m_pCallback, &CameraCallback::ppageClose, this, &CameraManager::onPPageClose, queued);
    connect(m_pCallback, &CameraCallback::closed, this, &CameraManager::onCallClose, queued);
    connect(m_pCallback, &CameraCallback::disconnected, this, &CameraManager::onCallDisConnect, queued);
    connect(m_pCallback, &CameraCallback::screenCavasEvent, this, &CameraManager::screenCavasEvent, queued);
    connect(m_pCallback, &CameraCallback::numberChanged, this, &CameraManager::numberChanged, queued);
    connect(m_pCallback, &CameraCallback::shapeSelected, this, &CameraManager::shapeSelected, queued);
    connect(m_pCallback, &CameraCallback::textEditChanged, this, &CameraManager::textEditChanged, queued);
    connect(m_pCallback, &CameraCallback::sgScrollTop, this, &CameraManager::sgScrollTop, queued);
    connect(m_pCallback, &CameraCallback::sgScrollBottom, this, &CameraManager::sgScrollBottom, queued);
    connect(m_pCallback, &CameraCallback::sgScrollTo, this, &CameraManager::sgScrollTo, queued);
    showOpeningTip();

    char16_t id[kScNameLen] = {};
    char16_t product[kScNameLen] = {};
    toEngineString(strId, id);
    toEngineString(YkProductInfo::instance()->productNativeName(), product);
    // The stored value counts only when its flag is set; otherwise the engine gets 0.
    const int nDenoise = m_option.engineFlag ? m_option.engineValue : 0;
    QRect rc = overlayCreateRect();
    // Beside a panel: the panel's width, the camera's proportions when known.
    // The window keeps the size it is made at.
    if (m_nMode == ModeRecorder || m_nMode == ModeSettings)
        rc = QRect(QPoint(), besidePanelSize(panelSize(), m_option.width, m_option.height));
    // QRect's right() and bottom() are the last pixels inside, the engine wants the ones after: a
    // width of 640 from 0 has right() 639 and is passed as 640.
    const ScRect rcEngine{rc.left(), rc.top(), rc.right() + 1, rc.bottom() + 1};
    // Released first on purpose: the assignment alone would make the new window while the old one
    // still existed. The old callback object is still alive here, as dropCallback() only scheduled
    // its deletion.
    m_pWindow.reset();
    m_pWindow = scCreateCameraWindow(m_pCallback->engineInterface(), id, m_option.width, m_option.height,
        m_option.flipType, &rcEngine, product, nDenoise);
    Log("CameraManager", 1, "openCamera ed");
}

// sender() is set only while a slot runs from a signal, so this has to be asked in the slot
// itself.
bool CameraManager::isCurrentReport() const
{
    // A report queued by a window that was closed or replaced since.
    return m_pCallback && sender() == m_pCallback;
}

void CameraManager::openResult(int hr)
{
    if (isCurrentReport())
        handleOpenResult(hr);
}

void CameraManager::handleOpenResult(int hr)
{
    closeTip();
    ParameterInfo *pModel = ParameterInfo::instance();
    CameraHost *pHost = CameraHost::instance();
    if (hr == kHrOk) {
        Log("CameraManager", 1, "open camera result:0x%x is OK", unsigned(hr));
        m_bOpened = true;
        if (m_nMode == ModeRecorder) {
            showRecorderToolbar();
        } else if (m_nMode == ModeSettings) {
            showCameraSettingDlg();
        } else {
            emit canUseCamera(0);
            placeOverlay();
            if (pHost->hasVideoRecorder() && pModel->getRecordType() != RecordType_Camera)
                applyRecordDisplay(m_bLastAdapterArg);
        }
        // Shown only now, after the branch for the mode has done its work, so that an overlay
        // appears at its proper place.
        showWindow();
        Log("CameraManager", 1, "showed camera window");
        m_bOpenPending = false;
        return;
    }
    // Asked before the error dialog runs: showOpenError() may restore the record type, which can
    // change the answer.
    const bool bShowMain = showMainAfterFailure();
    // The window is released directly, without closeCamera(), so that nothing is saved or
    // announced while the user may still try again.
    if (hr == kHrAccessDenied) {
        leaveCanvas();
        m_pWindow.reset();
        m_bOpened = false;
        if (pHost->privacyGuide() == 1) {
            Log("CameraManager", 1, "openCamera MTRC_TryAgain");
            openCamera(m_strOpenDeviceId);
            // The new attempt has set m_bOpenPending for itself and will send its own result, so
            // the failure steps below must not run.
            return;
        }
        closeCamera();
        pModel->setCameraEnable(false);
        // closeCamera() returns early when the window is already gone and sends nothing, so the
        // signal is sent here.
        emit canUseCamera(1);
        if (bShowMain)
            emit showMainwindow();
        m_bOpenPending = false;
        return;
    }
    Log("CameraManager", 1, "open camera result:0x%x iis Error", unsigned(hr));
    closeCamera();
    if (hr == kHrElevationRefused) {
        m_bIsTips = false;
        closeTip();
        m_bOpened = false;
        m_bOpenPending = false;
    }
    pModel->setCameraEnable(false);
    // A refused elevation is told as 1007, any other failure that gets here as 1002.
    const int nCode = hr == kHrElevationRefused ? 1007 : 1002;
    sendErrorCode(nCode);
    showOpenError(tr("Failed to open the camera (error code: %1).<br / >").arg(nCode));
    if (bShowMain)
        emit showMainwindow();
    m_bOpenPending = false;
}

bool CameraManager::showMainAfterFailure() const
{
    const int type = ParameterInfo::instance()->getRecordType();
    // False only when a video recorder exists and the type is neither webcam nor locked window. A
    // screen recording whose webcam overlay fails thus does not bring up the main window.
    return !(CameraHost::instance()->hasVideoRecorder() && type != RecordType_Camera && type != RecordType_LockWindow);
}

void CameraManager::closeCamera()
{
    Log("CameraManager", 1, "closeCamera");
    if (!m_pWindow)
        return;
    CameraHost *pHost = CameraHost::instance();
    if (pHost->isRecordStarted() && pHost->recordSource() == 3) {
        // The webcam is being recorded: it closes when the recording ends.
        m_bPendingClose = true;
        return;
    }
    m_bIsTips = false;
    closeTip();
    ParameterInfo *pModel = ParameterInfo::instance();
    // Read while the window exists; after the reset currentWindowRect() could only return the old
    // stored place.
    if (m_nMode == ModeOverlay) {
        m_option.windowRect = currentWindowRect();
        pModel->setCameraWindowRect(m_option.windowRect);
    }
    // Goes before the reset because leaving the canvas is a call on the window.
    leaveCanvas();
    m_pWindow.reset();
    m_bOpened = false;
    m_bOpenPending = false;
    m_bWindowShown = false;
    m_bResolutionChangePending = false;
    m_resolutionGuard.stop();
    if (m_nMode == ModeOverlay) {
        // Only the menu's close action means that the user switched the webcam off. A close for
        // another reason leaves the enabled setting to the caller.
        if (m_pCloseAction && sender() == m_pCloseAction)
            pModel->setCameraEnable(false);
        emit canUseCamera(1);
        pModel->setCameraOption(m_option);
    }
    dropCallback();
}

void CameraManager::dropCallback()
{
    // Later, not now: reports it already sent wait in the queue, and their
    // sender must stay a live object that is no longer the current one.
    if (m_pCallback)
        m_pCallback->deleteLater();
    m_pCallback = nullptr;
}

QRect CameraManager::currentWindowRect()
{
    if (!m_pWindow)
        return m_option.windowRect;
    ScRect rc;
    m_pWindow->GetRenderWindowRect(&rc);
    return fromEngineRect(rc);
}

void CameraManager::leaveCanvas()
{
    if (m_bInCanvas) {
        if (m_pWindow)
            m_pWindow->LeaveCanvas();
        // Cleared before the signal, so a slot that comes back into leaveCanvas() does not leave
        // the canvas a second time.
        m_bInCanvas = false;
        emit sgEndCanvas();
    }
    if (m_pCanvasDlg)
        m_pCanvasDlg->closeAndDelete();
    m_pCanvasDlg = nullptr;
}

bool CameraManager::isCameraOpened() const
{
    // Also false while a resolution change is pending, although the window exists.
    return m_pWindow && m_bOpened && !m_bResolutionChangePending;
}

// ---- The opening tip and the error dialog --------------------------------------

void CameraManager::showOpeningTip()
{
    closeTip();
    m_pTip = new TopMostHintDlg(tr("Camera opening..."));
    m_pTip->setObjectName(QStringLiteral("CameraOpeningTip"));
    // Modal but shown without exec(): it blocks input to the program's other windows while this
    // function returns at once. The open result closes it, or the timer after 3 seconds.
    m_pTip->setModal(true);
    m_pTip->show();
    m_tipTimer.start(kTipMs);
}

void CameraManager::closeTip()
{
    m_tipTimer.stop();
    if (m_pTip) {
        m_pTip->hide();
        m_pTip->deleteLater();
    }
    m_pTip = nullptr;
}

QWidget *CameraManager::messageParent() const
{
    // The window the user is working in comes first, so that a message lies over it; the main
    // window is the last resort.
    if (m_pSettingDlg)
        return m_pSettingDlg;
    if (m_pToolbar)
        return m_pToolbar;
    if (m_pParent)
        return m_pParent;
    return ParameterInfo::instance()->getMainWindow();
}

void CameraManager::showOpenError(const QString &strMessage)
{
    auto *pDialog = new DlgCameraErrTips(strMessage, messageParent());
    const int nResult = pDialog->exec();
    // Read before the dialog is deleted. A result of 1 means that the user picked another camera,
    // which is stored and opened at once.
    const QString strChosen = pDialog->chosenId();
    delete pDialog;
    ParameterInfo *pModel = ParameterInfo::instance();
    if (nResult == 1) {
        m_option.deviceId = strChosen;
        pModel->setCameraDeviceID(strChosen);
        openCamera(strChosen);
        return;
    }
    if (m_nMode == ModeRecorder)
        pModel->restoreRecordType();
    if (m_pToolbar) {
        CameraHost::instance()->stopRecord();
        m_pToolbar->quit();
    }
    leaveCanvas();
    delete m_pSettingDlg.data();
    emit canUseCamera(1);
    // Asked again after restoreRecordType(), so the answer follows the restored type.
    if (showMainAfterFailure())
        emit showMainwindow();
}

void CameraManager::sendErrorCode(int nCode)
{
    CameraHost::instance()->sendEvent(5, QStringLiteral("a_camera_errcode"), QString::number(nCode));
}

// ---- Losses and errors -----------------------------------------------------------

void CameraManager::errorOccurred(int hr)
{
    if (!isCurrentReport())
        return;
    Log("CameraManager", 1, "error Occurred :0x%x", unsigned(hr));
    // The loss was told already (the warning's own event loop delivers the
    // engine's error report of the same loss).
    if (hr == kHrOk || m_bIsTips)
        return;
    QString strMessage;
    int nCode;
    if (hr == kHrCameraGone) {
        nCode = 1001;
        strMessage = tr("The camera was turned off, the recording device no longer exists. (error code: 1001).<br / >");
    } else if (hr == kHrCameraInUse) {
        nCode = 1003;
        strMessage = tr("Camera is occupied by another app (error code: 1003). Please close the app that occupies the "
                        "camera.<br / >");
    } else {
        nCode = 1006;
        strMessage = tr("The camera was turned off for an unknown reason (error code: 1006).<br / >");
    }
    // The camera is closed, the signals are sent and the setting is switched off before
    // showOpenError(), because its dialog runs an event loop in which other slots see this state.
    closeCamera();
    if (scGetCameraCount() == 0)
        emit canUseCamera(2);
    // Sent in every case, so when the last camera is gone listeners get 2 and then 1.
    emit canUseCamera(1);
    sendErrorCode(nCode);
    ParameterInfo::instance()->setCameraEnable(false);
    CameraHost::instance()->trayHideAllActions();
    showOpenError(strMessage);
}

// Blocks until the box is closed, with reports still being delivered meanwhile. Callers set
// m_bIsTips first, or a second report of the same loss would open another box.
void CameraManager::warnCameraLoss(const QString &strText)
{
    // The lost camera's window, often kept on top, would hide the warning.
    hideWindow();
    YkMessageBox::warning(messageParent(), YkProductInfo::instance()->productName(), strText, QMessageBox::Ok,
        QMessageBox::NoButton, QMessageBox::Cancel, false);
}

void CameraManager::closeAfterLoss(bool bStopRecording)
{
    closeCamera();
    ParameterInfo::instance()->setCameraEnable(false);
    if (m_pToolbar) {
        // False comes from a caller that has already stopped the recording. The toolbar quits only
        // after the stop and after the record type is back.
        if (bStopRecording)
            CameraHost::instance()->stopRecord();
        ParameterInfo::instance()->restoreRecordType();
        m_pToolbar->quit();
    }
    delete m_pSettingDlg.data();
}

void CameraManager::onCallClose()
{
    if (!isCurrentReport())
        return;
    emit sigCamDisconnect();
    Log("CameraManager", 1, "onCallClose");
    // While a recording runs only the signal above is sent: no warning, and the camera is not
    // closed here.
    if (m_bIsTips || CameraHost::instance()->isRecordStarted())
        return;
    m_bIsTips = true;
    warnCameraLoss(tr("The camera process is turned off."));
    // With the history window open nothing is taken down after the warning.
    if (!m_bHistoryOpen) {
        closeAfterLoss(true);
        emit showMainwindow();
    }
}

void CameraManager::onCallDisConnect()
{
    if (!isCurrentReport())
        return;
    emit sigCamDisconnect();
    Log("CameraManager", 1, "onCallDisConnect");
    if (!m_bIsTips) {
        m_bIsTips = true;
        CameraHost *pHost = CameraHost::instance();
        // An overlay lost during a recording is closed without a warning and without stopping the
        // recording. closeCamera() also clears m_bIsTips when it really closes, so a later loss is
        // told again.
        if (pHost->isRecordStarted() && m_nMode == ModeOverlay) {
            closeCamera();
            return;
        }
        // Stopped before closeAfterLoss(), since closeCamera() only postpones the close while the
        // webcam is being recorded.
        if (pHost->isRecordStarted())
            pHost->stopRecord();
        warnCameraLoss(
            tr("The camera was turned off, the recording device no longer exists. (error code: 1001).<br / >"));
        sendErrorCode(1001);
        if (!m_bHistoryOpen) {
            // With a video recorder the loss of an overlay does not bring up the main window; in
            // the other two modes it does.
            const bool bKeepMain = pHost->hasVideoRecorder() && m_nMode == ModeOverlay;
            closeAfterLoss(false);
            if (!bKeepMain)
                emit showMainwindow();
        }
    }
    if (scGetCameraCount() == 0)
        emit canUseCamera(2);
}

void CameraManager::onDeviceChange()
{
    const QStringList ids = cameraIds();
    if (ids.isEmpty()) {
        Log("CameraManager", 1, "onDeviceChange no find");
        // While the history window is open the camera stays as it is, but listeners are still told
        // that no camera is left.
        if (!m_bHistoryOpen)
            closeCamera();
        emit canUseCamera(2);
    } else {
        QString strId = ParameterInfo::instance()->getCameraOption().deviceId;
        if (!ids.contains(strId)) {
            Log("CameraManager", 1, "onDeviceChange no find id");
            strId = ids.first();
        }
        Log("CameraManager", 1, "onDeviceChange setCheckButton %s ", qPrintable(strId));
        // 3 tells that the device list changed and still holds a camera, whereas 2 stands for an
        // empty list.
        emit canUseCamera(3);
    }
    refreshDevicePanel();
    // The camera menu is refreshed even during a loss warning, the dialog and the toolbar are not:
    // closeAfterLoss() closes both afterwards unless the history window is open.
    if (m_bIsTips)
        return;
    if (m_pSettingDlg)
        m_pSettingDlg->refreshCameraList();
    if (m_pToolbar)
        m_pToolbar->refreshDevices();
}

// ---- Device choice --------------------------------------------------------------

void CameraManager::onCameraBtnClicked(QAbstractButton *pButton)
{
    Log("CameraManager", 1, "onCameraBtnClicked");
    // The button carries its camera's id in the dynamic property "deviceId"; a null button is
    // ignored.
    if (pButton)
        onChangeCamera(pButton->property("deviceId").toString());
}

void CameraManager::onChangeCamera(const QString &strId)
{
    Log("CameraManager", 1, "onChangeCamera");
    // The choice is stored even when no camera is open, and the next startCamera() then uses it.
    m_option.deviceId = strId;
    ParameterInfo::instance()->setCameraDeviceID(strId);
    if (!m_bOpened)
        return;
    if (m_pWindow && m_strOpenDeviceId == strId) {
        Log("CameraManager", 1, "no change");
        return;
    }
    // The window is replaced without closeCamera(), so no canUseCamera(1) is sent between the two
    // cameras and a running webcam recording does not put the change off. The canvas is left
    // first, while its window still exists.
    leaveCanvas();
    m_pWindow.reset();
    m_bOpened = false;
    Log("CameraManager", 1, "close to change");
    openCamera(strId);
}
