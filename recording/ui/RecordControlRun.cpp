// The running recording: start, the 500 ms tick, pause and resume, segments,
// engine errors and the stop.
#include "recording/ui/RecordControl.h"

#include "Framework/YkSettings.h"
#include "Utility/Log.h"
#include "devices/DeviceManager.h"
#include "devices/VolumeControl.h"
#include "engine/EngineApi.h"
#include "engine/EngineString.h"
#include "os/DiskSpace.h"
#include "os/NewFile.h"
#include "recording/ui/CountDown.h"
#include "recording/core/NextSegmentCallback.h"
#include "recording/core/RecoderCallback.h"
#include "recording/core/RecordHost.h"
#include "recording/core/RecordRules.h"
#include "recording/ui/SegmentRecordManage.h"
#include "settings/ParameterInfo.h"
#include "settings/PersetRecord.h"
#include "uikit/ProgressDialog.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <memory>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int kTickMs = 500;
// The files being written, until each is finished in order (see
// markUnfinished()): "<kind>:<path>", kind 1 video, 2 sound. A plain path
// (as stored before segments were kept) is a video.
const char *const kUnfinishedKey = "Path/RecordingInProgress";

struct Unfinished {
    int nKind = 1;
    QString strPath;
};

QList<Unfinished> readUnfinished()
{
    QList<Unfinished> lst;
    // Read as stored: a list, or the single path an earlier version kept.
    const QVariant stored = YkSettings::instance()->applicationParam(kUnfinishedKey, QVariant());
    for (const QString &strEntry : stored.toStringList()) {
        const bool bKind = strEntry.startsWith(QLatin1String("1:")) || strEntry.startsWith(QLatin1String("2:"));
        const QString strPath = bKind ? strEntry.mid(2) : strEntry;
        if (!strPath.isEmpty())
            lst.append({bKind ? strEntry.left(1).toInt() : 1, strPath});
    }
    return lst;
}

void writeUnfinished(const QList<Unfinished> &lst)
{
    YkSettings *pSettings = YkSettings::instance();
    if (lst.isEmpty()) {
        pSettings->removeApplicationParam(kUnfinishedKey);
        return;
    }
    QStringList lstEntries;
    for (const Unfinished &item : lst)
        lstEntries << QString::number(item.nKind) + ':' + item.strPath;
    pSettings->setApplicationParam(kUnfinishedKey, lstEntries);
}

// A file of a recording that ended before it held a picture: removed when
// the history does not list it and it is still this user's ordinary file.
bool removeOwnUnlisted(const QString &strPath)
{
    if (HistoryFileUtils::contains(strPath))
        return false;
    struct stat st;
    if (::lstat(QFile::encodeName(strPath).constData(), &st) != 0 || !S_ISREG(st.st_mode)
        || st.st_uid != ::geteuid())
        return false;
    if (!QFile::remove(strPath))
        return false;
    Log("RecordControl", 1, "removed %s: its recording ended before it held a picture",
        qUtf8Printable(strPath));
    return true;
}

// The length of a finished file, as the engine reads it. Its path reaches the
// engine in 256 characters: a longer one is never cut (cut, it names another
// file or none), and the length the recording counted stands in.
qint64 mediaDurationSeconds(const QString &strPath, qint64 nCountedSeconds)
{
    if (!fitsEngineString(strPath, kScNameLen)) {
        Log("RecordControl", 1, "%d characters are too long to probe; the counted length is kept",
            int(strPath.size()));
        return nCountedSeconds;
    }
    const EngineString<kScNameLen> path(strPath);
    MediaFileInfo info;
    return scGetMediaFileInfo(path.data(), &info);
}
} // namespace

bool RecordControl::isRecording() const
{
    return m_pUpdateTimer->isActive();
}

void RecordControl::startTimer500()
{
    // A start, a resume or a new file: the size is measured afresh.
    m_sizeForecast.restartSamples();
    m_pUpdateTimer->start(kTickMs);
}

void RecordControl::onStartRecord(bool bVideo)
{
    PersetRecord::instance()->saveLastPresetUuid();
    RecordHost::instance()->trayRecording(bVideo);
    m_bStarted = true;
    m_nSecond = 0;
    m_nEarlierSeconds = 0;
    m_nSize = 0;
    m_sizeForecast.restart();
    m_forecastClock.start();
    markUnfinished(m_strCurPath);
    m_lstFinishing.clear();
    if (bVideo && m_pVideoRecorder)
        m_pVideoRecorder->Start();
    else if (!bVideo && m_pAudioRecorder)
        m_pAudioRecorder->Start();
    m_historyInfo.filePath.clear();
    emit sigUpdateInfo("00:00:00", "0kb");
    Log("RecordControl", 1, "onStartRecord--------------------- ");
    startTimer500();
}

