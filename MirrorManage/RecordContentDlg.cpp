/*
 * Lets the user choose what a recording holds: picture, sound and its source, the microphone, and
 * both volumes. The choices live in MirrorManager and VolumeControl; initPCMicrophoneUI() loads
 * the form just after each show, and a change by the user is written back at once, with no apply
 * step. Loading runs with the form's signals cut, or setting a widget would count as the user's
 * change. Content is 0 for picture and sound, 1 for picture only, 2 for sound only; the sound
 * source is 0 for the phone, 1 for this computer, 2 for both.
 */
#include "MirrorManage/RecordContentDlg.h"

#include "Framework/YkProductInfo.h"
#include "MirrorManage/MirrorManager.h"
#include "Utility/Log.h"
#include "devices/DeviceManager.h"
#include "devices/FrmAudioOption.h"
#include "devices/VolumeControl.h"
#include "engine/EngineApi.h"
#include "recording/ui/RecordControl.h"
#include "uikit/VolumeMeasureSlider.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

MirrorManager *manager()
{
    return MirrorManager::instance();
}

// The parent must already have a layout. The line goes to its end, so the order of calls in
// buildForm() is the order on screen.
QFrame *addLine(QWidget *pParent, const char *szName)
{
    auto *pLine = new QFrame(pParent);
    pLine->setObjectName(QLatin1String(szName));
    pLine->setFrameShape(QFrame::HLine);
    pParent->layout()->addWidget(pLine);
    return pLine;
}

// A device row in a frame of its own under its volume row.
FrmAudioOption *addDeviceRow(QWidget *pParent, const char *szFrame, const char *szRow)
{
    auto *pFrame = new QFrame(pParent);
    pFrame->setObjectName(QLatin1String(szFrame));
    auto *pLayout = new QHBoxLayout(pFrame);
    pLayout->setContentsMargins(0, 0, 0, 0);
    auto *pRow = new FrmAudioOption(pFrame);
    pRow->setObjectName(QLatin1String(szRow));
    pLayout->addWidget(pRow);
    pParent->layout()->addWidget(pFrame);
    return pRow;
}

} // namespace

