// The running recording: start, the 500 ms tick, pause and resume, segments,
// engine errors and the stop.
#include "recording/RecordControl.h"

#include "Framework/YkSettings.h"
#include "Utility/Log.h"
#include "devices/DeviceManager.h"
#include "devices/VolumeControl.h"
#include "engine/EngineApi.h"
#include "engine/EngineString.h"
#include "os/DiskSpace.h"
#include "recording/CountDown.h"
#include "recording/NextSegmentCallback.h"
#include "recording/RecoderCallback.h"
#include "recording/RecordHost.h"
#include "recording/RecordRules.h"
#include "recording/SegmentRecordManage.h"
#include "settings/ParameterInfo.h"
#include "settings/PersetRecord.h"
#include "uikit/ProgressDialog.h"

#include <QFileInfo>
#include <QPointer>
#include <QTimer>

namespace {
// With two ticks a second, the same value of m_nSecond is usually seen twice, so work tied to a
// whole second must bear being repeated.
constexpr int kTickMs = 500;

// Asks the engine for the length of a media file on disk. Both callers take the result as seconds
// and multiply it by 1000000 for the history, so 75 becomes 75000000 microseconds.
qint64 mediaDurationSeconds(const QString &strPath)
{
    const EngineString<kScNameLen> path(strPath);
    MediaFileInfo info;
    return scGetMediaFileInfo(path.data(), &info);
}
} // namespace

// The tick timer is the only state asked, so the answer is false during a pause, during a segment
// switch and as soon as a stop has halted the timer, even if a recorder still exists.
bool RecordControl::isRecording() const
{
    return m_pUpdateTimer->isActive();
}

void RecordControl::startTimer500()
{
    m_pUpdateTimer->start(kTickMs);
}

// Starts the recorder that matches bVideo, which must have been created before. The timer comes
// last, so the first tick finds the counters reset and the recorder started.
void RecordControl::onStartRecord(bool bVideo)
{
    PersetRecord::instance()->saveLastPresetUuid();
    RecordHost::instance()->trayRecording(bVideo);
    // Set before the recorder starts, because OnRecorderErr and onStopRecord ignore calls while it
    // is false; an error raised during Start would otherwise be dropped.
    m_bStarted = true;
    m_nSecond = 0;
    m_nSize = 0;
    if (bVideo && m_pVideoRecorder)
        m_pVideoRecorder->Start();
    else if (!bVideo && m_pAudioRecorder)
        m_pAudioRecorder->Start();
    // An empty path differs from the current one, so updateHistoryAtTick treats the new file as
    // not yet listed.
    m_historyInfo.filePath.clear();
    emit sigUpdateInfo("00:00:00", "0kb");
    Log("RecordControl", 1, "onStartRecord--------------------- ");
    startTimer500();
}

// With the timer stopped, the shown time, the history entry and the limit checks all stand still
// until resumeRecord. m_bStarted stays true, so a paused recording can still be stopped or fail.
void RecordControl::pauseRecord()
{
    RecordHost::instance()->trayPaused();
    m_pUpdateTimer->stop();
    if (m_pVideoRecorder)
        m_pVideoRecorder->Pause();
    else if (m_pAudioRecorder)
        m_pAudioRecorder->Pause();
}

// Keeps the counters, unlike onStartRecord; the next tick reads the totals from the recorder
// again.
void RecordControl::resumeRecord()
{
    RecordHost::instance()->trayResumed();
    if (m_pVideoRecorder)
        m_pVideoRecorder->Resume();
    else if (m_pAudioRecorder)
        m_pAudioRecorder->Resume();
    startTimer500();
}

