/*
 * Prepares a recording: checks the output folder, settles the options, picks a free file name,
 * creates the engine's recorder and asks the user what to do when that fails. initVideoRecord and
 * initAudioRecord each run a loop of building a path, creating the recorder and, on failure,
 * calling handleCreationFailure, whose answer decides on another pass. They leave the options, the
 * paths and m_bVideo in members, which recordResult and getNextSegmentPath then read. The engine's
 * reports come back through two callback objects and queued signals. The frame colours come from
 * the style sheet and reach the engine with the other options before each creation loop for video.
 */
#include "recording/ui/RecordControl.h"

#include "Framework/YkSettings.h"
#include "Utility/Log.h"
#include "devices/DeviceManager.h"
#include "devices/VolumeControl.h"
#include "engine/EngineApi.h"
#include "engine/EngineColor.h"
#include "engine/EngineString.h"
#include "os/DiskSpace.h"
#include "os/NewFile.h"
#include "recording/ui/CountDown.h"
#include "recording/core/NextSegmentCallback.h"
#include "recording/core/RecoderCallback.h"
#include "recording/core/RecordHost.h"
#include "recording/core/RecordRules.h"
#include "recording/ui/SegmentRecordManage.h"
#include "recording/ui/RecordControlAudition.h"
#include "settings/ParameterInfo.h"
#include "uikit/TopMostHintDlg.h"
#include "watermark/WaterMarkDataManage.h"

#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>

namespace {
// instance() fills this only after the constructor has returned, so code run by the constructor
// must not call instance(): it would find null and build a second object.
RecordControl *s_pInstance = nullptr;

// A limit on the number of pixels, 8,294,400, not on either side: 4096x2000 makes 8,192,000 and
// passes.
constexpr qint64 kCompatibilityMaxPixels = 3840LL * 2160LL;

// Uses only the first entry of a semicolon list and drops spaces around it: " #FF0000 ;#00FF00"
// gives red. value(0) yields an empty string rather than failing when there is no entry.
ScColor colorOf(const QString &strText)
{
    return engineColor(QColor(strText.split(";").value(0).trimmed()));
}

// hh without an AM/PM mark counts 24 hours, so 9:05:07 in the evening ends the stamp in 210507.
// Two names made within one second share a stamp; buildOutputPath passes over those already taken.
QString timeStamp()
{
    return QDateTime::currentDateTime().toString("yyMMddhhmmss");
}

qint64 areaOf(const ScRect &rect)
{
    // Each side is widened before multiplying, so a large area cannot overflow int.
    return qint64(rect.right - rect.left) * qint64(rect.bottom - rect.top);
}
} // namespace

RecordControl *RecordControl::instance()
{
    if (!s_pInstance)
        s_pInstance = new RecordControl;
    return s_pInstance;
}

// The pointer is cleared only after the delete, so code reached from the destructor still gets
// this object from instance(). A later instance() call builds a new controller.
void RecordControl::release()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

