// The smaller duties while a recording runs: sound-device and locked-window
// hints, snapshots, the drawing, zoom, focus and whiteboard commands and the
// audio level reports.
#include "recording/ui/RecordControl.h"

#include "Utility/Log.h"
#include "devices/DeviceManager.h"
#include "engine/EngineApi.h"
#include "engine/EngineString.h"
#include "os/NewFile.h"
#include "os/WindowSystem.h"
#include "recording/core/RecordHost.h"
#include "recording/core/RecordRules.h"
#include "settings/ParameterInfo.h"
#include "uikit/TopMostHintDlg.h"

#include <QDateTime>
#include <QDir>
#include <QPointer>
#include <QFileInfo>
#include <QImage>
#include <QTimer>

namespace {
constexpr int kSoundHintMs = 8000;

// The widget is sized to its content before its rectangle is taken; otherwise it would be centred
// by an outdated size. On a display rectangle of 1920 by 1080 at the origin, a hint of 400 by 100
// goes to (760, 490).
void centreOnDisplay(QWidget *pWidget)
{
    QRect rcDisplay;
    DeviceManager::instance()->getCurDisplayRect(rcDisplay);
    pWidget->adjustSize();
    QRect rcHint(QPoint(0, 0), pWidget->size());
    rcHint.moveCenter(rcDisplay.center());
    pWidget->move(rcHint.topLeft());
}
} // namespace

QString RecordControl::getSoundUnstableTip() const
{
    return tr("The sound device is unstable or switched, which may cause recording failure or intermittent "
              "silence. Please check and ensure the state of the sound device.");
}

// ---- Sound-device events ------------------------------------------------------

void RecordControl::onAudioDisconnected(bool bMic)
{
    Log("RecordControl", 1, "onAudioDisconnected %d", bMic ? 1 : 0);
    // A level of zero is sent, so that a meter does not stay at the last level heard before the
    // loss.
    emit sigAudioMeter(bMic, 0.0f);
    showSoundHint();
    RecordHost::instance()->sendEvent(1, bMic ? "audio_mic_disconnected" : "audio_disconnected", QString());
}

// Takes the same path as a disconnection. If the hint is already up from one, only the meter level
// and the event go out again.
void RecordControl::onAudioReinitialize(bool bMic)
{
    Log("RecordControl", 1, "onAudioReinitialize %d", bMic ? 1 : 0);
    emit sigAudioMeter(bMic, 0.0f);
    showSoundHint();
    RecordHost::instance()->sendEvent(1, bMic ? "audio_mic_reinitialize" : "audio_reinitialize", QString());
}

// The microphone and the other sound device share one hint, so there is nothing to choose here:
// the flag only selects the event name.
void RecordControl::onAudioReconnected(bool bMic)
{
    Log("RecordControl", 1, "onAudioReconnected %d", bMic ? 1 : 0);
    closeSoundHint();
    RecordHost::instance()->sendEvent(1, bMic ? "audio_mic_reconnected" : "audio_reconnected", QString());
}

void RecordControl::onAudioReinitializeOk(bool bMic)
{
    Log("RecordControl", 1, "onAudioReinitializeOk %d", bMic ? 1 : 0);
    closeSoundHint();
    RecordHost::instance()->sendEvent(1, bMic ? "audio_mic_reinitializeok" : "audio_reinitializeok", QString());
}

// At most one sound hint exists at a time. A further event while it is up neither opens another
// nor prolongs its eight seconds.
void RecordControl::showSoundHint()
{
    if (m_pSoundHint)
        return;
    m_pSoundHint = new TopMostHintDlg(getSoundUnstableTip());
    m_pSoundHint->setObjectName("SoundHint");
    centreOnDisplay(m_pSoundHint);
    m_pSoundHint->show();
    // The timer may outlive the hint it was started for. If a hint opens at 0 s, is closed at 3 s
    // and a new one opens at 5 s, the old timer fires at 8 s, finds that its hint is not the
    // current one and leaves the new one up until 13 s.
    QPointer<TopMostHintDlg> pHint = m_pSoundHint;
    QTimer::singleShot(kSoundHintMs, this, [this, pHint] {
        if (pHint && pHint == m_pSoundHint)
            closeSoundHint();
    });
}