// One tick reads the recorder's totals, lets the receivers of sigCheckStop decide on a stop, and
// only then updates the display, the history and the limits. The limits come last because they may
// end the recording.
void RecordControl::onUpdateTimer()
{
    // m_nSecond still holds the value of the previous tick here, so a test run ends on the tick
    // after 301 seconds were first read.
    if (m_bTestActive && m_nSecond > 300) {
        finishTestRun();
        restartTestSeries();
        return;
    }
    RecordResultInfo info;
    if (m_pVideoRecorder)
        m_pVideoRecorder->GetInfo(&info);
    else if (m_pAudioRecorder)
        m_pAudioRecorder->GetInfo(&info);
    else
        return;
    m_nSize = info.bytes;
    m_nSecond = info.seconds;
    // Remembered because a receiver of sigCheckStop may switch segments during the emit.
    // EncNextSegment restarts the timer, so an active timer alone would not show that the totals
    // read above belong to the earlier file.
    const QString strPath = m_strCurPath;
    // The size is passed in whole mebibytes, rounded down: 5000000 bytes give 4.
    emit sigCheckStop(m_nSecond, m_nSize / 1048576);
    if (!m_pUpdateTimer->isActive() || strPath != m_strCurPath)
        return; // the stop decision ended the recording or began the next segment
    // nFree means something only together with bFreeKnown; otherwise a failed query, which leaves
    // 0, would look like a full disk.
    quint64 nFree = 0;
    const bool bFreeKnown = DiskSpace::instance()->freeBytes(RecordHost::instance()->videoFolder(), &nFree);
    emit sigUpdateInfo(RecordRules::timeText(m_nSecond), RecordRules::sizeText(m_nSize, nFree, bFreeKnown));
    updateHistoryAtTick(m_nSize);
    checkLimitsAtTick(m_nSize, nFree, bFreeKnown);
}

// Lists the file in the history while it is still being recorded, from its second second on, and
// refreshes the entry once a minute. The final values come from writeFinishedRecord. Test runs are
// left out.
void RecordControl::updateHistoryAtTick(qint64 nBytes)
{
    if (m_nSecond < 2 || m_bTestActive)
        return;
    const QString strDuration = QString::number(m_nSecond * 1000000);
    const QString strSize = RecordRules::historySizeText(nBytes);
    // The cached path differs after a start or a segment switch; the lookup then keeps a file that
    // is already listed from being added twice.
    if (m_historyInfo.filePath != m_strCurPath && !HistoryFileUtils::contains(m_strCurPath)) {
        Log("RecordControl", 1, "add file--------------------- ");
        m_historyInfo
            = HistoryFileUtils::add(m_strCurPath, m_bVideo ? 1 : 2, QString(), strDuration, strSize, "2");
        return;
    }
    // Refreshes at 60, 120, 180 seconds and so on. Two ticks may fall in the same second, and the
    // second one merely writes the entry again.
    if (m_nSecond % 60 != 0)
        return;
    // Starting from the stored record keeps the fields that are not set here.
    HistoryFileUtils::HistoryFileInfo record = HistoryFileUtils::find(m_strCurPath);
    record.duration = strDuration;
    record.size = strSize;
    HistoryFileUtils::update(m_strCurPath, record);
    m_historyInfo = record;
}

// True when a limit stopped the recording.
bool RecordControl::checkLimitsAtTick(qint64 nBytes, quint64 nFree, bool bFreeKnown)
{
    // An unknown amount of free space is only logged and does not stop the recording.
    if (m_nSecond % 5 == 0 && !bFreeKnown)
        Log("RecordControl", 1, "free space of the output folder unknown; recording goes on");
    // Checked in seconds divisible by 5, including 0, so a start on a nearly full disk is caught
    // on the first ticks. The timer and the recorder are halted before the message, so the file
    // does not keep growing while the user reads it.
    if (m_nSecond % 5 == 0 && bFreeKnown && nFree < RecordRules::kMinFreeBytes) {
        m_pUpdateTimer->stop();
        if (m_pVideoRecorder)
            m_pVideoRecorder->Pause();
        else if (m_pAudioRecorder)
            m_pAudioRecorder->Pause();
        showMessage(tr("The recording has automatically stopped due to insufficient recording buffer space. If you "
                       "want to record longer videos, please make sure that the output directory (which can be "
                       "changed in the settings) has enough disk space before recording."),
            false);
        Log("onShowMessage", 1, "space full 2G");
        onStopRecord(false, true);
        return true;
    }
    // Tested on every tick, as the size can pass the limit between two of the five-second checks.
    // m_bVideo is needed because the codec setting says nothing about an audio recording.
    if (m_setup.codecType == VideoCodec_Gif && m_bVideo && nBytes >= RecordRules::kGifLimitBytes) {
        Log("RecordControl", 1, "Gif 400MB");
        onStopRecord(false, true);
        showMessage(tr("The recorded file size is limited to 400 MB if you choose the GIF format as the output "
                       "format."),
            false);
        return true;
    }
    // An audition recording ends at 20 seconds as a normal success, without a message.
    if (ParameterInfo::instance()->isAuditionRecord() && m_nSecond >= 20) {
        Log("RecordControl", 1, "Audition Record stop");
        onStopRecord(false, true);
        return true;
    }
    return false;
}