RecordControl::RecordControl()
    : QWidget(nullptr)
{
    setObjectName("RecordControl");
    // The sound options' recording test records through this controller.
    AuditionRecorder::setInstance(new RecordControlAudition(this));
    m_pUpdateTimer = new QTimer(this);
    connect(m_pUpdateTimer, &QTimer::timeout, this, &RecordControl::onUpdateTimer);

    m_pRecorderCallback = new RecoderCallback;
    m_pSegmentCallback = new NextSegmentCallback;
    // Queued, so the slots run later from this object's event loop and not inside the engine's
    // call, where a slot that ends the recording could destroy the recorder still calling.
    const auto queued = Qt::QueuedConnection;
    RecoderCallback *cb = m_pRecorderCallback;
    connect(cb, &RecoderCallback::onError, this, &RecordControl::OnRecorderErr, queued);
    connect(cb, &RecoderCallback::sgAudioDisconnected, this, &RecordControl::onAudioDisconnected, queued);
    connect(cb, &RecoderCallback::sgAudioReconnected, this, &RecordControl::onAudioReconnected, queued);
    connect(cb, &RecoderCallback::sgAudioReinitialize, this, &RecordControl::onAudioReinitialize, queued);
    connect(cb, &RecoderCallback::sgAudioReinitializeOk, this, &RecordControl::onAudioReinitializeOk, queued);
    connect(cb, &RecoderCallback::sgWindowMinimized, this, &RecordControl::onWindowMinimized, queued);
    connect(cb, &RecoderCallback::sgWindowRestore, this, &RecordControl::onWindowRestore, queued);
    connect(cb, &RecoderCallback::sgAudioMeter, this, &RecordControl::sigAudioMeter, queued);
    connect(cb, &RecoderCallback::screenCavasEvent, this, &RecordControl::screenCavasEvent, queued);
    connect(cb, &RecoderCallback::numberChanged, this, &RecordControl::numberChanged, queued);
    connect(cb, &RecoderCallback::shapeSelected, this, &RecordControl::shapeSelected, queued);
    connect(cb, &RecoderCallback::textEditChanged, this, &RecordControl::textEditChanged, queued);
    connect(cb, &RecoderCallback::sgWhiteboardClose, this, &RecordControl::sgWhiteboardClose, queued);
    connect(m_pSegmentCallback, &NextSegmentCallback::sigPreSegmentCompleted, this,
        &RecordControl::onPreSegmentCompleted, queued);
    // Applies the style sheet now, which otherwise waits until the widget is first shown; the
    // frame colours must be in their members before applyEngineOptions sends them.
    ensurePolished();
}

RecordControl::~RecordControl()
{
    closeSoundHint();
    closeWindowHint();
    m_pUpdateTimer->stop();
    // The recorders go before the callback objects they report to, and before
    // completeUnfinishedRecord, which needs the file closed.
    m_pVideoRecorder.reset();
    m_pAudioRecorder.reset();
    // Ended while recording: the recorder has closed its file just now.
    completeUnfinishedRecord();
    delete m_pRecorderCallback;
    delete m_pSegmentCallback;
}

// ---- Style properties ------------------------------------------------------

void RecordControl::setRecordingLineColors(const QString &strText)
{
    m_strRecordingLineColors = strText;
    m_nRecordingLineColor = colorOf(strText);
}

void RecordControl::setPauseLineColors(const QString &strText)
{
    m_strPauseLineColors = strText;
    m_nPauseLineColor = colorOf(strText);
}

void RecordControl::setRecordingFillColors(const QString &strText)
{
    m_strRecordingFillColors = strText;
    m_nRecordingFillColor = colorOf(strText);
}

void RecordControl::setPauseFillColors(const QString &strText)
{
    m_strPauseFillColors = strText;
    m_nPauseFillColor = colorOf(strText);
}

// ---- Output folder ----------------------------------------------------------