// How far ahead the size checks look: the next tick, by which a cut asked
// for now has happened, and what the engine has encoded but not yet written
// (up to one key-frame interval; a second for sound alone).
qint64 RecordControl::cutMarginMs() const
{
    const int nKeySeconds = m_pVideoRecorder ? qBound(1, ParameterInfo::instance()->getVideoKeyFrame(), 10) : 1;
    return kTickMs + nKeySeconds * 1000LL;
}

void RecordControl::pauseRecord()
{
    RecordHost::instance()->trayPaused();
    m_pUpdateTimer->stop();
    if (m_pVideoRecorder)
        m_pVideoRecorder->Pause();
    else if (m_pAudioRecorder)
        m_pAudioRecorder->Pause();
}

void RecordControl::resumeRecord()
{
    RecordHost::instance()->trayResumed();
    if (m_pVideoRecorder)
        m_pVideoRecorder->Resume();
    else if (m_pAudioRecorder)
        m_pAudioRecorder->Resume();
    startTimer500();
}

void RecordControl::onUpdateTimer()
{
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
    const QString strPath = m_strCurPath;
    m_sizeForecast.add(m_forecastClock.elapsed(), m_nSize);
    emit sigCheckStop(m_nSecond, m_sizeForecast.bytesAhead(cutMarginMs()) / 1048576);
    if (!m_pUpdateTimer->isActive() || strPath != m_strCurPath)
        return; // the stop decision ended the recording or began the next segment
    quint64 nFree = 0;
    const bool bFreeKnown = DiskSpace::instance()->freeBytes(RecordHost::instance()->videoFolder(), &nFree);
    emit sigUpdateInfo(RecordRules::timeText(m_nSecond), RecordRules::sizeText(m_nSize, nFree, bFreeKnown));
    updateHistoryAtTick(m_nSize);
    checkLimitsAtTick(m_nSize, nFree, bFreeKnown);
}

void RecordControl::updateHistoryAtTick(qint64 nBytes)
{
    if (m_nSecond < 2 || m_bTestActive)
        return;
    const QString strDuration = QString::number(m_nSecond * 1000000);
    const QString strSize = RecordRules::historySizeText(nBytes);
    if (m_historyInfo.filePath != m_strCurPath && !HistoryFileUtils::contains(m_strCurPath)) {
        Log("RecordControl", 1, "add file--------------------- ");
        m_historyInfo
            = HistoryFileUtils::add(m_strCurPath, m_bVideo ? 1 : 2, QString(), strDuration, strSize, "2");
        return;
    }
    if (m_nSecond % 60 != 0)
        return;
    HistoryFileUtils::HistoryFileInfo record = HistoryFileUtils::find(m_strCurPath);
    record.duration = strDuration;
    record.size = strSize;
    HistoryFileUtils::update(m_strCurPath, record);
    m_historyInfo = record;
}

// True when a limit stopped the recording.
bool RecordControl::checkLimitsAtTick(qint64 nBytes, quint64 nFree, bool bFreeKnown)
{
    if (m_nSecond % 5 == 0 && !bFreeKnown)
        Log("RecordControl", 1, "free space of the output folder unknown; recording goes on");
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
    if (m_setup.codecType == VideoCodec_Gif && m_bVideo && nBytes >= RecordRules::kGifLimitBytes) {
        Log("RecordControl", 1, "Gif 400MB");
        onStopRecord(false, true);
        showMessage(tr("The recorded file size is limited to 400 MB if you choose the GIF format as the output "
                       "format."),
            false);
        return true;
    }
    if (ParameterInfo::instance()->isAuditionRecord()
        && m_nSecond >= ParameterInfo::instance()->auditionLimitSeconds()) {
        Log("RecordControl", 1, "Audition Record stop");
        onStopRecord(false, true);
        return true;
    }
    return false;
}

