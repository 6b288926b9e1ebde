// The home window's sound sources: the system-sound and microphone switches
// with their stored devices, the device notices, the LED meters and the level
// bars.

#include "mainwindow/MainWindow.h"

#include "Guide/showGuidDlgHelper.h"
#include "Utility/Log.h"
#include "devices/CustomLEDFrame.h"
#include "devices/DeviceManager.h"
#include "devices/VolumeControl.h"
#include "engine/EngineApi.h"
#include "engine/EngineString.h"
#include "mainwindow/MenuAudio.h"
#include "recording/core/RecordHost.h"
#include "settings/ParameterInfo.h"
#include "uikit/GwSwitchButton.h"
#include "ui_MainWindow.h"

#include <QSignalBlocker>
#include <QTimer>

namespace {

// The wait before a microphone switch that met an already open prompt is tried once more.
const int kMicRetryMs = 2500;
// The level bars are read this often while they move, and at the slower
// pace while they stand still (silence, a steady tone) or cannot be seen.
const int kMeterMs = 100;
const int kStillMeterMs = 300;
const int kGuideRaiseMs = 10;

// A switch changed by the program, not by its user: no clicked signal.
void syncSwitch(GwSwitchButton *pSwitch, bool bOn)
{
    // The blocker silences every signal of the button until this function returns, then puts back
    // the blocking state it found.
    const QSignalBlocker blocker(pSwitch);
    pSwitch->setChecked(bOn);
}

// The getter is told no length, so the buffer of kScNameLen characters has to hold whatever it
// writes.
QString engineDeviceName(void (*read)(char16_t *))
{
    EngineString<kScNameLen> name;
    read(name.data());
    return name.toString();
}

// With InstantPopup a press opens the menu at once. The button does not take ownership of the
// menu, which is why two buttons can share one.
void openMenuOnClick(QToolButton *pButton, QMenu *pMenu)
{
    pButton->setMenu(pMenu);
    pButton->setPopupMode(QToolButton::InstantPopup);
}

} // namespace

void MainWindow::initAudioMenus()
{
    QWidget *pParent = shellWindow() ? shellWindow() : this;
    // 0 stands for system sound and 1 for the microphone, as in the getEndpointVolume() calls of
    // updateLevelBars().
    m_pSoundMenu = new MenuAudio(pParent, 0);
    m_pSoundMenu->setObjectName(QStringLiteral("AudioMenu"));
    m_pMicMenu = new MenuAudio(pParent, 1);
    m_pMicMenu->setObjectName(QStringLiteral("MicMenu"));
    // Each source has two buttons, of which setSoundControls() shows one at a time. Both get the
    // same menu, so a device can be picked whether the source is on or off.
    openMenuOnClick(ui->btnAudio, m_pSoundMenu);
    openMenuOnClick(ui->btnAudioNotUse, m_pSoundMenu);
    openMenuOnClick(ui->btnMicrophoneNotUse, m_pMicMenu);
    openMenuOnClick(ui->btnMicrophone, m_pMicMenu);
}

// ---- Stored devices ----------------------------------------------------------

// The stored device when the current list has it (exact match), else the
// system default; a stored device that is gone is announced to the other
// listeners as an unusable default (state 1).
void MainWindow::selectStoredDevice(bool bMic)
{
    ParameterInfo *pModel = ParameterInfo::instance();
    DeviceManager *pDevices = DeviceManager::instance();
    const QString strStored = bMic ? pModel->getAudioCaptureID() : pModel->getAudioRenderID();
    QStringList lstIds, lstNames;
    if (bMic)
        pDevices->getMicDevices(lstIds, lstNames);
    else
        pDevices->getSpeakerDevices(lstIds, lstNames);
    // With the list {A, B}, a stored A is selected. A stored C is announced as gone and the
    // default is taken. An empty stored id takes the default too, but without a notice.
    const bool bListed = !strStored.isEmpty() && lstIds.contains(strStored, Qt::CaseSensitive);
    if (!strStored.isEmpty() && !bListed) {
        if (bMic) {
            // Only this window's own handler is taken off for the emit; the other listeners stay
            // connected. The signal and slot must be the very pair that connectDeviceRows()
            // connects, and that must have happened already: otherwise the reconnect below would
            // add a second connection and each notice would be handled twice.
            disconnect(pDevices, &DeviceManager::defultAudioCaptureStateChanged, this,
                &MainWindow::onDefultAudioCaptureStateChanged);
            emit pDevices->defultAudioCaptureStateChanged(1);
            connect(pDevices, &DeviceManager::defultAudioCaptureStateChanged, this,
                &MainWindow::onDefultAudioCaptureStateChanged);
        } else {
            disconnect(pDevices, &DeviceManager::defultAudioRenderStateChanged, this,
                &MainWindow::onDefultAudioRenderStateChanged);
            emit pDevices->defultAudioRenderStateChanged(1);
            connect(pDevices, &DeviceManager::defultAudioRenderStateChanged, this,
                &MainWindow::onDefultAudioRenderStateChanged);
        }
    }
    // The buffer is a named local because pszId points into it and must stay valid until the
    // select call below has returned.
    const EngineString<kScNameLen> id(bListed ? strStored : QString());
    const char16_t *pszId = bListed ? id.data() : nullptr;
    if (bMic)
        scSelectAudioCaptureDevice(pszId);
    else
        scSelectAudioRenderDevice(pszId);
}

