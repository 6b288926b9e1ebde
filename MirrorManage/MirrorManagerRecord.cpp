// What the connection needs of the phone's recording and resolutions: a
// recording that goes on in a new file when the picture changes size, and
// the mirror resolution presets.

#include "MirrorManage/MirrorManager.h"
#include "MirrorManage/MirrorRules.h"
#include "Framework/YkSettings.h"
#include "MirrorManage/DlgMirrorStreamToolbar.h"
#include "MirrorManage/MirrorHost.h"
#include "Utility/Log.h"
#include "devices/DeviceManager.h"
#include "engine/EngineApi.h"
#include "recording/ui/CheckFreeMemory.h"
#include "recording/ui/RecordControl.h"
#include "history/HistoryFileUtils.h"
#include "history/ui/EndRecord.h"
#include "recording/core/RecordHost.h"
#include "settings/ParameterInfo.h"
#include "uikit/SignalsTransfer.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTimer>

namespace {

// The engine takes a snapshot path in a buffer of this many characters,
// the last one its end.
constexpr int kSnapshotPathChars = 256;

} // namespace

// Picks the recorder by m_nRecordContent: 0 and 1 record video, anything above records sound only.
// Either way the recording starts only after its init call has succeeded.
void MirrorManager::startRecord()
{
    if (!m_pReceiver)
        return;
    if (!ParameterInfo::instance()->isTaskRecording())
        checkFreeMemory(m_pToolbar);
    RecordControl *pControl = RecordControl::instance();
    const int nContent = m_nRecordContent;
    AudioOption audio = ParameterInfo::instance()->getAudioOption();
    // The wish for a microphone counts only if a capture device is present right now; with a
    // device count of 0 the recording goes on without one.
    audio.microphone = m_bPcMicrophone && scGetAudioCaptureDeviceCount() != 0;
    bool bPrepared = false;
    if (nContent <= 1) {
        VideoOption video = ParameterInfo::instance()->getVideoOption();
        video.source = CaptureSource_Phone;
        video.width = m_nOutputWidth;
        video.height = m_nOutputHeight;
        // Content 0 takes the computer's sound when there is a speaker device, content 1 is video
        // without it. For example, content 1 with a speaker present still gives systemSound false.
        audio.systemSound = nContent == 0 && DeviceManager::instance()->hasSpeakerDevice();
        audio.phoneSound = m_nAudioSource == 0 ? 2 : 0;
        bPrepared = pControl->initVideoRecord(m_pToolbar, QStringLiteral("Phone"), video, audio);
        if (bPrepared)
            pControl->onStartRecord(true);
    } else {
        // Here content 2 asks for the computer's sound without looking for a speaker device, and a
        // higher value leaves it off.
        audio.systemSound = nContent == 2;
        audio.phoneSound = m_nAudioSource == 0 ? 2 : 0;
        bPrepared = pControl->initAudioRecord(QStringLiteral("Phone"), audio);
        if (bPrepared)
            pControl->onStartRecord(false);
    }
    // After a failed init nothing is running, so the toolbar must leave the recording state it may
    // already show.
    if (!bPrepared && m_pToolbar)
        m_pToolbar->resetToIdle();
}

// Runs stopped() before it returns, so the caller may be held here until the user closes the
// history window. reStartRecord() therefore stops the recorder directly instead of calling this.
void MirrorManager::stopRecord()
{
    Log("MirrorManager", 1, "stopRecord");
    RecordControl::instance()->onStopRecord(true, true);
    stopped();
}

void MirrorManager::pauseRecord()
{
    RecordControl::instance()->pauseRecord();
}

void MirrorManager::resumeRecord()
{
    RecordControl::instance()->resumeRecord();
}