bool RecordControl::chackTempFile(QString &strPath)
{
    // Loops until the folder is usable or the user cancels: a failed test shows a message, and any
    // answer but Cancel leads to choosing a folder that goes through all tests again. On Cancel it
    // returns false with the stored folder unchanged, though strPath may already hold another one.
    RecordHost *pHost = RecordHost::instance();
    strPath = pHost->videoFolder();
    const QString strOld = strPath;
    for (;;) {
        bool bFailed = false;
        int nButton = QMessageBox::Ok;
        if (strPath.isEmpty()) {
            bFailed = true;
            nButton = showMessage(tr("The path cannot be empty. Please select a correct one."), true);
        }
        // If the free space cannot be read, the folder is not refused for it.
        quint64 nFree = 0;
        if (!strPath.isEmpty() && DiskSpace::instance()->freeBytes(strPath, &nFree)
            && nFree < RecordRules::kMinFreeBytes) {
            bFailed = true;
            Log("RecordControl", 1, "not less than 2GB");
            nButton = showMessage(tr("To ensure that the long-term recording and system run normally, you need to "
                                     "make the space of default output disk no less than 2GB. Please free up for "
                                     "more space or change the output path."),
                true);
        }
        // An unwritable folder is replaced by the default one without a message; the user is asked
        // only if that is unwritable too.
        if (!strPath.isEmpty() && !pHost->isFolderWritable(strPath)) {
            strPath = pHost->defaultVideoFolder();
            if (!pHost->isFolderWritable(strPath)) {
                bFailed = true;
                nButton = showMessage(tr("\"%1\" is not writable, please select another one.").arg(strPath), true);
            }
        }
        if (bFailed && nButton == QMessageBox::Cancel)
            return false;
        if (!bFailed)
            break;
        strPath = pHost->chooseFolder(strPath);
    }
    Log("RecordControl", 1, "old:%s  new:%s", qUtf8Printable(strOld), qUtf8Printable(strPath));
    if (strPath == strOld)
        return true;
    // Fewer than four characters catches a drive root such as "D:\", besides "/": the recordings
    // then get a folder of their own below it.
    if (strPath.length() < 4 || strPath == "/") {
        strPath = QDir(strPath).filePath(pHost->productFolderName());
        QDir().mkpath(strPath);
        strPath = QDir::toNativeSeparators(strPath);
    }
    QStringList lstHistory = pHost->videoFolderHistory();
    lstHistory.append(strPath);
    pHost->setVideoFolderHistory(lstHistory);
    pHost->setVideoFolder(strPath);
    Log("RecordControl", 1, "setVideoOutputPath: %s", qUtf8Printable(strPath));
    return true;
}

// ---- Preparing --------------------------------------------------------------

bool RecordControl::useSegmentNames() const
{
    // True for the user's own auto-stop, or for a scheduled task whose settings ask for segments.
    ParameterInfo *pParam = ParameterInfo::instance();
    return SegmentRecordManage::instance()->isUseAutoStop()
        || (pParam->isTaskRecording() && pParam->getSegmentSetting().UseSegments);
}

// A name already taken, also by a link that someone who can write the folder
// planted there, is passed over: the engine creates only new files.
QString RecordControl::buildOutputPath(const QString &strPrefix, const QString &strExtension) const
{
    return RecordRules::freeOutputPath(
        RecordHost::instance()->videoFolder(), strPrefix, timeStamp(), strExtension, &NewFile::isTaken);
}

// A path longer than the engine's buffer would reach it cut, naming another
// file: the recording is refused, with the creation failure's code, before
// anything is written.
bool RecordControl::refuseLongPath(const QString &strPath)
{
    if (fitsEngineString(strPath, kScMediaPathLen))
        return false;
    Log("RecordControl", 1, "output path of %d characters refused (at most %d)", int(strPath.size()),
        int(kScMediaPathLen - 1));
    CountDown::instance()->cancel(true);
    RecordHost::instance()->errorReportBox(m_pMsgParent, 5,
        tr("Recording failed (error code: 3001). The path of the recording would be longer than %1 characters. "
           "Please choose an output folder with a shorter path.<br / >")
            .arg(kScMediaPathLen - 1));
    return true;
}

// The devices the user chose record when they are there; a missing one
// stays chosen while the default device stands in.
void RecordControl::followDeviceChoices()
{
    DeviceManager::instance()->followDeviceChoice(true);
    DeviceManager::instance()->followDeviceChoice(false);
}

void RecordControl::applyEngineOptions()
{
    ParameterInfo *pParam = ParameterInfo::instance();
    pParam->setCaptureMode(pParam->getCaptureMode());
    // The stored type 1 is the engine's 2; every other value becomes 1.
    scSetVideoEncoderType(pParam->getVideoEncoderType() == 1 ? 2 : 1);
    scSetUse10Bit(pParam->isUse10Bit());
    pParam->applyClickSounds();
    scSetRecordingFrameColors(m_nRecordingLineColor, m_nRecordingFillColor);
    scSetPausedFrameColors(m_nPauseLineColor, m_nPauseFillColor);
    scSetKeyFrameInterval(pParam->getVideoKeyFrame());
}