void MainWindow::reselectMicDevice()
{
    selectStoredDevice(true);
}

// ---- Meters and controls -----------------------------------------------------------

bool MainWindow::isLedPageShown() const
{
    // A page still sliding counts as not shown, so meters stay off during the animation; without a
    // shell window there is no mini mode to rule out.
    return ui->frmContent->currentWidget() == ui->frmContentVideo && ui->stkWdgVLCG->currentWidget() == ui->pageLed
        && !ui->frmContent->isAnimating() && !(m_pShell && m_pShell->isMiniMode());
}

void MainWindow::runLedByRule(CustomLEDFrame *pLed, bool bSourceOn)
{
    // The call stops as well as starts: if any one of the three conditions fails, the meter is
    // told to stop.
    pLed->setMeterRunning(bSourceOn && isLedPageShown() && scIsHighPerformanceMode() != 0);
}

// Callers pass the outcome, not the wish, since the value is also stored as the setting. A switch
// that was refused must already have turned bOn to false.
void MainWindow::setSoundControls(bool bMic, bool bOn)
{
    if (bMic) {
        // updateLevelBars() tests this enabled state, so disabling the frame also ends the reading
        // of its meter.
        ui->frmMicrophoneMeasure->setEnabled(bOn);
        ui->btnMicrophone->setVisible(bOn);
        ui->btnMicrophoneNotUse->setVisible(!bOn);
        ui->lblWaveMicOn->setVisible(bOn);
        ui->lblWaveMicOff->setVisible(!bOn);
        ParameterInfo::instance()->setMicEnable(bOn);
    } else {
        ui->frmAudioMeasure->setEnabled(bOn);
        ui->btnAudio->setVisible(bOn);
        ui->btnAudioNotUse->setVisible(!bOn);
        ui->lblWaveAudioOn->setVisible(bOn);
        ui->lblWaveAudioOff->setVisible(!bOn);
        ParameterInfo::instance()->setAudioEnable(bOn);
    }
}

// The level bars show the peaks of the volume control's meters, the same
// ones every other window reads. Bars that stand still are read less often,
// so the program at rest wakes a few times a second rather than ten; the
// first change brings the full pace back.
void MainWindow::updateLevelBars()
{
    VolumeControl *pVolume = VolumeControl::instance();
    bool bMoved = false;
    if (ui->frmMicrophoneMeasure->isEnabled()) {
        // Starting from zero, a read that writes nothing shows as silence.
        float fLevel = 0.0f;
        pVolume->getEndpointVolume(1, &fLevel);
        bMoved = ui->frmMicrophoneMeasure->setVolumeMeasure(fLevel) || bMoved;
    }
    if (ui->frmAudioMeasure->isEnabled()) {
        float fLevel = 0.0f;
        pVolume->getEndpointVolume(0, &fLevel);
        // The call stands left of the || on purpose: the other way round, a moving microphone bar
        // would short-circuit it and this bar would not be updated.
        bMoved = ui->frmAudioMeasure->setVolumeMeasure(fLevel) || bMoved;
    }
    // Read as (bMoved && isVisible()) ? 100 : 300. With both sources off nothing is read, bMoved
    // stays false and the slow pace applies.
    const int nInterval = bMoved && isVisible() ? kMeterMs : kStillMeterMs;
    // Setting the interval restarts a running timer, so it is done only when the pace really
    // changes.
    if (m_pMeterTimer->interval() != nInterval)
        m_pMeterTimer->setInterval(nInterval);
}