// Moves the running recorder on to a new file without stopping it. The timer rests during the
// switch, so no tick mixes the totals of one file with the path of the other. The finished file is
// reported later through onPreSegmentCompleted.
void RecordControl::EncNextSegment()
{
    m_pUpdateTimer->stop();
    const EngineString<kScMediaPathLen> path(getNextSegmentPath());
    // Starts as a failure, so having no recorder ends in the error branch as well.
    int nResult = 1;
    if (m_pVideoRecorder)
        nResult = m_pVideoRecorder->NextSegment(m_pSegmentCallback->engineInterface(), path.data());
    else if (m_pAudioRecorder)
        nResult = m_pAudioRecorder->NextSegment(m_pSegmentCallback->engineInterface(), path.data());
    Log("EncNextSegment", 1, "result code %x", unsigned(nResult));
    if (nResult != 0) {
        Log("EncNextSegment", 1, "error call onStopClicked");
        RecordHost::instance()->sendEvent(0, "failed_Seg_recorder", QString());
        onStopRecord(false, false);
        return;
    }
    startTimer500();
    emit sigStarted();
}

// Camera and phone use the configured size, for example "1280*720"; a window uses its own
// rectangle and every other source the chosen area.
QString RecordControl::resolutionText() const
{
    if (m_setup.source == CaptureSource_Camera || m_setup.source == CaptureSource_Phone)
        return QString("%1*%2").arg(m_setup.width).arg(m_setup.height);
    const ScRect &rect = m_setup.source == CaptureSource_Window ? m_setup.windowRect : m_setup.area;
    return QString("%1*%2").arg(rect.width()).arg(rect.height());
}

// Writes the final history entry for a finished segment and for the last file. Files under 2000000
// microseconds are skipped, the same two seconds that updateHistoryAtTick waits for, so a file of
// 1 second gets no entry from either.
void RecordControl::writeFinishedRecord(const QString &strPath, qint64 nDurationUs, qint64 nBytes)
{
    if (nDurationUs < 2000000)
        return;
    HistoryFileUtils::HistoryFileInfo record = HistoryFileUtils::find(strPath);
    // An empty path means the file was not listed, as when no tick had added it yet.
    if (record.filePath.isEmpty())
        record = HistoryFileUtils::add(strPath, m_bVideo ? 1 : 2, QString(), QString(), QString(), QString());
    record.duration = QString::number(nDurationUs);
    record.resolution = m_bVideo ? resolutionText() : QString();
    record.size = RecordRules::historySizeText(nBytes);
    record.origin = m_bVideo ? QString::number(m_setup.quality) : QString("2");
    HistoryFileUtils::update(strPath, record);
    // An earlier segment can finish when m_strCurPath already names the next one; the cached entry
    // must then stay with the current file.
    if (strPath == m_strCurPath)
        m_historyInfo = record;
}

// Handles the file that was just closed while the next one is being recorded. An error ends the
// whole recording as failed; otherwise the length is read from the file itself and the history
// entry is completed.
void RecordControl::onPreSegmentCompleted(const QString &strFile, int nError, qint64 nSize, qint64 nDuration)
{
    Q_UNUSED(nDuration);
    if (nError != 0) {
        m_pUpdateTimer->stop();
        RecordHost::instance()->errorReportBox(m_pMsgParent, 5,
            tr("Saving current segment failed, and the recording will be interrupted (error code 2005).We hope "
               "you can feedback the error message to us to help you solve the problem.<br / >"));
        RecordHost::instance()->sendEvent(0, "failed_Seg_recorder", QString());
        Log("onPreSegmentCompleted", 1, "failed_Seg_recorder");
        onStopRecord(false, false);
        return;
    }
    Log("RecordControl", 1, "Segment Completed:%s", qUtf8Printable(strFile));
    const qint64 nSeconds = mediaDurationSeconds(strFile);
    Log("onStopRecord", 1, "CurFilePath:%s,  duration:%ld ", qUtf8Printable(strFile), long(nSeconds));
    // The size on disk is preferred, and the engine's figure serves only when the file is not
    // found.
    const qint64 nBytes = QFileInfo(strFile).exists() ? QFileInfo(strFile).size() : nSize;
    writeFinishedRecord(strFile, nSeconds * 1000000, nBytes);
}