void RecordControl::EncNextSegment()
{
    m_pUpdateTimer->stop();
    const QString strFinishing = m_strCurPath;
    int nResult = 1;
    // The engine makes only new files: a name taken between its choice and
    // the engine's creation gives way to the next free one.
    constexpr int kAttempts = 3;
    for (int nAttempt = 0; nAttempt < kAttempts; ++nAttempt) {
        const QString strNext = getNextSegmentPath();
        if (!fitsEngineString(strNext, kScMediaPathLen)) {
            // Cut to the engine's buffer it would name another file: the
            // recording ends with the segment it has.
            Log("EncNextSegment", 1, "segment path of %d characters refused", int(strNext.size()));
            RecordHost::instance()->errorReportBox(m_pMsgParent, 5,
                tr("Saving current segment failed, and the recording will be interrupted (error code 2005).We "
                   "hope you can feedback the error message to us to help you solve the problem.<br / >"));
            m_strCurPath = strFinishing;
            onStopRecord(false, false);
            return;
        }
        markUnfinished(strNext, m_lstFinishing + QStringList{strFinishing});
        const EngineString<kScMediaPathLen> path(strNext);
        if (m_pVideoRecorder)
            nResult = m_pVideoRecorder->NextSegment(m_pSegmentCallback->engineInterface(), path.data());
        else if (m_pAudioRecorder)
            nResult = m_pAudioRecorder->NextSegment(m_pSegmentCallback->engineInterface(), path.data());
        if (nResult == 0 || !NewFile::isTaken(strNext))
            break;
    }
    Log("EncNextSegment", 1, "result code %x", unsigned(nResult));
    if (nResult != 0) {
        // The recording ends with the segment it has.
        m_strCurPath = strFinishing;
        Log("EncNextSegment", 1, "error call onStopClicked");
        RecordHost::instance()->sendEvent(0, "failed_Seg_recorder", QString());
        onStopRecord(false, false);
        return;
    }
    m_lstFinishing << strFinishing;
    m_nEarlierSeconds += m_nSecond;
    m_nSecond = 0;
    startTimer500();
    emit sigStarted();
}

QString RecordControl::resolutionText() const
{
    if (m_setup.source == CaptureSource_Camera || m_setup.source == CaptureSource_Phone)
        return QString("%1*%2").arg(m_setup.width).arg(m_setup.height);
    const ScRect &rect = m_setup.source == CaptureSource_Window ? m_setup.windowRect : m_setup.area;
    return QString("%1*%2").arg(rect.width()).arg(rect.height());
}

void RecordControl::writeFinishedRecord(const QString &strPath, qint64 nDurationUs, qint64 nBytes)
{
    if (nDurationUs < 2000000)
        return;
    HistoryFileUtils::HistoryFileInfo record = HistoryFileUtils::find(strPath);
    if (record.filePath.isEmpty())
        record = HistoryFileUtils::add(strPath, m_bVideo ? 1 : 2, QString(), QString(), QString(), QString());
    record.duration = QString::number(nDurationUs);
    record.resolution = m_bVideo ? resolutionText() : QString();
    record.size = RecordRules::historySizeText(nBytes);
    record.origin = m_bVideo ? QString::number(m_setup.quality) : QString("2");
    HistoryFileUtils::update(strPath, record);
    if (strPath == m_strCurPath)
        m_historyInfo = record;
}

// The files the program was writing when it ended (killed, or quit while
// recording; a segment switch leaves two: the one finishing and the next)
// get the length and size their files were left with, probed: a listed one
// is corrected, one not listed yet is listed when it holds a playable
// picture (or sound). A file with none stays marked, for the next start to
// remove (removeUnfinishedRecording()).
void RecordControl::completeUnfinishedRecord()
{
    QList<Unfinished> lstLeft;
    for (const Unfinished &item : readUnfinished()) {
        if (!completeUnfinishedFile(item.strPath, item.nKind))
            lstLeft << item;
    }
    writeUnfinished(lstLeft);
}

// True when the file is dealt with (listed with its length, or gone).
bool RecordControl::completeUnfinishedFile(const QString &strPath, int nKind)
{
    const QFileInfo file(strPath);
    if (!file.exists())
        return true;
    const bool bListed = HistoryFileUtils::contains(strPath);
    const qint64 nSeconds = mediaDurationSeconds(strPath, 0);
    if (!bListed && nSeconds <= 0)
        return false;
    HistoryFileUtils::HistoryFileInfo record
        = bListed ? HistoryFileUtils::find(strPath)
                  : HistoryFileUtils::add(strPath, nKind, QString(), QString(), QString(), nKind == 1 ? QString() : "2");
    if (nSeconds > 0)
        record.duration = QString::number(nSeconds * 1000000);
    record.size = RecordRules::historySizeText(file.size());
    HistoryFileUtils::update(strPath, record);
    Log("RecordControl", 1, "unfinished recording %s: %lld s, %s%s", qUtf8Printable(strPath),
        static_cast<long long>(nSeconds), qUtf8Printable(record.size), bListed ? "" : ", listed now");
    return true;
}