// deleteLater() leaves the widget alive until control is back in the event loop, so this can be
// called from the hint's own handlers. The pointer is cleared at once, which lets showSoundHint()
// open a new hint straight away.
void RecordControl::closeSoundHint()
{
    if (!m_pSoundHint)
        return;
    m_pSoundHint->hide();
    m_pSoundHint->deleteLater();
    m_pSoundHint = nullptr;
}

// ---- Locked window ------------------------------------------------------------

void RecordControl::onWindowMinimized()
{
    // Repeated reports for a window that stays minimized stop here, so the tray is told only once
    // per hint.
    if (m_pWindowHint)
        return;
    m_pWindowHint = new TopMostHintDlg(QString());
    m_pWindowHint->setObjectName("WindowHint");
    connect(m_pWindowHint, &TopMostHintDlg::sgLinkActivated, this, &RecordControl::restoreLockedWindow);
    // The text has to be set before centring, since centreOnDisplay() sizes the hint by its
    // content.
    m_pWindowHint->setWindowLostText();
    centreOnDisplay(m_pWindowHint);
    m_pWindowHint->show();
    RecordHost::instance()->trayFloatPanel(false);
}

// The tray is told even when no hint was open; closeWindowHint() does nothing in that case.
void RecordControl::onWindowRestore()
{
    closeWindowHint();
    RecordHost::instance()->trayFloatPanel(true);
}

void RecordControl::closeWindowHint()
{
    if (!m_pWindowHint)
        return;
    m_pWindowHint->hide();
    m_pWindowHint->deleteLater();
    m_pWindowHint = nullptr;
}

// Reached from the link in the hint. It only asks the host to restore the window and leaves the
// hint up; onWindowRestore() is what closes it. Without a window, or when the window is no longer
// minimized, the click has no effect.
void RecordControl::restoreLockedWindow()
{
    const ScWindow hWindow = ParameterInfo::instance()->getVideoOption().window;
    if (!hWindow || !WindowSystem::instance()->isMinimized(WId(hWindow)))
        return;
    RecordHost::instance()->restoreWindow(hWindow);
}

// ---- Snapshot -------------------------------------------------------------------

void RecordControl::onSnapshot()
{
    // takeSnapshot() uses the video recorder without checking it, so this test has to come first.
    // During an audio recording the command is ignored.
    if (!m_pVideoRecorder)
        return;
    QString strExtension;
    const int nFormat = ParameterInfo::instance()->getImageFormat(strExtension);
    const QString strPrefix = m_setup.source == CaptureSource_Camera ? "Camera_Picture_" : "Snapshot_";
    // The stamp counts whole seconds: a picture taken at 14:07:09 ends in 140709. Two pictures
    // within one second share it, and the search for a free name in takeSnapshot() keeps them
    // apart.
    const QString strStamp = QDateTime::currentDateTime().toString("yyMMddhhmmss");
    const QString strPath = takeSnapshot(nFormat, strPrefix, strStamp, strExtension);
    if (strPath.isEmpty())
        return;
    // The resolution is read back from the written file. An image that cannot be loaded is null
    // and would be listed as "0*0".
    const QImage image(strPath);
    const QString strResolution = QString("%1*%2").arg(image.width()).arg(image.height());
    // Kind 0 is a picture in the history, next to 1 for video and 2 for audio in finishTestRun().
    // Duration and quality stay empty, as a picture has neither here.
    HistoryFileUtils::add(strPath, 0, strResolution, QString(), RecordRules::historySizeText(QFileInfo(strPath).size()),
        QString());
    RecordHost::instance()->copyImageToClipboard(strPath);
    Log("onSnapshot", 1, "sigSnapCompleted");
    emit sigSnapCompleted(strPath);
}