// ---- Switches ------------------------------------------------------------------------

void MainWindow::onBtnUseAudioClicked(bool bOn)
{
    // After a click the button already shows the new state. Calls from the camera manager, a lost
    // device or a meter error find it in its old one and must move it.
    if (sender() != ui->btnUseAudio)
        syncSwitch(ui->btnUseAudio, bOn);
    const int nState = scGetAudioRenderDeviceState();
    if (bOn && nState != 0) {
        EngineString<kScNameLen> current;
        scGetCurrentAudioRenderDeviceId(current.data());
        // The system default is tried only if the stored id differs from the engine's current one.
        // Stored A, current B: the default is selected and the switch stays on if the state then
        // reads 0. Stored A, current A: it is refused at once. The stored id is not rewritten
        // here.
        const bool bOther = ParameterInfo::instance()->getAudioRenderID() != current.toString();
        int nNow = nState;
        if (bOther) {
            scSelectAudioRenderDevice(nullptr);
            nNow = scGetAudioRenderDeviceState();
        }
        if (nNow != 0 || !bOther) {
            Log("Recording", 1, "onBtnUseAudioClicked :%d", nState);
            onDefultAudioRenderStateChanged(nState);
            syncSwitch(ui->btnUseAudio, false);
            bOn = false;
        }
    }
    runLedByRule(ui->frmLEDAudio, bOn);
    setSoundControls(false, bOn);
}

void MainWindow::onBtnUseMicClicked(bool bOn)
{
    Log("Recording", 1, "onBtnUseMicClicked 1 : %d", int(bOn));
    if (sender() != ui->btnUseMic)
        syncSwitch(ui->btnUseMic, bOn);
    int nState = scGetAudioCaptureDeviceState();
    // Switching off skips the loop. Answer 1 reselects the device, reads the state again and asks
    // anew if it is still not 0; every other answer ends the loop by clearing bOn.
    while (bOn && nState != 0) {
        const int nAnswer = RecordHost::instance()->errorReportBox(shellWindow(), 0, QString());
        if (nAnswer == 1) {
            reselectMicDevice();
            nState = scGetAudioCaptureDeviceState();
            continue;
        }
        // The lambda copies bOn here, while it is still true; after the line that clears it, the
        // later try would switch off instead. Until then the row shows off. A coarse timer may be
        // 5 percent out, so 2500 ms means about 2375 to 2625, and the window as context cancels
        // the call if it is destroyed first.
        if (nAnswer == 3) {
            // Another such prompt is open: the whole switch once more later.
            QTimer::singleShot(kMicRetryMs, Qt::CoarseTimer, this, [this, bOn] { onBtnUseMicClicked(bOn); });
        }
        Log("Recording", 1, "onBtnUseMicClicked :%d", nState);
        onDefultAudioCaptureStateChanged(nState);
        syncSwitch(ui->btnUseMic, false);
        bOn = false;
    }
    Log("Recording", 1, "onBtnUseMicClicked 2");
    runLedByRule(ui->frmLEDMic, bOn);
    Log("Recording", 1, "onBtnUseMicClicked 3");
    setSoundControls(true, bOn);
    Log("Recording", 1, "onBtnUseMicClicked 4");
}

void MainWindow::onSystemSoundSwitch(bool bOn)
{
    if (sender() != ui->btnUseAudio)
        syncSwitch(ui->btnUseAudio, bOn);
    // During a recording the device is neither reselected nor checked, and the switch is taken as
    // given. Otherwise the stored device is selected before its state is read, and a state other
    // than 0 turns the switch back without a prompt.
    if (bOn && !m_bRecording) {
        selectStoredDevice(false);
        if (scGetAudioRenderDeviceState() != 0) {
            syncSwitch(ui->btnUseAudio, false);
            bOn = false;
        } else {
            VolumeControl::instance()->resetLevelMeter(true);
        }
    }
    runLedByRule(ui->frmLEDAudio, bOn);
    setSoundControls(false, bOn);
}