// Reports an engine error once and then stops the recording as failed. Errors outside a recording
// are ignored.
void RecordControl::OnRecorderErr(int nCode)
{
    if (!m_bStarted || m_bInErrorReport)
        return;
    m_pUpdateTimer->stop();
    closeWindowHint();
    if (!m_pVideoRecorder && !m_pAudioRecorder)
        return;
    Log("OnRecorderErr", 2, "ZRErrorCode: %d", nCode);
    CountDown::instance()->cancel(true);
    const QString strText = RecordRules::engineErrorText(nCode);
    // A message box can run an event loop in which another engine error arrives; the flag makes
    // that nested call return at once instead of opening a second box.
    m_bInErrorReport = true;
    if (nCode == RecorderError_WindowLost)
        showMessage(strText, false);
    else if (!strText.isEmpty())
        RecordHost::instance()->errorReportBox(m_pMsgParent, 5, strText);
    m_bInErrorReport = false;
    reportRecordingFailure(RecordRules::engineErrorLabel(nCode));
    Log("OnRecorderErr", 1, "onStopClicked err  %s", qUtf8Printable(strText));
    onStopRecord(false, false);
}

// The event is sent for each failure, but the report is written only while the "failed_recording"
// parameter is not yet true, which the last line makes it.
void RecordControl::reportRecordingFailure(const QString &strLabel)
{
    RecordHost *pHost = RecordHost::instance();
    pHost->sendEvent(0, "failed_recording", strLabel);
    if (!YkSettings::instance()->applicationParam("failed_recording", false).toBool())
        pHost->writeFailureReport(strLabel);
    YkSettings::instance()->setApplicationParam("failed_recording", true);
}

// Needs a video recorder, and returns once the engine has reported its end or its core has
// terminated.
void RecordControl::waitForEngineQuit()
{
    // The engine's completion (or the end of its core) closes the wait box;
    // one that comes before the box runs keeps it from opening.
    bool bQuit = false;
    QPointer<ProgressDialog> pDialog;
    auto finish = [&bQuit, &pDialog] {
        bQuit = true;
        if (pDialog)
            pDialog->accept();
    };
    // Both connections are made before Stop, so that an early completion is not missed. Being
    // queued, finish runs on this object's thread, where it can close the dialog from within the
    // dialog's own event loop.
    const QMetaObject::Connection quitConnection
        = connect(m_pRecorderCallback, &RecoderCallback::sgQuitRecorder, this, finish, Qt::QueuedConnection);
    const QMetaObject::Connection coreConnection
        = connect(DeviceManager::instance(), &DeviceManager::sgCoreTerminated, this, finish, Qt::QueuedConnection);
    m_pVideoRecorder->Stop();
    if (!DeviceManager::instance()->isCoreTerminated() && !bQuit) {
        ProgressDialog dialog(m_pMsgParent, 0);
        // Without a close button the user is not offered a way to end the wait early.
        dialog.setWindowFlag(Qt::WindowCloseButtonHint, false);
        dialog.setText(tr("Processing, please wait..."));
        pDialog = &dialog;
        dialog.exec();
    }
    // The lambda refers to local variables of this function, so neither connection may outlive it.
    disconnect(quitConnection);
    disconnect(coreConnection);
}

// Reads the totals after the pause, when they no longer grow, and before the recorder is released.
// Only the video recorder has to wait for the engine's quit report before it is destroyed.
void RecordControl::stopRecorders()
{
    RecordResultInfo info;
    if (m_pVideoRecorder) {
        m_pVideoRecorder->Pause();
        m_pVideoRecorder->GetInfo(&info);
        waitForEngineQuit();
        m_pVideoRecorder.reset();
    } else if (m_pAudioRecorder) {
        m_pAudioRecorder->Pause();
        m_pAudioRecorder->GetInfo(&info);
        m_pAudioRecorder.reset();
    }
    m_nSize = info.bytes;
    Log("onStopRecord", 1, "GetInfo m_nSize:%lld,  duration:%d ", static_cast<long long>(info.bytes), info.seconds);
}

