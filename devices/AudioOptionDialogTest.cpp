// The recording test row of the sound options: a short recording with the
// window's choices, then its playback (the flow itself is AuditionSession's).

#include "devices/AudioOptionDialog.h"

#include "Framework/ui/YkMessageBox.h"
#include "Framework/YkProductInfo.h"
#include "devices/AuditionRecorder.h"
#include "devices/AuditionSession.h"
#include "devices/DeviceManager.h"
#include "devices/VolumeControl.h"
#include "engine/EngineApi.h"
#include "settings/ParameterInfo.h"
#include "Tavrilo/NoWheelCombobox.h"
#include "uikit/GifLabel.h"
#include "uikit/UIMessageBox.h"
#include "uikit/VolumeMeasureSlider.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// Builds the row without connecting any signal and returns it with no parent, so the caller has to
// place it in a layout. The caption gets no text here; it joins m_lstTextLabels instead. What is
// visible or enabled is decided later by setRecordState.
QFrame *AudioOptionDialog::buildTestRow()
{
    auto *pRow = new QFrame;
    pRow->setObjectName(QStringLiteral("frmAuditionRec"));
    auto *pRowLayout = new QVBoxLayout(pRow);
    pRowLayout->setContentsMargins(0, 0, 0, 0);
    pRowLayout->setSpacing(4);
    auto *pLayout = new QHBoxLayout;
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(6);
    pRowLayout->addLayout(pLayout);
    auto *pCaption = new QLabel(pRow);
    pCaption->setObjectName(QStringLiteral("label_26"));
    m_lstTextLabels << pCaption;
    pLayout->addWidget(pCaption);
    m_pChbSpeaker = new QCheckBox(pRow);
    m_pChbSpeaker->setObjectName(QStringLiteral("chbSpeaker"));
    pLayout->addWidget(m_pChbSpeaker);
    m_pChbMicrophone = new QCheckBox(pRow);
    m_pChbMicrophone->setObjectName(QStringLiteral("chbMicrophone"));
    pLayout->addWidget(m_pChbMicrophone);
    m_pBtnAuditionRecorder = new QToolButton(pRow);
    m_pBtnAuditionRecorder->setObjectName(QStringLiteral("btnAuditionRecorder"));
    pLayout->addWidget(m_pBtnAuditionRecorder);
    m_pLblRecording = new GifLabel(pRow);
    m_pLblRecording->setObjectName(QStringLiteral("lblRecording"));
    pLayout->addWidget(m_pLblRecording);
    m_pLblListening = new GifLabel(pRow);
    m_pLblListening->setObjectName(QStringLiteral("lblListening"));
    pLayout->addWidget(m_pLblListening);
    m_pBtnListen = new QToolButton(pRow);
    m_pBtnListen->setObjectName(QStringLiteral("btnListen"));
    pLayout->addWidget(m_pBtnListen);
    m_pLblAuditionTips = new QLabel(pRow);
    m_pLblAuditionTips->setObjectName(QStringLiteral("lblAuditionTips"));
    m_pLblAuditionTips->setWordWrap(true);
    // The stretch takes up the free width, so showing or hiding an animation or the listen button
    // leaves the other controls packed to the left.
    pLayout->addStretch();
    // Below the controls, so that a changing tip never moves them; its line
    // is kept while it is hidden, so the window around it never squeezes.
    QSizePolicy policy = m_pLblAuditionTips->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    m_pLblAuditionTips->setSizePolicy(policy);
    // The retained size follows the text, so an empty tip needs this minimum to keep a full line.
    m_pLblAuditionTips->setMinimumHeight(m_pLblAuditionTips->fontMetrics().lineSpacing());
    pRowLayout->addWidget(m_pLblAuditionTips);
    return pRow;
}