// The engine names a finished segment in 260 characters: a longer path
// arrives cut. It is the segment this controller switched away from, whose
// whole path it knows; a cut name it cannot match is never listed.
QString RecordControl::finishedSegmentPath(const QString &strReported)
{
    const bool bCut = !fitsEngineString(strReported, kScFilePathLen - 1);
    for (int i = 0; i < m_lstFinishing.size(); ++i) {
        if (m_lstFinishing[i] == strReported || (bCut && m_lstFinishing[i].startsWith(strReported)))
            return m_lstFinishing.takeAt(i);
    }
    return bCut ? QString() : strReported;
}

void RecordControl::onPreSegmentCompleted(const QString &strReported, int nError, qint64 nSize, qint64 nDuration)
{
    const QString strFile = finishedSegmentPath(strReported);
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
    if (strFile.isEmpty()) {
        Log("RecordControl", 1, "segment %s completed, its whole path unknown; not listed",
            qUtf8Printable(strReported));
        return;
    }
    Log("RecordControl", 1, "Segment Completed:%s", qUtf8Printable(strFile));
    const qint64 nSeconds = mediaDurationSeconds(strFile, nDuration / 1000000);
    Log("onStopRecord", 1, "CurFilePath:%s,  duration:%ld ", qUtf8Printable(strFile), long(nSeconds));
    const qint64 nBytes = QFileInfo(strFile).exists() ? QFileInfo(strFile).size() : nSize;
    writeFinishedRecord(strFile, nSeconds * 1000000, nBytes);
    markUnfinished(m_strCurPath, m_lstFinishing);
}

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

void RecordControl::reportRecordingFailure(const QString &strLabel)
{
    RecordHost *pHost = RecordHost::instance();
    pHost->sendEvent(0, "failed_recording", strLabel);
    if (!YkSettings::instance()->applicationParam("failed_recording", false).toBool())
        pHost->writeFailureReport(strLabel);
    YkSettings::instance()->setApplicationParam("failed_recording", true);
}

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
    const QMetaObject::Connection quitConnection
        = connect(m_pRecorderCallback, &RecoderCallback::sgQuitRecorder, this, finish, Qt::QueuedConnection);
    const QMetaObject::Connection coreConnection
        = connect(DeviceManager::instance(), &DeviceManager::sgCoreTerminated, this, finish, Qt::QueuedConnection);
    m_pVideoRecorder->Stop();
    if (!DeviceManager::instance()->isCoreTerminated() && !bQuit) {
        ProgressDialog dialog(m_pMsgParent, 0);
        dialog.setWindowFlag(Qt::WindowCloseButtonHint, false);
        dialog.setText(tr("Processing, please wait..."));
        pDialog = &dialog;
        dialog.exec();
    }
    disconnect(quitConnection);
    disconnect(coreConnection);
}

// A sound recorder has no Stop: its Release finishes the file, which takes as
// long as the mixer's last round and the file's end. It runs on a thread of
// its own while this thread's events go on (looking every few milliseconds
// whether it is done); the wait box shows only when the end takes long enough
// to be seen.
void RecordControl::releaseAudioRecorder()
{
    constexpr int kLookEveryMs = 5;
    constexpr int kBoxAfterMs = 400;
    CAudioRecorder *pRecorder = m_pAudioRecorder.take();
    std::atomic<bool> bDone{false};
    std::thread releasing([pRecorder, &bDone] {
        pRecorder->Release();
        bDone = true;
    });
    QEventLoop loop;
    std::unique_ptr<ProgressDialog> pDialog;
    QElapsedTimer waited;
    waited.start();
    QTimer look;
    connect(&look, &QTimer::timeout, &loop, [&] {
        if (bDone) {
            look.stop();
            loop.quit();
        } else if (!pDialog && waited.elapsed() >= kBoxAfterMs) {
            // Shown, not run: this loop goes on looking.
            pDialog = std::make_unique<ProgressDialog>(m_pMsgParent, 0);
            pDialog->setWindowFlag(Qt::WindowCloseButtonHint, false);
            pDialog->setText(tr("Processing, please wait..."));
            pDialog->open();
        }
    });
    look.start(kLookEveryMs);
    // The window keeps painting; clicks wait until the file is finished (as
    // behind the wait box), so nothing starts on a half-ended recording.
    if (!bDone)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    releasing.join();
    pDialog.reset();
}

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
        releaseAudioRecorder();
    }
    m_nSize = info.bytes;
    Log("onStopRecord", 1, "GetInfo m_nSize:%lld,  duration:%d ", static_cast<long long>(info.bytes), info.seconds);
}