void RecordControl::applyKeystrokeOptions()
{
    if (!scIsHighPerformanceMode())
        return;
    // Switched off outright for camera and phone pictures, since the engine may still hold the
    // values of an earlier screen recording.
    if (m_setup.source == CaptureSource_Camera || m_setup.source == CaptureSource_Phone) {
        scShowMouseClickStatus(false);
        scShowKeystrokes(false);
        return;
    }
    ParameterInfo *pParam = ParameterInfo::instance();
    scShowMouseClickStatus(pParam->isShowMouseKeyAll() && pParam->isShowMouseButton());
    scShowKeystrokes(pParam->isShowMouseKeyAll() && pParam->isShowKeyboard());
    scSetKeystrokeSize(pParam->getKeystrokeSize());
    scSetKeystrokeVerticalPosition(pParam->getKeystrokeRow());
    scSetKeystrokeHorizontalPosition(pParam->getKeystrokeColumn());
}

// Settles the options first, in m_setup and m_audio, then tries to create the recorder until it
// succeeds or the user gives up. Both option structures come by value, so the changes made here do
// not reach the caller. False means that no recorder was made.
bool RecordControl::initVideoRecord(QWidget *pParent, const QString &strPrefix, VideoOption setup, AudioOption audio)
{
    ParameterInfo *pParam = ParameterInfo::instance();
    pParam->applyVideoAudioEncoding(audio);
    if (!scIsHighPerformanceMode()) {
        // A camera or phone picture is not measured by a screen rectangle; its size comes from
        // width and height.
        const bool bPicture = setup.source == CaptureSource_Camera || setup.source == CaptureSource_Phone;
        const qint64 nPixels = bPicture ? qint64(setup.width) * setup.height
            : setup.source == CaptureSource_Window ? areaOf(setup.windowRect)
                                                     : areaOf(setup.area);
        if (nPixels > kCompatibilityMaxPixels) {
            RecordHost::instance()->warning(
                nullptr, tr("Compatibility Mode doesn't support recording videos larger than 3840x2160."));
            return false;
        }
    }
    m_pMsgParent = nullptr;
    if (!DeviceManager::instance()->hasSpeakerDevice())
        audio.echoCancel = 0;
    // A GIF holds no sound, so both sources are turned off.
    if (setup.codecType == VideoCodec_Gif) {
        audio.microphone = 0;
        audio.systemSound = 0;
    } else {
        // A nonzero answer from a device check drops that source, and the recording goes on
        // without it.
        if (audio.microphone && scCheckAudioCaptureDeviceActive()) {
            Log("initAudioRecord", 1, "IsAudioCaptureDeviceActive False!");
            audio.microphone = 0;
        }
        if (audio.systemSound && scCheckAudioRenderDeviceActive())
            audio.systemSound = 0;
    }
    Log("videoCodecType", 1, "CodecType (%d) !", setup.codecType);
    // Adjusted before the copy into m_setup, so that the watermark size and the engine both work
    // from the same rectangles.
    setup.area = RecordRules::evenRect(setup.area);
    setup.windowRect = RecordRules::evenRect(setup.windowRect);
    Log("AfterEvenAdjust", 1, "Screen:%dx%d-%dx%d", setup.area.left, setup.area.top, setup.area.right,
        setup.area.bottom);
    Log("AfterEvenAdjust", 1, "Window:%dx%d-%dx%d", setup.windowRect.left, setup.windowRect.top,
        setup.windowRect.right, setup.windowRect.bottom);
    m_setup = setup;
    m_audio = audio;
    QSize recordSize(setup.area.width(), setup.area.height());
    if (setup.source == CaptureSource_Camera || setup.source == CaptureSource_Phone) {
        recordSize = QSize(setup.width, setup.height);
        // Only camera recordings give later messages a parent; for the other sources it stays
        // null.
        if (setup.source == CaptureSource_Camera)
            m_pMsgParent = pParent;
    } else if (setup.source == CaptureSource_Window) {
        recordSize = QSize(setup.windowRect.width(), setup.windowRect.height());
    }
    const bool bWatermark = WaterMarkDataManage::instance()->setRecordWaterMark(recordSize);
    applyEngineOptions();
    followDeviceChoices();
    VolumeControl::instance()->releaseLevelMeters();

    // Each pass reads the format again, because a failed creation may have switched it to WMV, and
    // builds a fresh path with the matching extension.
    for (;;) {
        QString strExtension = ParameterInfo::getExtensionByFormatId(pParam->getVideoFormat());
        int nFormat = pParam->getVideoFormat();
        // A format without an extension falls back to MP4 with H.264 for this recording; the
        // stored format is not touched.
        if (strExtension.isEmpty()) {
            strExtension = "mp4";
            nFormat = MediaFormat_Mp4;
            m_setup.codecType = VideoCodec_H264;
        }
        QString strPath = buildOutputPath(strPrefix, strExtension);
        sendVideoStartStatistics(bWatermark);
        // The first path must be set before getNextSegmentPath, which derives its name from it and
        // then overwrites m_strCurPath.
        m_strCurPath = m_strFirstPath = strPath;
        if (useSegmentNames())
            strPath = getNextSegmentPath();
        if (refuseLongPath(strPath))
            return false;
        m_bVideo = true;
        const EngineString<kScMediaPathLen> path(strPath);
        // Destroyed first: the assignment below alone would create the new recorder while the old
        // one still existed.
        m_pVideoRecorder.reset();
        applyKeystrokeOptions();
        const CameraOption camera = pParam->getCameraOption();
        const ScWindow hParent = pParent ? ScWindow(pParent->winId()) : 0;
        m_pVideoRecorder = scCreateVideoRecorder(m_pRecorderCallback->engineInterface(), hParent, nFormat,
            path.data(), m_setup, m_audio, pParam->getMouseOption(), camera.gamePos, pParam->isShowBoundary());
        if (m_pVideoRecorder) {
            applyKeystrokeOptions();
            return true;
        }
        if (!handleCreationFailure(true))
            return false;
    }
}