// Decides what follows a recording. A completed task closes the mirror and hands over; automatic
// saving or a released connection ends here; otherwise the history window runs in place of the
// toolbar, and toolbar and picture come back afterwards.
void MirrorManager::stopped()
{
    Log("MirrorManager", 1, "record stopped");
    ParameterInfo *pParam = ParameterInfo::instance();
    const int nTask = pParam->getCompletedTask();
    if (nTask != 0) {
        Log("MirrorManager", 1, "doCompletedTask");
        // The mirror is closed before the signal goes out, so handlers called directly find it
        // already closed.
        closeMirror();
        emit SignalsTransfer::instance()->doCompletedTask(nTask);
        return;
    }
    if (pParam->isAutoSave() || m_bReleased)
        return;
    if (m_pToolbar) {
        m_pToolbar->hide();
        if (m_pReceiver)
            m_pReceiver->Enable(false);
        // Remembers whether the mute was set here. Sound that was already off is left alone and is
        // not switched on after the history window closes.
        const bool bMuted = isPhoneSoundAudible();
        if (bMuted)
            setMirrorAudioMute(true);
        EndRecord *pHistory = historyWindow();
        // Set before the window runs, because the hotkey handlers test this pointer: while it is
        // set they start no recording, do not pause and leave the panel as it is.
        m_pHistoryDlg = pHistory;
        connect(pHistory, &QDialog::finished, this, &MirrorManager::onHistoryDone, Qt::QueuedConnection);
        pHistory->initHistory();
        pHistory->setRecordAgainVisible(true);
        pHistory->execUntilClosed();
        // The connection may have ended while the history window ran.
        if (pHistory == m_pHistoryDlg)
            pHistory->deleteLater();
        m_pHistoryDlg = nullptr;
        if (bMuted && !m_bReleased)
            setMirrorAudioMute(false);
    }
    // Events were handled while the history window ran, so the connection and the toolbar are
    // tested again before either is used.
    if (m_bReleased || !m_pToolbar)
        return;
    if (m_pToolbar->isMinimized())
        m_pToolbar->setWindowState(m_pToolbar->windowState() & ~Qt::WindowMinimized);
    m_pToolbar->show();
    if (m_pReceiver && m_pToolbar->isRenderReady())
        m_pReceiver->Enable(true);
    MirrorHost::instance()->traySetMirrorState(true);
    // A size change put off earlier is applied now. The flag is cleared first so that it happens
    // once, and the timer lets this function finish before the change begins.
    if (m_bResolutionChangePending) {
        m_bResolutionChangePending = false;
        QTimer::singleShot(1, this, &MirrorManager::OnApplyChangedResolution);
    }
    updateRenderRect();
}

// Names the file by the current second, lets the engine write it, then adds it to the history,
// copies it to the clipboard and announces it.
void MirrorManager::takeSnapshot()
{
    if (!m_bMirrorShown || !m_pReceiver)
        return;
    const QString strFolder = RecordHost::instance()->screenshotsFolder();
    QDir().mkpath(strFolder);
    QString strExtension;
    const int nFormat = ParameterInfo::instance()->getImageFormat(strExtension);
    const QString strStamp = QDateTime::currentDateTime().toString(QStringLiteral("yyMMddhhmmss"));
    // Counts dropped requests too, as snapshotPath() relies on it. Three requests in one second
    // get 0, 1 and 2: the first is saved under the plain name, the second is dropped, the third is
    // saved with "(1)".
    m_nSnapshotCounter = strStamp == m_strLastSnapshotTime ? m_nSnapshotCounter + 1 : 0;
    m_strLastSnapshotTime = strStamp;
    const QString strPath = MirrorRules::snapshotPath(strFolder, strStamp, m_nSnapshotCounter, strExtension);
    if (strPath.isEmpty())
        return;
    // A path the engine's buffer cannot hold whole is refused, never cut.
    int nResult = -1;
    // Strictly less keeps one place for the end mark: 255 characters fit, 256 do not. The array
    // starts zeroed, so the copied text is already terminated.
    if (strPath.size() < kSnapshotPathChars) {
        std::array<char16_t, kSnapshotPathChars> path{};
        std::copy(strPath.utf16(), strPath.utf16() + strPath.size(), path.begin());
        nResult = m_pReceiver->Snapshot(nFormat, path.data());
    } else {
        Log("MirrorManager", 1, "snapshot path of %d characters refused", int(strPath.size()));
    }
    // A refused path leaves nResult at -1 and so shows the same message as a failure in the
    // engine.
    if (nResult != 0) {
        showErrorBox(tr("Failed to screenshot (error code: 5002).<br / >"));
        return;
    }
    // The file is read back for its real pixel size and for the clipboard, so it has to be
    // complete when Snapshot returns 0. If it cannot be read, no history entry is made and no
    // signal is sent.
    const QImage image(strPath);
    if (image.isNull())
        return;
    HistoryFileUtils::add(strPath, 0, QStringLiteral("%1*%2").arg(image.width()).arg(image.height()), QString(),
        MirrorRules::snapshotSizeText(QFileInfo(strPath).size()), QString());
    QApplication::clipboard()->setImage(image);
    Log("MirrorManager", 1, "snapMirrorCompleted %s", qPrintable(strPath));
    emit snapMirrorCompleted(strPath);
}

// Fixes the size that startRecord() hands to the next video recording; a running one is not
// touched. Without a receiver the picture size is invalid and the preset's own box is used.
void MirrorManager::setOutputResolution(int nPreset)
{
    const QSize picture = m_pReceiver ? QSize(m_nVideoWidth, m_nVideoHeight) : QSize();
    const QSize size
        = MirrorRules::outputSize(nPreset, getResolutionIndex(), m_nDeviceWidth, m_nDeviceHeight, picture);
    m_nOutputWidth = size.width();
    m_nOutputHeight = size.height();
}

// One key both starts and stops. A press too soon after the start is ignored rather than ending
// the recording, and no new one starts while the history window is open.
void MirrorManager::onHotKeyStop()
{
    if (!m_bMirrorShown || !m_pToolbar)
        return;
    RecordControl *pControl = RecordControl::instance();
    if (pControl->isStarted()) {
        if (pControl->hasRecordedTwoSeconds())
            m_pToolbar->onStop();
    } else if (!m_pHistoryDlg) {
        m_pToolbar->onStart();
    }
}

