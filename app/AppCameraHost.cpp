/*
 * Answers the webcam side's calls by passing them to the program's shared objects, chiefly the
 * recording controller and the tray icon. The class keeps no state of its own; the one thing
 * remembered here is a pointer to the history window while that window runs. Most methods hand
 * back the shared object's answer as it is, but starting a camera recording first builds its own
 * video options, and the history window is created, run and destroyed within one call.
 */
#include "app/AppCameraHost.h"

#include "app/CEIPWrapper.h"
#include "app/Utils.h"
#include "app/YkSystemTrayIcon.h"
#include "history/ui/EndRecord.h"
#include "hotkeys/HotkeyManage.h"
#include "recording/ui/FrmRecSegment.h"
#include "recording/ui/InitCoreProperty.h"
#include "recording/ui/RecordControl.h"
#include "screenshot/GwColorVer.h"
#include "settings/ParameterInfo.h"

#include <QPointer>

namespace {

// Null whenever no history window is running. The window lives on the stack of runHistoryWindow,
// so nothing may delete it through this pointer.
QPointer<EndRecord> s_pHistory;

} // namespace

bool AppCameraHost::isRecordStarted()
{
    return RecordControl::instance()->isStarted();
}

bool AppCameraHost::isRecording()
{
    return RecordControl::instance()->isRecording();
}

int AppCameraHost::recordSource()
{
    return RecordControl::instance()->getRecordSource();
}

bool AppCameraHost::hasVideoRecorder()
{
    return RecordControl::instance()->hasVideoRecorder();
}

bool AppCameraHost::hasRecordedTwoSeconds()
{
    return RecordControl::instance()->hasRecordedTwoSeconds();
}

void AppCameraHost::stopRecord()
{
    RecordControl::instance()->onStopRecord(true, true);
}

bool AppCameraHost::startCameraRecord(QWidget *pToolbar, int nWidth, int nHeight)
{
    ParameterInfo *pModel = ParameterInfo::instance();
    // A local copy: the camera source, size and quality set below apply to this recording and
    // leave the model's option as it was.
    VideoOption video = pModel->getVideoOption();
    video.source = CaptureSource_Camera;
    video.width = nWidth;
    video.height = nHeight;
    // Takes the quality one step down but leaves 1 alone: 3 becomes 2, and 1 stays 1.
    if (video.quality != 1)
        --video.quality;
    // The result is not looked at, so this check does not by itself keep the recording from
    // starting.
    if (!pModel->isTaskRecording())
        checkFreeMemory(pToolbar);
    RecordControl *pControl = RecordControl::instance();
    // The recorder has to be set up before onStartRecord; when that fails, nothing is started and
    // the caller gets false.
    if (!pControl->initVideoRecord(pToolbar, QStringLiteral("Camera"), video, pModel->getAudioOption()))
        return false;
    pControl->onStartRecord(true);
    return true;
}

void AppCameraHost::pauseRecord()
{
    RecordControl::instance()->pauseRecord();
}

void AppCameraHost::resumeRecord()
{
    RecordControl::instance()->resumeRecord();
}

int AppCameraHost::privacyGuide()
{
    return showErrorReportBox(nullptr, 2, QString());
}

void AppCameraHost::sendEvent(int nType, const QString &strAction, const QString &strLabel)
{
    // Category and value are fixed here; the caller chooses only the type, action and label.
    CEIPWrapper::instance()->sendEvent(nType, "c_recorderbehavior", strAction, strLabel, 0);
}

void AppCameraHost::trayCameraState()
{
    YkSystemTrayIcon::instance()->setCameraState();
}

void AppCameraHost::trayStartEnabled(bool bEnabled)
{
    YkSystemTrayIcon::instance()->setStartEnabled(bEnabled);
}

void AppCameraHost::trayHideAllActions()
{
    YkSystemTrayIcon::instance()->hideAllActions();
}

// Emits the tray icon's own signals, so whatever is connected to its show and hide entries reacts
// as it would to the tray.
void AppCameraHost::trayFloatPanel(bool bShow)
{
    if (bShow)
        emit YkSystemTrayIcon::instance()->showFloatTriggered();
    else
        emit YkSystemTrayIcon::instance()->hideFloatTriggered();
}

QSystemTrayIcon *AppCameraHost::trayIcon()
{
    return YkSystemTrayIcon::instance();
}

void AppCameraHost::trayFloatPanelHidden(bool bHidden)
{
    YkSystemTrayIcon::instance()->setFloatPanelHidden(bHidden);
}

QObject *AppCameraHost::recorder()
{
    return RecordControl::instance();
}

bool AppCameraHost::checkOutputFolder()
{
    QString strPath;
    // The path the check may fill in is dropped; only the yes or no goes back.
    return RecordControl::instance()->chackTempFile(strPath);
}

int AppCameraHost::recordSeconds()
{
    return RecordControl::instance()->getRecordSeconds();
}

void AppCameraHost::startAudioMeter()
{
    RecordControl::instance()->startAudioMeter();
}

void AppCameraHost::stopAudioMeter()
{
    RecordControl::instance()->stopAudioMeter();
}

void AppCameraHost::nextSegment()
{
    RecordControl::instance()->EncNextSegment();
}

QString AppCameraHost::soundUnstableTip()
{
    return RecordControl::instance()->getSoundUnstableTip();
}

QFrame *AppCameraHost::createSegmentPanel(QWidget *pParent)
{
    return new FrmRecSegment(pParent);
}

int AppCameraHost::checkStop(QFrame *pPanel, qint64 nSeconds, qint64 nMegabytes)
{
    // The panel comes back as a plain QFrame. Null or a frame of another type makes the cast null,
    // and the answer is then 0.
    auto *pSegment = qobject_cast<FrmRecSegment *>(pPanel);
    return pSegment ? pSegment->checkStop(nSeconds, nMegabytes) : 0;
}

CameraDrawTools *AppCameraHost::createDrawTools(QWidget *pParent)
{
    return new GwColorVer(pParent);
}

QObject *AppCameraHost::hotkeys()
{
    return HotkeyManage::instance();
}

int AppCameraHost::cameraRecordBarWidth()
{
    return InitCoreProperty::instance()->cameraRecordBarW();
}

int AppCameraHost::cameraSettingWidth()
{
    return InitCoreProperty::instance()->cameraSettingW();
}

void AppCameraHost::runHistoryWindow()
{
    EndRecord history;
    // Set before the window runs, because execUntilClosed returns only once it is closed and
    // closeHistoryWindow needs the pointer in the meantime.
    s_pHistory = &history;
    history.initHistory();
    history.setRecordAgainVisible(true);
    history.execUntilClosed();
    s_pHistory = nullptr;
}

void AppCameraHost::closeHistoryWindow()
{
    // Does nothing when no history window is open. accept only ends the dialog; the object goes
    // when runHistoryWindow returns.
    if (s_pHistory)
        s_pHistory->accept();
}