void RecordControl::onStopRecord(bool bQuiet, bool bSuccess)
{
    if (m_bTestActive && !m_bStarted) {
        stopTestSeries(bQuiet);
        return;
    }
    if (!m_bStarted)
        return;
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
    stopRecorders();

    const qint64 nDurationUs = mediaDurationSeconds(m_strCurPath, m_nSecond) * 1000000;
    m_nSecond = 0;
    m_nEarlierSeconds = 0;
    const QFileInfo file(m_strCurPath);
    const qint64 nBytes = file.exists() ? file.size() : m_nSize;
    Log("onStopRecord", 1, "CurFilePath:%s,  duration:%lld ", qUtf8Printable(m_strCurPath),
        static_cast<long long>(nDurationUs));
    writeFinishedRecord(m_strCurPath, nDurationUs, nBytes);
    markUnfinished(QString());
    if (bSuccess) {
        QList<int> lstTools = ToolUsage::used().values();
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

// After a recording, a chosen device that went away meanwhile gives way to
// the default one for the next recording; the choice itself is kept.
void RecordControl::fallBackToDefaultDevices()
{
    DeviceManager *pDevices = DeviceManager::instance();
    if (!pDevices->followDeviceChoice(false)) {
        const QString strName = scIsVirtualAudioDeviceInstalled() ? QString("Quellar Virtual Audio Device")
                                                                  : tr("Default Device");
        emit pDevices->audioSelectDeviceChanged(false, strName);
        emit pDevices->audioRenderDefultDeviceChanged();
    }
    if (!pDevices->followDeviceChoice(true)) {
        emit pDevices->audioSelectDeviceChanged(true, tr("Default Device"));
        emit pDevices->audioCaptureSelectDeviceChanged();
    }
}

// ---- A recording ended in its first seconds ---------------------------------

// The files being written: their paths are kept in the settings until the
// recording stops in order; a segment that is finishing stays until the
// engine reports it done. The history takes a recording only after its
// first two seconds, so a recording ended before then (the program killed
// or crashed) leaves a file that nothing lists: the next start lists it
// when it holds a playable picture, and removes it when it holds none.
void RecordControl::markUnfinished(const QString &strPath, const QStringList &lstFinishing)
{
    if (m_bTestActive)
        return;
    if (strPath.isEmpty()) {
        writeUnfinished({});
        return;
    }
    // On disk before the engine creates the file: killed at once, the next
    // start still knows the file is ours. The store writes in the
    // background, so wait for it here (bounded: a stuck disk delays the
    // start of the recording, never stops it).
    const int nKind = m_bVideo ? 1 : 2;
    QList<Unfinished> lst;
    for (const QString &strFinishing : lstFinishing)
        lst.append({nKind, strFinishing});
    lst.append({nKind, strPath});
    writeUnfinished(lst);
    if (!YkSettings::instance()->flush(1000))
        Log("RecordControl", 1, "the path of the recording did not reach the settings file in time");
}

// At start-up, before anything records: such a file the history does not
// list is removed, when it is still there as this user's ordinary file; a
// listed one gets its real length and size.
void RecordControl::removeUnfinishedRecording()
{
    completeUnfinishedRecord();
    const QList<Unfinished> lstLeft = readUnfinished();
    writeUnfinished({});
    for (const Unfinished &item : lstLeft)
        removeOwnUnlisted(item.strPath);
}

bool RecordControl::removeIfEmpty(const QString &strPath)
{
    if (strPath.isEmpty() || !QFileInfo::exists(strPath) || mediaDurationSeconds(strPath, 1) > 0)
        return false;
    return removeOwnUnlisted(strPath);
}