// The order counts: the widgets must exist before they are set up, and m_bAndroid must be known
// before retranslate(), which picks its texts by it.
RecordContentDlg::RecordContentDlg(bool bShowScreenOption, QWidget *parent)
    : QDialog(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
    , m_bShowScreenOption(bShowScreenOption)
{
    setObjectName(QStringLiteral("RecordContentDlg"));
    setAttribute(Qt::WA_TranslucentBackground);
    buildForm();
    ensurePolished();
    // Read once here. Later shows of the same dialog use this copy, which onRecordContentChanged()
    // keeps in step with the manager.
    m_nRecordContent = manager()->getRecordContent();
    m_bAndroid = manager()->isAndroid();
    // Only one of these two buttons shows, by the kind of phone; both stand for sound source 0.
    m_pRdPhoneSpeaker->setVisible(!m_bAndroid);
    m_pRdPhoneMicrophone->setVisible(m_bAndroid);
    m_pChScreen->setVisible(bShowScreenOption);
    m_pFrmSpeakerAudio->setType(0);
    m_pFrmMicAudio->setType(1);
    retranslate();
    // A phone mirrored without an app sends no sound: nothing to ask it for.
    if (manager()->isAndroid() && manager()->pictureOnlySdk() >= 0) {
        // Both choices hold the phone's sound, so both are closed; the computer's sound alone
        // stays open to choose.
        for (QRadioButton *pPhone : {m_pRdPhoneMicrophone, m_pRdAllSpeaker}) {
            pPhone->setEnabled(false);
            pPhone->setToolTip(MirrorManager::pictureOnlyReason());
        }
    }
    if (manager()->isAirPlayPictureOnly()) {
        // The phone speaker button takes the microphone's place here, being the one shown for a
        // phone that is not Android.
        for (QRadioButton *pPhone : {m_pRdPhoneSpeaker, m_pRdAllSpeaker}) {
            pPhone->setEnabled(false);
            pPhone->setToolTip(MirrorManager::airPlayPictureOnlyReason());
        }
    }
}

// Builds the form from top to bottom: picture, speaker group, microphone group. It sets no texts
// and connects nothing; retranslate() and connectForm() do that.
void RecordContentDlg::buildForm()
{
    auto *pOuter = new QVBoxLayout(this);
    pOuter->setContentsMargins(0, 0, 0, 0);
    auto *pBg = new QFrame(this);
    pBg->setObjectName(QStringLiteral("frmBg"));
    pOuter->addWidget(pBg);
    auto *pLayout = new QVBoxLayout(pBg);
    m_pChScreen = new QCheckBox(pBg);
    m_pChScreen->setObjectName(QStringLiteral("chScreen"));
    pLayout->addWidget(m_pChScreen);
    addLine(pBg, "line");
    m_pChSpeaker = new QCheckBox(pBg);
    m_pChSpeaker->setObjectName(QStringLiteral("chSpeaker"));
    pLayout->addWidget(m_pChSpeaker);
    auto *pSpeakerVolume = new QFrame(pBg);
    pSpeakerVolume->setObjectName(QStringLiteral("frmSpeakerVolume"));
    auto *pSpeakerVolumeLayout = new QHBoxLayout(pSpeakerVolume);
    m_pLabel = new QLabel(pSpeakerVolume);
    m_pLabel->setObjectName(QStringLiteral("label"));
    m_pSpinBoxSpeaker = new VolumeMeasureSlider(pSpeakerVolume);
    m_pSpinBoxSpeaker->setObjectName(QStringLiteral("spinBoxSpeaker"));
    m_pSpinBoxSpeaker->setOrientation(Qt::Horizontal);
    // Slider values go unscaled to setRecordVolume(), so this range, and the 0 to 200 of the
    // microphone below, is the range of volumes a user can set here.
    m_pSpinBoxSpeaker->setRange(0, 150);
    pSpeakerVolumeLayout->addWidget(m_pLabel);
    pSpeakerVolumeLayout->addWidget(m_pSpinBoxSpeaker, 1);
    pLayout->addWidget(pSpeakerVolume);
    m_pFrmSpeakerAudio = addDeviceRow(pBg, "frmSpeakerChoose", "frmSpeakerAudio");
    m_pFrmSpeaker = new QFrame(pBg);
    m_pFrmSpeaker->setObjectName(QStringLiteral("frmSpeaker"));
    auto *pSpeakerLayout = new QVBoxLayout(m_pFrmSpeaker);
    // The buttons share one parent, which makes Qt treat them as one exclusive group: checking one
    // clears the others.
    auto radio = [this, pSpeakerLayout](const char *szName) {
        auto *pRadio = new QRadioButton(m_pFrmSpeaker);
        pRadio->setObjectName(QLatin1String(szName));
        pSpeakerLayout->addWidget(pRadio);
        return pRadio;
    };
    m_pRdPhoneSpeaker = radio("rdPhoneSpeaker");
    m_pRdPhoneMicrophone = radio("rdPhoneMicrophone");
    m_pRdPCSpeaker = radio("rdPCSpeaker");
    m_pRdAllSpeaker = radio("rdAllSpeaker");
    m_pLabOtherAudio = new QLabel(m_pFrmSpeaker);
    m_pLabOtherAudio->setObjectName(QStringLiteral("labOtherAudio"));
    m_pLabOtherAudio->setWordWrap(true);
    // The text for Android phones is a link; the label opens it itself, so no slot handles it.
    m_pLabOtherAudio->setOpenExternalLinks(true);
    pSpeakerLayout->addWidget(m_pLabOtherAudio);
    pLayout->addWidget(m_pFrmSpeaker);
    addLine(pBg, "line_2");
    m_pChPCMicrophone = new QCheckBox(pBg);
    m_pChPCMicrophone->setObjectName(QStringLiteral("chPCMicrophone"));
    pLayout->addWidget(m_pChPCMicrophone);
    auto *pMicVolume = new QFrame(pBg);
    pMicVolume->setObjectName(QStringLiteral("frmMicVolume"));
    auto *pMicVolumeLayout = new QHBoxLayout(pMicVolume);
    m_pLabel2 = new QLabel(pMicVolume);
    m_pLabel2->setObjectName(QStringLiteral("label_2"));
    m_pSpinBoxPCMic = new VolumeMeasureSlider(pMicVolume);
    m_pSpinBoxPCMic->setObjectName(QStringLiteral("spinBoxPCMic"));
    m_pSpinBoxPCMic->setOrientation(Qt::Horizontal);
    m_pSpinBoxPCMic->setRange(0, 200);
    pMicVolumeLayout->addWidget(m_pLabel2);
    pMicVolumeLayout->addWidget(m_pSpinBoxPCMic, 1);
    pLayout->addWidget(pMicVolume);
    m_pFrmMicAudio = addDeviceRow(pBg, "frmMicChoose", "frmMicAudio");
    setMinimumWidth(280);
}

void RecordContentDlg::retranslate()
{
    setWindowTitle(QString());
    m_pRdPhoneSpeaker->setText(tr("Phone Speaker"));
    m_pRdPhoneMicrophone->setText(tr("Phone Microphone"));
    m_pRdPCSpeaker->setText(tr("PC Speaker"));
    // "&&": a single ampersand would mark a shortcut letter.
    m_pRdAllSpeaker->setText(
        (m_bAndroid ? tr("Phone Microphone & PC Speaker") : tr("Phone Speaker & PC Speaker")).replace('&', "&&"));
    // The address stands inside a quoted attribute of rich text, so it is put in fully encoded.
    if (m_bAndroid)
        m_pLabOtherAudio->setText(tr("<a href=\"%1\">Learn about how to get Android speaker sound</a>")
                                      .arg(YkProductInfo::instance()->pageUrlOf(QStringLiteral("androidSpeaker")).toString(QUrl::FullyEncoded)));
    else
        m_pLabOtherAudio->setText(tr("iOS does not support casting screen with microphone sound."));
    m_pChScreen->setText(tr("Screen"));
    m_pChSpeaker->setText(tr("Speaker"));
    m_pLabel->setText(tr("Volume:"));
    m_pLabel2->setText(tr("Volume:"));
    m_pChPCMicrophone->setText(tr("PC Microphone"));
}

// True adds the connections without looking for old ones, so it must follow a call with false;
// otherwise each slot would run twice per change.
void RecordContentDlg::connectForm(bool bConnect)
{
    if (!bConnect) {
        // A null signal drops whatever the widget sends to this dialog, so a new connection below
        // needs no second entry here as long as its sender is in this list.
        for (QObject *pSender : std::initializer_list<QObject *>{m_pChScreen, m_pChSpeaker, m_pChPCMicrophone,
                 m_pSpinBoxPCMic, m_pSpinBoxSpeaker, m_pRdPhoneSpeaker, m_pRdPhoneMicrophone, m_pRdPCSpeaker,
                 m_pRdAllSpeaker})
            disconnect(pSender, nullptr, this, nullptr);
        return;
    }
    connect(m_pChScreen, &QCheckBox::stateChanged, this, &RecordContentDlg::onRecordContentChanged);
    connect(m_pChSpeaker, &QCheckBox::stateChanged, this, &RecordContentDlg::onRecordContentChanged);
    // setChecked() does not emit clicked(), so checkSourceButton() can move the mark with the form
    // connected and not set off onAudioContentChanged().
    for (QRadioButton *pRadio : {m_pRdPhoneSpeaker, m_pRdPhoneMicrophone, m_pRdPCSpeaker, m_pRdAllSpeaker})
        connect(pRadio, &QRadioButton::clicked, this, &RecordContentDlg::onAudioContentChanged);
    connect(m_pChPCMicrophone, &QCheckBox::stateChanged, this, &RecordContentDlg::onPCMicrophoneChanged);
    connect(m_pSpinBoxPCMic, &QSlider::valueChanged, this, &RecordContentDlg::onSpinBoxPCMicChagned);
    connect(m_pSpinBoxSpeaker, &QSlider::valueChanged, this, &RecordContentDlg::onSpinBoxSpeakerChagned);
}

// A source other than 1 or 2 counts as the phone, marked on whichever phone button is visible.
void RecordContentDlg::checkSourceButton(int nSource)
{
    if (nSource == 1)
        m_pRdPCSpeaker->setChecked(true);
    else if (nSource == 2)
        m_pRdAllSpeaker->setChecked(true);
    else
        (m_bAndroid ? m_pRdPhoneMicrophone : m_pRdPhoneSpeaker)->setChecked(true);
}

// Loads the form in layers: the stored choice first, then the limits of a missing speaker, then
// those of a running recording. The later layers only clear or disable, so they must stay after
// the first.
void RecordContentDlg::initPCMicrophoneUI()
{
    connectForm(false);
    MirrorManager *pManager = manager();
    const int nMicrophones = scGetAudioCaptureDeviceCount();
    // Without a capture device the box is only shown unchecked. The manager's own setting is not
    // touched, so the mark is back at the next load with a microphone present.
    const bool bPcMicrophone = pManager->isPCMicrophone() && nMicrophones > 0;
    m_pChPCMicrophone->setChecked(bPcMicrophone);
    m_pChPCMicrophone->setEnabled(nMicrophones > 0);
    m_pSpinBoxPCMic->setEnabled(bPcMicrophone);
    const bool bHasSpeaker = DeviceManager::instance()->hasSpeakerDevice();
    pManager->pcHasSpeaker = bHasSpeaker;
    checkSourceButton(pManager->getAudioSource());
    // An earlier load or change may have left these disabled, and the branches below only disable.
    m_pChScreen->setEnabled(true);
    m_pChSpeaker->setEnabled(true);
    if (m_nRecordContent == 0) {
        m_pChScreen->setChecked(true);
        m_pChSpeaker->setChecked(true);
    } else if (m_nRecordContent == 1) {
        m_pChScreen->setChecked(true);
        // Locked while it is the only box checked: clearing it would leave nothing to record.
        m_pChScreen->setEnabled(false);
        m_pChSpeaker->setChecked(false);
    } else {
        m_pChScreen->setChecked(false);
        m_pChSpeaker->setChecked(true);
        m_pChSpeaker->setEnabled(false);
    }
    // With the signals cut this changes the display only; the stored content stays as it was for a
    // time when a speaker is back.
    if (!bHasSpeaker) {
        m_pChSpeaker->setChecked(false);
        m_pChSpeaker->setEnabled(false);
    }
    m_pSpinBoxSpeaker->setEnabled(m_pChSpeaker->isChecked());
    m_pFrmSpeaker->setEnabled(m_pChSpeaker->isChecked());
    float fSpeaker = 0;
    float fMic = 0;
    // Index 0 is the speaker and 1 the microphone, as in setType() above. The fraction is dropped
    // for the sliders: 79.9 shows as 79, and since the signals are cut the rounded value is not
    // written back.
    VolumeControl::instance()->getRecordVolume(0, &fSpeaker);
    VolumeControl::instance()->getRecordVolume(1, &fMic);
    m_pSpinBoxSpeaker->setValueWithTip(int(fSpeaker));
    m_pSpinBoxPCMic->setValueWithTip(int(fMic));
    // Made at the first load and kept for later ones. It has no timeout slot: eventFilter()
    // catches its timer event, every 100 ms, and updates the meters there.
    if (!m_pMeterTimer) {
        m_pMeterTimer = new QTimer(this);
        m_pMeterTimer->installEventFilter(this);
    }
    if (!m_pMeterTimer->isActive())
        m_pMeterTimer->start(100);
    const bool bRecording = RecordControl::instance()->isStarted();
    // Comes after the other layers so that nothing enables these again. The volume sliders are
    // left out: levels can still be changed while recording.
    if (bRecording) {
        m_pChScreen->setEnabled(false);
        m_pChSpeaker->setEnabled(false);
        m_pFrmSpeaker->setEnabled(false);
        m_pChPCMicrophone->setEnabled(false);
    }
    // The devices of a running recording cannot change.
    m_pFrmSpeakerAudio->setEnabled(m_pChSpeaker->isChecked() && !bRecording);
    m_pFrmMicAudio->setEnabled(bPcMicrophone && !bRecording);
    // From here on a change in the form is written to the managers.
    connectForm(true);
}

void RecordContentDlg::onAudioContentChanged()
{
    MirrorManager *pManager = manager();
    // Without permission for the phone's sound the mark goes back to the stored source and nothing
    // is written. The dialog closes with the request noted in its flag.
    if (!pManager->isPhoneAudioAllowed() && m_pRdPhoneMicrophone->isChecked()) {
        checkSourceButton(pManager->getAudioSource());
        m_bRequestAudioPermission = true;
        accept();
        return;
    }
    // Has to be read before setAudioSource() replaces it, for the comparison below.
    const int nOld = pManager->getAudioSource();
    // The phone buttons need no test of their own: when neither of the other two is checked, the
    // source is 0.
    const int nNew = m_pRdAllSpeaker->isChecked() ? 2 : m_pRdPCSpeaker->isChecked() ? 1 : 0;
    pManager->setAudioSource(nNew);
    pManager->setPhoneAudioWanted(nNew != 1);
    // The phone is muted for source 1 alone, so a mute goes out only when the change crosses that
    // line: 0 to 1 mutes, 1 to 2 unmutes, 0 to 2 sends nothing.
    if ((nOld == 1) != (nNew == 1)) {
        Log("RecordContentDlg", 1, "onAudioContentChanged %d", nNew);
        pManager->setMirrorAudioMute(nNew == 1);
    }
}

void RecordContentDlg::onRecordContentChanged(int)
{
    MirrorManager *pManager = manager();
    const bool bSpeaker = m_pChSpeaker->isChecked();
    m_pSpinBoxSpeaker->setEnabled(bSpeaker);
    m_pFrmSpeaker->setEnabled(bSpeaker);
    m_pFrmSpeakerAudio->setEnabled(bSpeaker);
    // Leaves before anything is stored, so the manager and m_nRecordContent both keep the former
    // content and the next load shows it again.
    if (!pManager->isPhoneAudioAllowed() && m_pRdPhoneMicrophone->isChecked()) {
        m_bRequestAudioPermission = true;
        accept();
        return;
    }
    // A cleared screen box means sound only, whatever the speaker box says. With the screen on,
    // the speaker box decides between 0 and 1.
    const int nContent = !m_pChScreen->isChecked() ? 2 : bSpeaker ? 0 : 1;
    m_nRecordContent = nContent;
    // Unlocked first, then locked again if it is the only one left. From 0, clearing the speaker
    // gives 1 and locks the screen box; checking the speaker again gives 0 and frees both.
    m_pChScreen->setEnabled(true);
    if (nContent == 1) {
        m_pChScreen->setEnabled(false);
        pManager->setPhoneAudioWanted(false);
    } else if (nContent == 2) {
        m_pChSpeaker->setEnabled(false);
        pManager->setPhoneAudioWanted(true);
    } else {
        m_pChSpeaker->setEnabled(true);
        pManager->setPhoneAudioWanted(true);
    }
    // Asked before setRecordContent(), while the manager still holds the former content. With
    // source 1 the mute follows from the source and is left to onAudioContentChanged().
    if (pManager->isSoundChoiceChanged(nContent) && pManager->getAudioSource() != 1) {
        Log("RecordContentDlg", 1, "onRecordContentChanged %d", nContent);
        pManager->setMirrorAudioMute(nContent == 1);
    }
    pManager->setRecordContent(nContent);
}

void RecordContentDlg::onPCMicrophoneChanged(int)
{
    const bool bOn = m_pChPCMicrophone->isChecked();
    manager()->setPCMicrophone(bOn);
    // The slider's enabled state also tells eventFilter() whether to read the microphone's level.
    m_pSpinBoxPCMic->setEnabled(bOn);
    m_pFrmMicAudio->setEnabled(bOn);
}

void RecordContentDlg::onSpinBoxPCMicChagned(int nValue)
{
    VolumeControl::instance()->setRecordVolume(1, float(nValue));
    showValueTip(m_pSpinBoxPCMic, nValue);
}

void RecordContentDlg::onSpinBoxSpeakerChagned(int nValue)
{
    VolumeControl::instance()->setRecordVolume(0, float(nValue));
    showValueTip(m_pSpinBoxSpeaker, nValue);
}

void RecordContentDlg::showValueTip(VolumeMeasureSlider *pSlider, int nValue)
{
    // Puts the tip near the handle, for a range that starts at 0: value 75 of 150 on a slider 200
    // wide gives 75 * 200 / 150 = 100. Multiplying first matters, as 75 / 150 in whole numbers is
    // 0; the lower bound of 1 avoids a division by zero.
    const int nX = nValue * pSlider->width() / std::max(1, pSlider->maximum());
    QToolTip::showText(pSlider->mapToGlobal(QPoint(nX, 0)), QString::number(nValue), pSlider);
}

void RecordContentDlg::showEvent(QShowEvent *pEvent)
{
    QDialog::showEvent(pEvent);
    // Runs from the event loop after this event has returned, so the device queries do not hold up
    // the show event. At the first show the form is not connected until then.
    QTimer::singleShot(1, this, &RecordContentDlg::initPCMicrophoneUI);
}

void RecordContentDlg::changeEvent(QEvent *pEvent)
{
    // Only texts are set again; marks, values and locks stay as the user left them.
    if (pEvent->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(pEvent);
}

bool RecordContentDlg::eventFilter(QObject *pWatched, QEvent *pEvent)
{
    if (pWatched == m_pMeterTimer && pEvent->type() == QEvent::Timer) {
        VolumeControl *pVolume = VolumeControl::instance();
        float fLevel = 0;
        // Being enabled stands for being in use: a source left out of the recording is not
        // measured.
        if (m_pSpinBoxPCMic->isEnabled()) {
            pVolume->getEndpointVolume(1, &fLevel);
            m_pSpinBoxPCMic->setVolumeMeasure(fLevel);
        }
        if (m_pSpinBoxSpeaker->isEnabled()) {
            pVolume->getEndpointVolume(0, &fLevel);
            m_pSpinBoxSpeaker->setVolumeMeasure(fLevel);
        }
    }
    // The timer event is passed on, not swallowed.
    return QDialog::eventFilter(pWatched, pEvent);
}