// The common end for user stops, limits and errors. bSuccess chooses the events and the final
// signal, and bQuiet suppresses that signal.
void RecordControl::onStopRecord(bool bQuiet, bool bSuccess)
{
    // Between two test runs nothing is recording, yet the series is active, so the stop applies to
    // the series.
    if (m_bTestActive && !m_bStarted) {
        stopTestSeries(bQuiet);
        return;
    }
    if (!m_bStarted)
        return;
    // Cleared before any of the work below, because the wait box runs an event loop; a second stop
    // or an engine error arriving there returns at the guard.
    m_bStarted = false;
    closeSoundHint();
    closeWindowHint();
    ParameterInfo *pParam = ParameterInfo::instance();
    if (pParam->isTaskRecording()) {
        pParam->setTaskRecording(false);
        pParam->setTaskInfo(2, 0, QDateTime(), 0);
    }
    RecordHost *pHost = RecordHost::instance();
    pHost->trayStopped();
    m_pUpdateTimer->stop();
    if (!m_pVideoRecorder && !m_pAudioRecorder)
        return;
    if (bSuccess)
        pHost->sendEvent(0, "stop_recorder", QString());
    // Must come before the file is measured, since the recorder is still writing to it until then.
    stopRecorders();

    const qint64 nDurationUs = mediaDurationSeconds(m_strCurPath) * 1000000;
    m_nSecond = 0;
    const QFileInfo file(m_strCurPath);
    // Falls back to the recorder's last total when the file is not found.
    const qint64 nBytes = file.exists() ? file.size() : m_nSize;
    Log("onStopRecord", 1, "CurFilePath:%s,  duration:%lld ", qUtf8Printable(m_strCurPath),
        static_cast<long long>(nDurationUs));
    writeFinishedRecord(m_strCurPath, nDurationUs, nBytes);
    if (bSuccess) {
        // Sorted so that the same tools give the same letters whatever order the set returns them
        // in.
        QList<int> lstTools = m_setUsedTools.values();
        std::sort(lstTools.begin(), lstTools.end());
        pHost->sendEvent(5, "record_profile",
            QString("v%1_%2_%3_%4")
                .arg(m_nRecordKind)
                .arg(RecordRules::toolLetters(lstTools), resolutionText())
                .arg(nDurationUs / 1000000));
    }
    if (!bQuiet)
        bSuccess ? emit sigRecCompleted() : emit sigErrorOccur();
    SegmentRecordManage::instance()->onRecordFinished();
    VolumeControl::instance()->resetLevelMeter(true);
    VolumeControl::instance()->resetLevelMeter(false);
    fallBackToDefaultDevices();
}

// Acts only on sides where a device was chosen; an empty ID already stands for the default. A null
// argument asks the engine for its default device, and the signals go out only when it answers 0.
void RecordControl::fallBackToDefaultDevices()
{
    ParameterInfo *pParam = ParameterInfo::instance();
    DeviceManager *pDevices = DeviceManager::instance();
    if (!pParam->getAudioRenderID().isEmpty() && scCheckAudioRenderDeviceActive()) {
        pParam->setAudioRenderID(QString());
        if (scSelectAudioRenderDevice(nullptr) == 0) {
            const QString strName = scIsVirtualAudioDeviceInstalled() ? QString("Quellar Virtual Audio Device")
                                                                      : tr("Default Device");
            // False marks the playback side; the capture branch below passes true.
            emit pDevices->audioSelectDeviceChanged(false, strName);
            emit pDevices->audioRenderDefultDeviceChanged();
        }
    }
    if (!pParam->getAudioCaptureID().isEmpty() && scCheckAudioCaptureDeviceActive()) {
        pParam->setAudioCaptureID(QString());
        if (scSelectAudioCaptureDevice(nullptr) == 0) {
            emit pDevices->audioSelectDeviceChanged(true, tr("Default Device"));
            emit pDevices->audioCaptureSelectDeviceChanged();
        }
    }
}