void MainWindow::onMicrophoneSwitch(bool bOn)
{
    if (sender() != ui->btnUseMic)
        syncSwitch(ui->btnUseMic, bOn);
    // Unlike the system sound, the microphone's stored device is selected on every call, also when
    // switching off and during a recording.
    selectStoredDevice(true);
    if (bOn) {
        if (scGetAudioCaptureDeviceState() != 0) {
            syncSwitch(ui->btnUseMic, false);
            bOn = false;
        } else {
            VolumeControl::instance()->resetLevelMeter(false);
        }
    }
    runLedByRule(ui->frmLEDMic, bOn);
    setSoundControls(true, bOn);
}

// ---- Device notices ------------------------------------------------------------------

void MainWindow::onAudioChange(bool bRender)
{
    // A source that is on stays on while its list merely changes.
    if (bRender) {
        const bool bHas = hasSpeakerDevice();
        ui->frmAudio->setEnabled(bHas);
        // Passing false skips the device checks and prompts and goes straight to switching off,
        // which also stores the source as off. A device that comes back enables the row again but
        // does not switch the source on.
        if (!bHas)
            onBtnUseAudioClicked(false);
    } else {
        const bool bHas = hasMicDevice();
        ui->frmMicrophone->setEnabled(bHas);
        if (!bHas)
            onBtnUseMicClicked(false);
    }
}

void MainWindow::onDefultAudioRenderStateChanged(int nState)
{
    // State 0 and negative values are not logged. The name is that of the default device at this
    // moment, not necessarily of the selected one.
    if (nState > 0)
        Log("Recording", 1, "onDefultAudioRenderStateChanged:%d, Name:%s", nState,
            qUtf8Printable(engineDeviceName(&scGetDefaultAudioRenderDeviceName)));
}

void MainWindow::onDefultAudioCaptureStateChanged(int nState)
{
    if (nState > 0)
        Log("Recording", 1, "onDefultAudioCaptureStateChanged:%d, Name:%s", nState,
            qUtf8Printable(engineDeviceName(&scGetDefaultAudioCaptureDeviceName)));
}

void MainWindow::onAudioCaptureSelectDeviceChanged()
{
    // The level meter is reset even while the window is hidden; only the LED part below depends on
    // visibility. The argument is false for capture and true for render.
    VolumeControl::instance()->resetLevelMeter(false);
    if (m_bMetersAllowed && shellWindow() && !shellWindow()->isHidden()) {
        // The meter is stopped first, so it goes through a stop even when ledShow() lets it run
        // again. ledShow() decides on both meters, not just this one.
        stopLedMeter(ui->frmLEDMic);
        ledShow();
    }
}

void MainWindow::onAudioRenderDefultDeviceChanged()
{
    VolumeControl::instance()->resetLevelMeter(true);
    if (m_bMetersAllowed && shellWindow() && !shellWindow()->isHidden()) {
        stopLedMeter(ui->frmLEDAudio);
        ledShow();
    }
}

void MainWindow::onLedShowChanged(bool bShow)
{
    // Stored before the visibility test, so a change that arrives while the window is hidden still
    // governs later device changes.
    m_bMetersAllowed = bShow;
    if (!shellWindow() || shellWindow()->isHidden())
        return;
    if (bShow) {
        ledShow();
    } else {
        stopLedMeter(ui->frmLEDAudio);
        stopLedMeter(ui->frmLEDMic);
    }
}

// Applies the same page and performance conditions as runLedByRule(), but takes on or off from the
// stored options instead of a caller. With the page shown, high performance on, systemSound 1 and
// microphone 0, the sound meter runs and the microphone's is stopped.
void MainWindow::ledShow()
{
    const bool bPage = isLedPageShown();
    const bool bFast = scIsHighPerformanceMode() != 0;
    const AudioOption option = ParameterInfo::instance()->getAudioOption();
    ui->frmLEDAudio->setMeterRunning(bPage && bFast && option.systemSound != 0);
    ui->frmLEDMic->setMeterRunning(bPage && bFast && option.microphone != 0);
    if (bPage)
        QTimer::singleShot(kGuideRaiseMs, this, [] { showGuidDlgHelper::tryRaiseGuidDlg(); });
}

// Leaves m_bMetersAllowed alone: this is a pause for the page animation, and ledShow() follows
// when the move has finished.
void MainWindow::ledHide()
{
    stopLedMeter(ui->frmLEDAudio);
    stopLedMeter(ui->frmLEDMic);
}