void MirrorManager::onHotKeyPause()
{
    RecordControl *pControl = RecordControl::instance();
    if (m_pHistoryDlg || !m_bMirrorShown || !pControl->isStarted() || !m_pToolbar)
        return;
    // A recording that is started but not currently recording counts as paused, so the same key
    // resumes it.
    if (pControl->isRecording())
        m_pToolbar->onPause();
    else
        m_pToolbar->onResume();
}

void MirrorManager::onHotKeyPanel()
{
    if (m_pHistoryDlg || !m_bMirrorShown || m_bWaitingFirstPicture || !m_pToolbar)
        return;
    if (m_pToolbar->isHidden())
        m_pToolbar->showFromTray();
    else
        m_pToolbar->hideToTray();
}

// Goes on in a new file without passing through stopped(), so no history window opens and no
// completed task is run. The new file takes the output size as it stands, which must be updated
// beforehand.
void MirrorManager::reStartRecord()
{
    Log("MirrorManager", 1, "reStartRecord");
    RecordControl *pControl = RecordControl::instance();
    // Read before the stop, while the path still belongs to the file being closed.
    const QString strPath = pControl->getCurrentPath();
    pControl->onStopRecord(true, true);
    // The phone often settles its size just as a recording starts: a file
    // closed before its first picture holds none and would lie beside the
    // real one. It goes, and the recording goes on in one file.
    RecordControl::removeIfEmpty(strPath);
    startRecord();
}

// Stores the preset separately for each kind of phone. For an iPhone that is all; for Android the
// matching size is also worked out and sent to the running stream.
void MirrorManager::setResolution(int nPreset)
{
    Log("MirrorManager", 1, "setResolution %d", nPreset);
    if (!m_bIsAndroid) {
        m_nIosPreset = nPreset;
        YkSettings::instance()->setApplicationParam(QStringLiteral("MirrorShowRes"), nPreset);
        return;
    }
    m_nAndroidPreset = nPreset;
    YkSettings::instance()->setApplicationParam(QStringLiteral("AndroidMirrorShowRes"), nPreset);
    // Zeroed because getPhoneResolution() reads these as input and leaves them as they are for a
    // preset outside the table.
    int nWidth = 0;
    int nHeight = 0;
    getPhoneResolution(nPreset, &nWidth, &nHeight);
    // A phone streamed through adb (its own screenrecord, also over Wi-Fi)
    // takes the size from the adb link, an agent over Wi-Fi from its own.
    if (m_nRecordType == RecordTypeAndroidWifi && m_nPictureOnlySdk < 0)
        emit sgResolutionChanged(nWidth, nHeight);
    else
        emit sgUSBResolutionChanged(nWidth, nHeight);
    Log("MirrorManager", 1, "sgResolutionChanged %d*%d", nWidth, nHeight);
}

// Turns a preset into a stream size with the phone's proportions. Until a picture has arrived and
// the device size is known, the preset's plain size is returned.
void MirrorManager::getPhoneResolution(int nPreset, int *pWidth, int *pHeight)
{
    int nWidth = *pWidth;
    int nHeight = *pHeight;
    MirrorRules::presetSize(nPreset, m_nDeviceWidth, m_nDeviceHeight, nWidth, nHeight);
    if (m_pReceiver && m_nVideoWidth != 0 && m_nVideoHeight != 0 && m_nDeviceWidth > 0 && m_nDeviceHeight > 0) {
        // The orientation is taken from the picture; the stored device size supplies only the long
        // and the short side, since it may still describe the other orientation.
        const int nLong = std::max(m_nDeviceWidth, m_nDeviceHeight);
        const int nShort = std::min(m_nDeviceWidth, m_nDeviceHeight);
        int nDevW = m_nDeviceHeight;
        int nDevH = m_nDeviceWidth;
        if (m_nVideoWidth > m_nVideoHeight) {
            nDevW = nLong;
            nDevH = nShort;
        } else if (m_nVideoHeight > m_nVideoWidth) {
            nDevW = nShort;
            nDevH = nLong;
        }
        if (nPreset == 0) {
            nWidth = nDevW;
            nHeight = nDevH;
        } else if (nHeight > 0) {
            const double fDevice = double(nDevW) / nDevH;
            const double fPreset = double(nWidth) / nHeight;
            // A device wider than the preset keeps the full width: 2400x1080 at preset 3
            // (1920x1080) has ratio 2.22 against 1.78, giving 1920x864.
            if (fDevice > fPreset) {
                nHeight = int(nWidth / fDevice);
                nHeight += nHeight % 2;
            } else if (fDevice < fPreset) {
                // A narrower device keeps the full height. For 1170x2532 at preset 3 this gives
                // int(1080 * 0.462) = 499, raised to 500 because the computed side must be even.
                nWidth = int(nHeight * fDevice);
                nWidth += nWidth % 2;
            }
        }
    }
    *pWidth = nWidth;
    *pHeight = nHeight;
}