// The engine writes only new files. A name that is taken (also by a link
// planted in a shared folder) is passed over, and one taken between the
// choice and the engine's writing gives way to the next free name. A path
// too long for the engine's buffer is refused: cut, it would name another
// file. The path written, or empty when none was.
QString RecordControl::takeSnapshot(
    int nFormat, const QString &strPrefix, const QString &strStamp, const QString &strExtension)
{
    // Read once, so that every attempt and the message at the end speak of the same folder.
    const QString strFolder = RecordHost::instance()->screenshotsFolder();
    constexpr int kAttempts = 3;
    // Each pass looks for a free name anew with the same stamp, so a name lost in the previous
    // pass is now seen as taken.
    for (int nAttempt = 0; nAttempt < kAttempts; ++nAttempt) {
        const QString strPath = QDir::toNativeSeparators(
            RecordRules::snapshotPath(strFolder, strPrefix, strStamp, strExtension, &NewFile::isTaken));
        // The buffer length includes the terminating null, so the longest path that fits has
        // kScFilePathLen - 1 characters.
        if (!fitsEngineString(strPath, kScFilePathLen)) {
            Log("onSnapshot", 1, "snapshot path of %d characters refused (at most %d)", int(strPath.size()),
                int(kScFilePathLen - 1));
            showMessage(tr("The snapshot was not saved: its path would be longer than %1 characters. Please "
                           "choose a screenshots folder with a shorter path.")
                            .arg(kScFilePathLen - 1),
                false);
            return QString();
        }
        const EngineString<kScFilePathLen> path(strPath);
        // Zero means success. The path is returned exactly as it was handed to the engine.
        if (m_pVideoRecorder->Snapshot(nFormat, path.data()) == 0)
            return strPath;
        // If the name is still free after the failure, no other file was in the way and another
        // name would not help, so the loop ends. If it is taken now, the next pass tries another.
        if (!NewFile::isTaken(strPath))
            break;
    }
    // A folder that cannot be written (read-only, gone, a file in its
    // place) loses the picture: the user hears of it, not only the log.
    Log("onSnapshot", 1, "the snapshot could not be written");
    // Reached after such a break and also when all three attempts lost their names.
    showMessage(tr("The snapshot was not saved: the screenshots folder \"%1\" cannot be written. Please choose "
                   "another screenshots folder.")
                    .arg(QDir::toNativeSeparators(strFolder)),
        false);
    return QString();
}

// ---- Commands to the video recorder ------------------------------------------------

void RecordControl::setZoomScale(int nScale)
{
    // Without a video recorder, this and the following zoom, focus and whiteboard commands are
    // dropped; they are not kept for a recorder created later.
    if (m_pVideoRecorder)
        m_pVideoRecorder->SetZoom(nScale);
}

void RecordControl::toggleZoom()
{
    // Each call sends a reset; no zoom state is kept here to switch between.
    if (m_pVideoRecorder)
        m_pVideoRecorder->ResetZoom();
}

void RecordControl::setZoomFollowMode(int nMode)
{
    if (m_pVideoRecorder)
        m_pVideoRecorder->SetFollowMode(nMode);
}

void RecordControl::onOpenFocus(bool bOpen)
{
    if (m_pVideoRecorder)
        m_pVideoRecorder->EnableFocus(bOpen);
}

void RecordControl::onFocusValueChanged(int nValue)
{
    if (m_pVideoRecorder)
        m_pVideoRecorder->SetFocusParams(nValue);
}

void RecordControl::onWhiteboardChange(int nOn)
{
    if (m_pVideoRecorder)
        m_pVideoRecorder->SetWhiteboard(nOn);
}

// Returns null when there is no video recorder, as in an audio recording, so callers must check
// the result.
CCanvas *RecordControl::getCanvas() const
{
    return m_pVideoRecorder ? m_pVideoRecorder->GetCanvas() : nullptr;
}

// Only one recorder gets the command, and the video recorder goes first if both exist.
// stopAudioMeter() keeps the same order, so that it reaches the recorder that was started.
void RecordControl::startAudioMeter()
{
    if (m_pVideoRecorder)
        m_pVideoRecorder->StartAudioMeter();
    else if (m_pAudioRecorder)
        m_pAudioRecorder->StartAudioMeter();
}

void RecordControl::stopAudioMeter()
{
    if (m_pVideoRecorder)
        m_pVideoRecorder->StopAudioMeter();
    else if (m_pAudioRecorder)
        m_pAudioRecorder->StopAudioMeter();
}

void RecordControl::addUsedTool(int nShape)
{
    ToolUsage::add(nShape);
}