bool RecordControl::initAudioRecord(const QString &strPrefix, AudioOption audio)
{
    m_pMsgParent = nullptr;
    if (!DeviceManager::instance()->hasSpeakerDevice())
        audio.echoCancel = 0;
    if (audio.microphone && scCheckAudioCaptureDeviceActive()) {
        Log("initAudioRecord", 2, "IsAudioCaptureDeviceActive False!");
        audio.microphone = 0;
    }
    if (audio.systemSound && scCheckAudioRenderDeviceActive()) {
        Log("initAudioRecord", 2, "IsAudioPlaybackDeviceActive False! ");
        audio.systemSound = 0;
    }
    m_audio = audio;
    // With neither source left there is nothing to record; false is returned with no message.
    if (!audio.microphone && !audio.systemSound)
        return false;
    ParameterInfo *pParam = ParameterInfo::instance();
    QString strExtension = ParameterInfo::getExtensionByFormatId(pParam->getAudioFormat());
    int nFormat = pParam->getAudioFormat();
    if (strExtension.isEmpty()) {
        strExtension = "mp3";
        nFormat = MediaFormat_Mp3;
    }
    followDeviceChoices();
    VolumeControl::instance()->releaseLevelMeters();
    for (;;) {
        QString strPath = buildOutputPath(strPrefix, strExtension);
        sendAudioStartStatistics();
        m_strCurPath = m_strFirstPath = strPath;
        if (useSegmentNames())
            strPath = getNextSegmentPath();
        if (refuseLongPath(strPath))
            return false;
        m_bVideo = false;
        const EngineString<kScMediaPathLen> path(strPath);
        m_pAudioRecorder.reset();
        m_pAudioRecorder
            = scCreateAudioRecorder(m_pRecorderCallback->engineInterface(), nFormat, path.data(), m_audio);
        if (m_pAudioRecorder)
            return true;
        Log("scAudioRecord", 2, "m_audioOpt.bRender: %d, m_audioOpt.bCapture: %d", m_audio.systemSound,
            m_audio.microphone);
        if (!handleCreationFailure(false))
            return false;
    }
}