// Brings the whole row in line with a session state: 0 idle, 1 recording, 2 recorded, 3 playing, 4
// played to the end. The check boxes first follow the devices present and are then locked while
// recording, so a device that was plugged in or removed meanwhile is noticed on the next change.
void AudioOptionDialog::setRecordState(int nState)
{
    m_nRecordState = nState;
    DeviceManager *pDevices = DeviceManager::instance();
    m_pChbSpeaker->setEnabled(pDevices->hasSpeakerDevice());
    m_pChbMicrophone->setEnabled(pDevices->hasMicDevice());
    // A value outside 0 to 4 is still stored and still refreshes the check boxes, but leaves the
    // buttons, animations and tip as they were.
    if (nState < 0 || nState > 4)
        return;
    const bool bRecording = nState == 1;
    m_pBtnAuditionRecorder->setText(bRecording ? tr("Stop Recording") : tr("Recording test"));
    m_pBtnAuditionRecorder->setEnabled(!bRecording);
    if (bRecording) {
        m_pChbSpeaker->setEnabled(false);
        m_pChbMicrophone->setEnabled(false);
    }
    // State 4 counts as recorded too, because the session keeps the file after playback and it can
    // be heard again.
    const bool bRecorded = nState == 2 || nState == 4;
    m_pBtnListen->setVisible(bRecorded);
    if (bRecorded)
        m_pBtnListen->setEnabled(true);
    m_pLblRecording->setVisible(bRecording);
    if (bRecording)
        m_pLblRecording->start();
    m_pLblListening->setVisible(nState == 3);
    if (nState == 3)
        m_pLblListening->start();
    m_pLblAuditionTips->setVisible(nState != 0);
    // States 2 and 4 have no words of their own, so the tip then shows the seconds alone.
    m_strTipState = bRecording ? tr("Recording...") : nState == 3 ? tr("Listening...") : QString();
    showTip();
}

// The tip is joined from two parts kept apart, so that a new state keeps the seconds and new
// seconds keep the state.
void AudioOptionDialog::showTip()
{
    m_pLblAuditionTips->setText(m_strTipState + m_strTipSeconds);
}

void AudioOptionDialog::onSessionState(int nState)
{
    setRecordState(nState);
}

// Undoes what onAuditionRecord set up for the recording: the refresh timer runs again, every 100
// ms, and the microphone slider's plain value is written back, without the doubling used for
// enhancement.
void AudioOptionDialog::onRecordingEnded()
{
    if (!m_pRefreshTimer->isActive())
        m_pRefreshTimer->start(100);
    VolumeControl::instance()->setRecordVolume(1, m_pSliderMic->value());
}

// Reads the window's widgets, not the saved settings, so the test uses choices not yet confirmed
// with OK; the quality alone comes from the settings. A ticked but disabled box counts as off, so
// this must run before state 1 disables both boxes, or the test would record nothing.
AudioOption AudioOptionDialog::testOption() const
{
    AudioOption option;
    option.codecType = 0;
    option.quality = ParameterInfo::instance()->getAudioQuality();
    option.systemSound = m_pChbSpeaker->isEnabled() && m_pChbSpeaker->isChecked() ? 1 : 0;
    option.microphone = m_pChbMicrophone->isEnabled() && m_pChbMicrophone->isChecked() ? 1 : 0;
    option.echoCancel = m_pChbMicDenoise->isChecked() ? 1 : 0;
    // One check box drives both echo cancelling and noise suppression.
    option.noiseSuppress = option.echoCancel;
    // The spin boxes hold seconds and the engine option milliseconds: 0.5 becomes 500.
    option.speakerDelayMs = int(m_pSpSpeakDelay->value() * 1000);
    option.micDelayMs = int(m_pSpMicDelay->value() * 1000);
    return option;
}