// Reports a failed creation; true when the user asked to try again.
bool RecordControl::handleCreationFailure(bool bVideo)
{
    // Cancelled before any dialog opens, so the countdown does not run on behind it.
    CountDown::instance()->cancel(true);
    RecordHost *pHost = RecordHost::instance();
    const int nClass = pHost->audioErrorClass(m_audio.systemSound != 0, m_audio.microphone != 0);
    const QString strLabel = RecordRules::audioErrorLabel(nClass);
    pHost->sendEvent(0, "failed_recordinit", strLabel);
    // The report is written for the first failure only; the flag stored below holds it back from
    // then on.
    if (!YkSettings::instance()->applicationParam("failed_recordinit", false).toBool())
        pHost->writeFailureReport(strLabel);
    YkSettings::instance()->setApplicationParam("failed_recordinit", true);
    // 1 asks for another try as it is, 4 for one in WMV; every other answer gives up.
    const int nButton = recordResult(nClass);
    if (nButton == 1)
        return true;
    if (nButton == 4 && bVideo) {
        // Stored in both places: the next pass takes the format from ParameterInfo, while the
        // engine gets the codec from m_setup.
        ParameterInfo::instance()->setCodecType(VideoCodec_Wmv);
        ParameterInfo::instance()->setVideoFormat(MediaFormat_Wmv);
        m_setup.codecType = VideoCodec_Wmv;
        return true;
    }
    return false;
}

QString RecordControl::getNextSegmentPath()
{
    // Starts from the first path each time, not from the previous segment's, so m_strFirstPath
    // must stay unchanged for as long as segments of one recording are being made.
    m_strCurPath = RecordRules::segmentPath(m_strFirstPath, &NewFile::isTaken);
    return m_strCurPath;
}

bool RecordControl::isVirtualSpeakerUsable() const
{
    // An empty render ID is required as well: with a certain playback device set, the virtual one
    // does not count as usable.
    return scIsVirtualAudioDeviceInstalled() != 0 && ParameterInfo::instance()->getAudioRenderID().isEmpty();
}

bool RecordControl::requestVadInstall()
{
    return RecordHost::instance()->vadEnableRequest(m_pMsgParent) == 1;
}

int RecordControl::showMessage(const QString &strText, bool bWithCancel)
{
    return RecordHost::instance()->topWarning(m_pMsgParent, strText, bWithCancel);
}

// Turns an error class into a dialog and the user's answer: 1 try again, 4 try again in WMV, 0 or
// 2 give up. handleCreationFailure treats 0 and 2 alike.
int RecordControl::recordResult(int nClass)
{
    Log("recordResult", 1, "code : 0x%x", unsigned(nClass));
    RecordHost *pHost = RecordHost::instance();
    switch (nClass) {
    case 0:
    case 5: {
        // WMV is the last resort and is not offered twice: an H.264 failure answered with 4 goes
        // round again as WMV, and if that fails with the same class, the plain message ends it
        // with 2.
        if (!m_bVideo || m_setup.codecType == VideoCodec_Wmv) {
            pHost->errorReportBox(m_pMsgParent, 5, tr("Recording failed (error code: 3001)<br / >"));
            return 2;
        }
        const int nResult = pHost->errorReportBox(m_pMsgParent, 6,
            tr("Recording failed(error code 3001). You can give us feedback or click the \"Retry\" button to use "
               "WMV format to record again.<br / >"));
        return nResult == 4 ? 4 : 2;
    }
    case 1:
        return pHost->errorReportBox(m_pMsgParent, 0, QString()) == 1 ? 1 : 0;
    case 2:
        // With a usable virtual speaker the sound settings are opened and the attempt ends, so the
        // user has to start again after changing the device. Otherwise the install request
        // decides: accepted means another try.
        if (isVirtualSpeakerUsable()) {
            pHost->errorReportBox(m_pMsgParent, 4,
                tr("Failed to record (error code: 3002). The sound card is being used by another application. "
                   "Please check and disable the exclusive application access to the sound card. Or you can "
                   "switch to other sound cards.<br/>"));
            pHost->openSoundSettings();
            return 2;
        }
        return requestVadInstall() ? 1 : 0;
    case 3:
        if (isVirtualSpeakerUsable())
            return pHost->errorReportBox(m_pMsgParent, 1, QString()) == 1 ? 1 : 0;
        return requestVadInstall() ? 1 : 0;
    case 4:
        pHost->errorReportBox(m_pMsgParent, 4,
            tr("Recording failed(error code: 3003). There is something wrong with the current sound device. You "
               "should switch to another device or turn off the audio recording before you record again.<br/>"));
        pHost->openSoundSettings();
        return 2;
    default:
        return 0;
    }
}

// ---- Statistics of a preparation ------------------------------------------------

void RecordControl::sendVideoStartStatistics(bool bWatermark)
{
    ParameterInfo *pParam = ParameterInfo::instance();
    // The kind is the source number unless a special mode replaces it. Game recording is tested
    // first and so wins over the two mouse modes, which count for screen recordings only.
    m_nRecordKind = m_setup.source;
    if (pParam->getRecordType() == RecordType_Game)
        m_nRecordKind = 6;
    else if (m_setup.source == CaptureSource_Screen && pParam->getMouseOption().regionMode == RegionMode_AroundMouse)
        m_nRecordKind = 7;
    else if (m_setup.source == CaptureSource_Screen && pParam->getMouseOption().regionMode == RegionMode_FollowMouse)
        m_nRecordKind = 8;
    ToolUsage::clear();

    static const char *const kSources[] = {"", "Screen", "Window", "Camera", "Mirror"};
    RecordHost *pHost = RecordHost::instance();
    pHost->sendEvent(0, "start_recorder", QString());
    pHost->sendEvent(5, "record_source", m_setup.source >= 1 && m_setup.source <= 4 ? kSources[m_setup.source] : "");
    // A screen recording around the mouse with system sound and a watermark, but no camera or
    // microphone, gives "v7_c0_r1_m0_w1".
    pHost->sendEvent(5, "record_profile",
        QString("v%1_c%2_r%3_m%4_w%5")
            .arg(m_nRecordKind)
            .arg(pParam->isCameraEnable() ? 1 : 0)
            .arg(m_audio.systemSound)
            .arg(m_audio.microphone)
            .arg(bWatermark ? 1 : 0));
    const QString strExtension = ParameterInfo::getExtensionByFormatId(pParam->getVideoFormat());
    const QString strCodec = RecordRules::codecName(m_setup.codecType);
    // Only HEVC and AV1 are reported as 10Bit; with another codec the option may be on and the
    // label is still 8Bit.
    const bool bDeep = m_setup.codecType == VideoCodec_Hevc || m_setup.codecType == VideoCodec_Av1;
    pHost->sendEvent(5, "format",
        QString("%1_%2_%3").arg(strExtension, strCodec, bDeep && pParam->isUse10Bit() ? "10Bit" : "8Bit"));
    pHost->sendEvent(1, "hareware",
        QString("H264%1_HEVC%2").arg(scIsHardwareEncoderAvailable(1)).arg(scIsHardwareEncoderAvailable(2)));
    pHost->sendEvent(5, "frame_rate", QString("fps%1_%2s").arg(m_setup.frameRate).arg(pParam->getVideoKeyFrame()));
    pHost->sendEvent(5, "video_quality", QString("q%1").arg(m_setup.quality));
    pHost->sendEvent(5, "resolution", QString("w%1_h%2").arg(m_setup.area.width()).arg(m_setup.area.height()));
}

void RecordControl::sendAudioStartStatistics()
{
    // Sends no codec or picture details; system sound without a microphone gives the profile
    // "r1_m0".
    ParameterInfo *pParam = ParameterInfo::instance();
    RecordHost *pHost = RecordHost::instance();
    pHost->sendEvent(0, "start_recorder", QString());
    pHost->sendEvent(5, "record_source", "Audio");
    pHost->sendEvent(5, "record_profile", QString("r%1_m%2").arg(m_audio.systemSound).arg(m_audio.microphone));
    pHost->sendEvent(5, "format", ParameterInfo::getExtensionByFormatId(pParam->getAudioFormat()));
    pHost->sendEvent(5, "quality", QString("q%1").arg(m_audio.quality));
}