void AudioOptionDialog::onAuditionRecord()
{
    // While recording both boxes are disabled and would read as unticked, so the check is skipped
    // in state 1; otherwise stopping would bring up this message.
    if (m_nRecordState != 1) {
        const bool bSpeaker = m_pChbSpeaker->isEnabled() && m_pChbSpeaker->isChecked();
        const bool bMic = m_pChbMicrophone->isEnabled() && m_pChbMicrophone->isChecked();
        if (!bSpeaker && !bMic) {
            UIMessageBox::showMessageBox(2, this, YkProductInfo::instance()->productName(QString()),
                tr("Please select the sound you want to listen to. If it is selected, make sure the audio device "
                   "is plugged in."),
                {{QDialogButtonBox::Ok, UIMessageBox::tr("OK"), QString()}}, QDialogButtonBox::Ok,
                Qt::WindowFlags(0x8040003));
            return;
        }
    }
    // "Stop Recording": only the test's own recording is stopped.
    if (m_pSession->isTesting()) {
        // The session's listen() first ends the running recording quietly and then plays its file,
        // so stopping leads straight into playback.
        onListen();
        return;
    }
    if (!checkMicrophoneAccess())
        return;
    const AudioOption option = testOption();
    // Enhancement doubles the level handed to the engine: a slider at 40 gives 80.
    scSetMicrophoneVolume(m_pChbMicEnhance->isChecked() ? m_pSliderMic->value() * 2 : m_pSliderMic->value());
    // Reset before the start, so that a tip shown while the session starts doesn't carry the
    // seconds of the previous test.
    m_strTipSeconds = tr("Currently, you can listen for %1 second(s), up to 20 seconds.").arg(0);
    const AuditionSession::StartResult result = m_pSession->start(option);
    if (result == AuditionSession::OtherRecording) {
        YkMessageBox::information(this, YkProductInfo::instance()->productName(QString()),
            tr("A recording is in progress. Please try the recording test after it ends."));
        return;
    }
    // A refused folder or a failed start ends here without a further message, and the refresh
    // timer keeps running.
    if (result != AuditionSession::Started)
        return;
    showTip();
    // Stays stopped during the recording; onRecordingEnded starts it again.
    m_pRefreshTimer->stop();
}

// True when the microphone takes no part in the test or its device state is 0. Otherwise the
// report box is shown until a retry works or the user gives up. Giving up unticks the microphone
// and cancels this start, even if the speaker is ticked.
bool AudioOptionDialog::checkMicrophoneAccess()
{
    if (!m_pChbMicrophone->isEnabled() || !m_pChbMicrophone->isChecked() || scGetAudioCaptureDeviceState() == 0)
        return true;
    AuditionRecorder *pRecorder = AuditionRecorder::instance();
    for (;;) {
        if (!pRecorder || pRecorder->errorReportBox(this, 0, QString()) != 1) {
            m_pChbMicrophone->setChecked(false);
            m_pBtnAuditionRecorder->setEnabled(true);
            return false;
        }
        // Called directly because the index stays the same, and the combo box sends no change
        // signal for that.
        onSelectMicChanged(m_pCmbMic->currentIndex());
        if (scGetAudioCaptureDeviceState() == 0)
            return true;
    }
}

// Serves both listening again and stopping a running test. The row switches to its listening look
// at once, while state 3 follows only when the engine has opened the file.
void AudioOptionDialog::onListen()
{
    VolumeControl::instance()->setRecordVolume(1, m_pSliderMic->value());
    m_pBtnListen->hide();
    m_pLblRecording->hide();
    m_strTipState = tr("Listening...");
    showTip();
    m_pLblListening->show();
    m_pLblListening->start();
    // False means that the engine gave no player; a missing test file is answered with true and
    // brings no message.
    if (!m_pSession->listen(winId()))
        YkMessageBox::information(nullptr, YkProductInfo::instance()->productName(QString()),
            tr("Exception error, prelisten failed (error code: 5005). Please try again."));
}

// The argument is ignored: the button comes back for ticking and unticking alike, and
// onAuditionRecord deals with the case of no box ticked.
void AudioOptionDialog::onCheckRecState(bool)
{
    m_pBtnAuditionRecorder->setEnabled(true);
}

void AudioOptionDialog::onAudioMeter(bool bMic, float fMeter)
{
    VolumeMeasureSlider *pSlider = bMic ? m_pSliderMic : m_pSliderSpeaker;
    // Levels for a disabled slider are dropped, so its bar doesn't move.
    if (pSlider->isEnabled())
        pSlider->setVolumeMeasure(fMeter);
}
