/*
 * Builds and runs the dialog for sound devices, recording volumes, delays and a short recording
 * test. The constructor creates the widgets and connections, then one of two init functions loads
 * the values, either from the settings or from a preset. Volume and device changes go straight to
 * VolumeControl or the engine, while the delays and the two microphone checkboxes wait for
 * saveSettings(). Filling a list or putting back its row is done with the list's signals blocked,
 * because a row change counts as the user's choice. A timer watched through eventFilter() feeds
 * the level meters, and closing the window first asks about unsaved changes.
 */
#include "devices/AudioOptionDialog.h"

#include "Framework/ui/YkMessageBox.h"
#include "Framework/YkProductInfo.h"
#include "Tavrilo/NoWheelCombobox.h"
#include "Utility/Log.h"
#include "devices/AuditionRecorder.h"
#include "devices/AuditionSession.h"
#include "devices/DeviceManager.h"
#include "devices/VolumeControl.h"
#include "engine/EngineApi.h"
#include "engine/EngineString.h"
#include "os/ProcessStarter.h"
#include "settings/ParameterInfo.h"
#include "settings/PersetInfo.h"
#include "uikit/GifLabel.h"
#include "uikit/TopMostHintDlg.h"
#include "uikit/VolumeMeasureSlider.h"

#include <QPointer>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

const char *const kTag = "AudioOptionDialog";
// Period of the level meters under the volume sliders, ten readings a second.
constexpr int kRefreshMs = 100;
// The PulseAudio mixer, started by name as a separate program; if it cannot be started,
// openSystemPage() only logs it.
const char *const kMixerProgram = "pavucontrol";

QFrame *newFrame(QWidget *parent, const char *pszName)
{
    auto *pFrame = new QFrame(parent);
    pFrame->setObjectName(QLatin1String(pszName));
    pFrame->setFrameShape(QFrame::NoFrame);
    return pFrame;
}

// Installs a layout of the given class directly on the parent, without margins or gaps, so nested
// frames add no space of their own.
template<typename Layout>
Layout *newLayout(QWidget *parent)
{
    auto *pLayout = new Layout(parent);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    return pLayout;
}

VolumeMeasureSlider *newSlider(QWidget *parent, const char *pszName, int nMin, int nMax)
{
    auto *pSlider = new VolumeMeasureSlider(parent);
    pSlider->setObjectName(QLatin1String(pszName));
    pSlider->setOrientation(Qt::Horizontal);
    pSlider->setRange(nMin, nMax);
    return pSlider;
}

// Shows a delay in seconds from -1.00 to 1.00. One step of 0.01 s equals one step of the delay
// slider beside it, which runs from -100 to 100, so the two can mirror each other.
QDoubleSpinBox *newDelayBox(QWidget *parent, const char *pszName)
{
    auto *pBox = new QDoubleSpinBox(parent);
    pBox->setObjectName(QLatin1String(pszName));
    pBox->setRange(-1.0, 1.0);
    pBox->setSingleStep(0.01);
    pBox->setDecimals(2);
    pBox->setSuffix(QStringLiteral("s"));
    return pBox;
}

QToolButton *newIconButton(QWidget *parent, const char *pszName)
{
    auto *pButton = new QToolButton(parent);
    pButton->setObjectName(QLatin1String(pszName));
    return pButton;
}

} // namespace

// The order matters: buildForm() creates the widgets that retranslate() and the connections use.
// The session exists before the device signals are connected, because refreshDeviceList() may
// release it. The values come later, from initFromSettings() or initFromPreset().
AudioOptionDialog::AudioOptionDialog(QWidget *parent)
    : YkDialogBase(parent)
{
    Log(kTag, 1, "AudioOptionDialog 0");
    setObjectName(QStringLiteral("AudioOptionDialog"));
    buildForm();
    retranslate();
    m_pFrmTone->hide(); // the tone only carries the pitch the init functions load

    // These three buttons have no clicked connection; eventFilter() sees their mouse release and
    // opens the matching mixer page.
    for (QToolButton *pButton : {m_pBtnSwitchMicrophone, m_pBtnSwitchSpeaker, m_pBtnVolumeMix})
        pButton->installEventFilter(this);
    connect(m_pBtnOK, &QToolButton::clicked, this, &AudioOptionDialog::accept);
    m_pRefreshTimer = new QTimer(this);
    // No slot is connected to timeout. The dialog filters the timer's own events instead, and
    // eventFilter() reads the levels on each tick.
    m_pRefreshTimer->installEventFilter(this);
    connect(VolumeControl::instance(), &VolumeControl::volume, this, &AudioOptionDialog::onVolumeShow);
    // QSlider emits actionTriggered before it updates value(). Queued delivery lets the slots read
    // the new value instead of the one before the move. The signal comes from user actions only,
    // so setting a slider from code does not send the value back to the engine.
    const auto queued = Qt::QueuedConnection;
    connect(m_pSliderSpeaker, &QSlider::actionTriggered, this, &AudioOptionDialog::onSetVolume, queued);
    connect(m_pSliderMic, &QSlider::actionTriggered, this, &AudioOptionDialog::onSetVolume, queued);
    connect(m_pSliderTone, &QSlider::actionTriggered, this, &AudioOptionDialog::onSetAuditionTone, queued);
    connect(m_pSliderSpeakDelay, &QSlider::actionTriggered, this, &AudioOptionDialog::onSetSpeakDelay, queued);
    connect(m_pSliderMicDelay, &QSlider::actionTriggered, this, &AudioOptionDialog::onSetMicDelay, queued);
    // The boxes drive the sliders through valueChanged, which also fires when an init function
    // sets a box. That is how a loaded delay reaches its slider without a separate call.
    connect(m_pSpSpeakDelay, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
        &AudioOptionDialog::onSetslSpeakDelay);
    connect(m_pSpMicDelay, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
        &AudioOptionDialog::onSetslMicDelay);
    connect(m_pBtnResetTone, &QToolButton::clicked, this, &AudioOptionDialog::onReSetAuditionTone);

    setupVad();
    for (VolumeMeasureSlider *pSlider : {m_pSliderSpeaker, m_pSliderMic, m_pSliderTone})
        pSlider->setWheelDisabled(true);
    m_pRefreshTimer->start(kRefreshMs);

    m_pSession = new AuditionSession(this);
    connect(m_pSession, &AuditionSession::stateChanged, this, &AudioOptionDialog::onSessionState);
    connect(m_pSession, &AuditionSession::recordingEnded, this, &AudioOptionDialog::onRecordingEnded);
    connect(m_pSession, &AuditionSession::meter, this, &AudioOptionDialog::onAudioMeter);
    // From the second second on, both buttons are enabled; a report of 1 leaves them as they are.
    // The tip text is kept in a member so that showTip() can use it.
    connect(m_pSession, &AuditionSession::secondsChanged, this, [this](int nSeconds) {
        if (nSeconds >= 2) {
            m_pBtnListen->setEnabled(true);
            m_pBtnAuditionRecorder->setEnabled(true);
        }
        m_strTipSeconds = tr("Currently, you can listen for %1 second(s), up to 20 seconds.").arg(nSeconds);
        showTip();
    });
    // Codes 5002 and 5003 have texts of their own; any other code is reported as 5001, whatever
    // its number was. Without an AuditionRecorder instance nothing is shown.
    connect(m_pSession, &AuditionSession::openFailed, this, [this](int nCode) {
        const QString strTail = QStringLiteral("<br / >");
        QString strText;
        if (nCode == 5002)
            strText = tr("Sound card driver invalid or non-existent, prelisten failed (error code: 5002). You can "
                         "record but can't preview before saving.");
        else if (nCode == 5003)
            strText = tr("Prelisten failed, because your sound card is occupied by other applications (error "
                         "code: 5003). You can record but can't preview before saving.");
        else
            strText = tr("Unknown error, prelisten failed (error code: 5001). You can record but can't preview "
                         "before saving.");
        if (AuditionRecorder *pRecorder = AuditionRecorder::instance())
            pRecorder->errorReportBox(nullptr, 5, strText + strTail);
    });
    connect(m_pSession, &AuditionSession::playbackBroken, this, [] {
        if (AuditionRecorder *pRecorder = AuditionRecorder::instance())
            pRecorder->errorReportBox(nullptr, 5,
                tr("Exception error, prelisten was interrupted (error code: 5004). You can record but can't "
                   "preview before saving.<br / >"));
    });
    connect(m_pBtnAuditionRecorder, &QToolButton::clicked, this, &AudioOptionDialog::onAuditionRecord);
    connect(m_pBtnListen, &QToolButton::clicked, this, &AudioOptionDialog::onListen);
    connect(m_pChbSpeaker, &QCheckBox::clicked, this, &AudioOptionDialog::onCheckRecState);
    connect(m_pChbMicrophone, &QCheckBox::clicked, this, &AudioOptionDialog::onCheckRecState);

    // The lists are connected while still empty. Filling them later must therefore block their
    // signals, or each refill would look like a choice by the user.
    connect(m_pCmbSpeaker, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &AudioOptionDialog::onSelectSpeakerChanged);
    connect(m_pCmbMic, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &AudioOptionDialog::onSelectMicChanged);
    DeviceManager *pDevices = DeviceManager::instance();
    connect(pDevices, &DeviceManager::audioDeviceChanged, this, &AudioOptionDialog::refreshDeviceList);
    connect(pDevices, &DeviceManager::audioRenderDefultDeviceChanged, this,
        &AudioOptionDialog::onRenderDefaultDeviceChanged);
    connect(pDevices, &DeviceManager::defultAudioRenderStateChanged, this, &AudioOptionDialog::onRenderStateChanged);
    connect(pDevices, &DeviceManager::defultAudioCaptureStateChanged, this,
        &AudioOptionDialog::onCaptureStateChanged);

    // The home window's level meters hide while this window exists.
    emit pDevices->ledShowChanged(false);
    m_pLblRecording->hide();
    m_pLblListening->hide();
    postCreateDerivedDialog(true, false, nullptr);
    Log(kTag, 1, "AudioOptionDialog 2");
}

// The session is deleted explicitly, ahead of Qt's own clean-up of child objects, so it ends while
// the dialog's members still exist.
AudioOptionDialog::~AudioOptionDialog()
{
    // The session stops its own test and deletes its file when it goes.
    delete m_pSession;
    m_pSession = nullptr;
    // initFromSettings() stores this flag from its argument; with it set, the level meters hidden
    // by the constructor are shown again.
    if (m_bRestoreLed)
        emit DeviceManager::instance()->ledShowChanged(true);
    m_pRefreshTimer->stop();
}

// Stacks the content frame above the button bar. The grid with device and level rows comes first,
// then the microphone and audio frames, then the test row. Column 1 takes the spare width, so the
// lists and level rows grow with the window.
void AudioOptionDialog::buildForm()
{
    m_pClient = clientFrame();
    auto *pClientLayout = newLayout<QVBoxLayout>(m_pClient);
    QFrame *pContent = newFrame(m_pClient, "frmContent");
    auto *pContentLayout = new QVBoxLayout(pContent);
    pContentLayout->setContentsMargins(24, 16, 24, 8);
    pContentLayout->setSpacing(8);
    QFrame *pVolume = newFrame(pContent, "frmAuditionVolume");
    auto *pGrid = new QGridLayout(pVolume);
    pGrid->setContentsMargins(0, 0, 0, 6);
    pGrid->setHorizontalSpacing(6);
    pGrid->setVerticalSpacing(4);
    buildDeviceRows(pGrid);
    buildVadRows(pGrid);
    pGrid->setColumnStretch(1, 1);
    pContentLayout->addWidget(pVolume);
    QFrame *pMicFunction = newFrame(pContent, "frmMicFunction");
    auto *pMicFunctionLayout = newLayout<QHBoxLayout>(pMicFunction);
    pMicFunctionLayout->addWidget(newFrame(pMicFunction, "frmMicNone"));
    pMicFunctionLayout->addWidget(newFrame(pMicFunction, "frmMicChb"));
    pContentLayout->addWidget(pMicFunction);
    pContentLayout->addWidget(newFrame(pContent, "frmChbAudio"));
    pContentLayout->addWidget(buildTestRow());
    pClientLayout->addWidget(pContent);

    QFrame *pButtons = newFrame(m_pClient, "frmButtonBoxBackGround");
    auto *pButtonsLayout = new QHBoxLayout(pButtons);
    pButtonsLayout->setContentsMargins(24, 8, 24, 12);
    pButtonsLayout->addStretch();
    m_pBtnOK = newIconButton(pButtons, "btnOK");
    pButtonsLayout->addWidget(m_pBtnOK);
    pClientLayout->addWidget(pButtons);
}

// Fills grid rows 0 to 6: speaker list, speaker levels, microphone list, tone, microphone levels,
// and the two microphone checkboxes. Captions stand in column 0, and the level rows span columns 1
// to 4 below the lists and their buttons.
void AudioOptionDialog::buildDeviceRows(QGridLayout *pGrid)
{
    QWidget *pParent = pGrid->parentWidget();
    // Registers the label for retranslate(), which finds the text by object name. A new label
    // needs an entry under the same name in the table there, or it stays without text.
    auto addLabel = [this](QWidget *parent, const char *pszName) {
        auto *pLabel = new QLabel(parent);
        pLabel->setObjectName(QLatin1String(pszName));
        m_lstTextLabels << pLabel;
        return pLabel;
    };
    QLabel *pSpeakerCaption = addLabel(pParent, "label_24");
    pGrid->addWidget(pSpeakerCaption, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    m_pCmbSpeaker = new NoWheelCombobox(pParent);
    m_pCmbSpeaker->setObjectName(QStringLiteral("cmbSpeaker"));
    pGrid->addWidget(m_pCmbSpeaker, 0, 1);
    m_pBtnSwitchSpeaker = newIconButton(pParent, "btnSwitchSpeaker");
    pGrid->addWidget(m_pBtnSwitchSpeaker, 0, 3);
    m_pBtnVolumeMix = newIconButton(pParent, "btnVolumeMix");
    pGrid->addWidget(m_pBtnVolumeMix, 0, 4);

    // Builds one row with a volume slider, a delay slider and a delay box, and hands the three
    // widgets back through the pointer arguments. The volume starts at 0 and ends at nMax, which
    // is 150 for the speaker and 200 for the microphone; the delay slider counts hundredths of a
    // second.
    auto addLevelRow = [&](int nRow, const char *pszFrame, const char *pszLabel, const char *pszSlider, int nMax,
                           const char *pszDelayLabel, const char *pszDelaySlider, const char *pszDelayBox,
                           VolumeMeasureSlider **ppSlider, VolumeMeasureSlider **ppDelay, QDoubleSpinBox **ppBox) {
        QFrame *pFrame = newFrame(pParent, pszFrame);
        auto *pLayout = new QHBoxLayout(pFrame);
        pLayout->setContentsMargins(0, 0, 0, 0);
        pLayout->setSpacing(6);
        pLayout->addWidget(addLabel(pFrame, pszLabel));
        *ppSlider = newSlider(pFrame, pszSlider, 0, nMax);
        pLayout->addWidget(*ppSlider, 1);
        pLayout->addSpacing(12);
        pLayout->addWidget(addLabel(pFrame, pszDelayLabel));
        *ppDelay = newSlider(pFrame, pszDelaySlider, -100, 100);
        pLayout->addWidget(*ppDelay, 1);
        *ppBox = newDelayBox(pFrame, pszDelayBox);
        pLayout->addWidget(*ppBox);
        pGrid->addWidget(pFrame, nRow, 1, 1, 4);
    };
    addLevelRow(1, "frame", "label", "sliderAuditionSpeaker", 150, "label_4", "sliderSpeakDelay", "spSpeakDelay",
        &m_pSliderSpeaker, &m_pSliderSpeakDelay, &m_pSpSpeakDelay);

    QLabel *pMicCaption = addLabel(pParent, "label_25");
    pGrid->addWidget(pMicCaption, 2, 0, Qt::AlignRight | Qt::AlignVCenter);
    m_pCmbMic = new NoWheelCombobox(pParent);
    m_pCmbMic->setObjectName(QStringLiteral("cmbMic"));
    pGrid->addWidget(m_pCmbMic, 2, 1);
    m_pBtnSwitchMicrophone = newIconButton(pParent, "btnSwitchMicrophone");
    pGrid->addWidget(m_pBtnSwitchMicrophone, 2, 3);

    m_pFrmTone = newFrame(pParent, "frmTone");
    auto *pToneLayout = new QHBoxLayout(m_pFrmTone);
    pToneLayout->setContentsMargins(0, 0, 0, 0);
    pToneLayout->addWidget(addLabel(m_pFrmTone, "label_3"));
    // The maximum stays the slider's own default (99).
    m_pSliderTone = newSlider(m_pFrmTone, "sliderAuditionTone", -100, 99);
    m_pSliderTone->setValue(0);
    pToneLayout->addWidget(m_pSliderTone, 1);
    m_pBtnResetTone = newIconButton(m_pFrmTone, "btnResetTone");
    pToneLayout->addWidget(m_pBtnResetTone);
    pGrid->addWidget(m_pFrmTone, 3, 1, 1, 4);

    addLevelRow(4, "frame_2", "label_2", "sliderAuditionMicrophone", 200, "label_5", "sliderMicDelay", "spMicDelay",
        &m_pSliderMic, &m_pSliderMicDelay, &m_pSpMicDelay);
    m_pChbMicDenoise = new QCheckBox(pParent);
    m_pChbMicDenoise->setObjectName(QStringLiteral("chbMicDenoise"));
    pGrid->addWidget(m_pChbMicDenoise, 5, 1, 1, 4);
    m_pChbMicEnhance = new QCheckBox(pParent);
    m_pChbMicEnhance->setObjectName(QStringLiteral("chbMicEnhance"));
    pGrid->addWidget(m_pChbMicEnhance, 6, 1, 1, 4);
}

// Runs once from the constructor and again on each language change, so it may only set texts and
// must not create or connect anything.
void AudioOptionDialog::retranslate()
{
    setWindowTitle(tr("Preferences"));
    // The table is built once and holds the untranslated source texts; QT_TR_NOOP only marks them
    // for the translation tools. Translating here would freeze the language of the first call, so
    // tr() is applied in the loop below.
    static const QHash<QString, const char *> texts{{"label_24", QT_TR_NOOP("System sound:")},
        {"label", QT_TR_NOOP("Recording Volume:")}, {"label_4", QT_TR_NOOP("Delay:")},
        {"label_25", QT_TR_NOOP("Microphone:")}, {"label_3", QT_TR_NOOP("Tone:")},
        {"label_2", QT_TR_NOOP("Recording Volume:")}, {"label_5", QT_TR_NOOP("Delay:")},
        {"labVad", QT_TR_NOOP("Built-in Speaker:")},
        {"labVadTip", QT_TR_NOOP("Install a built-in speaker to have a better audio recording experience.")},
        {"label_26", QT_TR_NOOP("Recording test:")}};
    for (QLabel *pLabel : qAsConst(m_lstTextLabels)) {
        // A label whose name is not in the table yields a null pointer and keeps the text it has.
        const char *pszText = texts.value(pLabel->objectName());
        if (pszText)
            pLabel->setText(tr(pszText));
    }
    m_pBtnSwitchSpeaker->setToolTip(tr("Speaker Properties"));
    m_pBtnVolumeMix->setToolTip(tr("Volume Mixer"));
    m_pBtnSwitchMicrophone->setToolTip(tr("Microphone Properties"));
    m_pBtnResetTone->setToolTip(tr("Reset"));
    m_pChbMicDenoise->setText(tr("Microphone noise cancellation"));
    m_pChbMicEnhance->setText(tr("Microphone enhancement"));
    m_pBtnInstallVad->setText(tr("Install"));
    m_pBtnUnInstall->setToolTip(tr("Uninstall"));
    m_pChbSpeaker->setText(tr("System sound"));
    m_pChbMicrophone->setText(tr("Microphone"));
    m_pBtnAuditionRecorder->setText(tr("Recording test"));
    m_pBtnAuditionRecorder->setToolTip(tr("Recording test"));
    m_pBtnListen->setToolTip(tr("Click to prelisten"));
    m_pBtnOK->setText(tr("OK"));
    m_pBtnOK->setToolTip(tr("OK"));
    m_pLabVadState->clear();
    m_pLblAuditionTips->clear();
}

void AudioOptionDialog::changeEvent(QEvent *event)
{
    YkDialogBase::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

// Loads the dialog from the stored settings. Volumes and pitch are read from VolumeControl, the
// rest from ParameterInfo.
bool AudioOptionDialog::initFromSettings(bool bRestoreLed)
{
    m_bRestoreLed = bRestoreLed;
    setAudioSider();
    initAudioSources();
    ParameterInfo *pModel = ParameterInfo::instance();
    m_pChbMicDenoise->setChecked(pModel->isMicNoise());
    m_pChbMicEnhance->setChecked(pModel->isMicEnhance());
    const AudioOption option = pModel->getAudioOption();
    // The settings hold milliseconds and the box shows seconds: 250 becomes 0.25, and the box's
    // valueChanged then puts the slider on 25.
    m_pSpSpeakDelay->setValue(option.speakerDelayMs / 1000.0);
    m_pSpMicDelay->setValue(option.micDelayMs / 1000.0);
    return true;
}

// Loads the dialog from a preset and applies its volumes, pitch and devices at once. The pointer
// is kept and read again by askSaveChanges(), so the preset must outlive the dialog's use of it.
bool AudioOptionDialog::initFromPreset(PersetInfo *pPreset)
{
    m_pPreset = pPreset;
    ParameterInfo *pModel = ParameterInfo::instance();
    // The earlier ids are remembered because the settings are about to take the preset's ids; they
    // are put back if the preset's device is not in the list.
    const QString strRender0 = pModel->getAudioRenderID();
    const QString strCapture0 = pModel->getAudioCaptureID();
    m_strPresetRenderId = pPreset->renderId;
    m_strPresetCaptureId = pPreset->captureId;
    // Written before initAudioSources(), since the fill functions select the row whose id stands
    // in the settings.
    if (m_strPresetRenderId != strRender0)
        pModel->setAudioRenderID(m_strPresetRenderId);
    if (m_strPresetCaptureId != strCapture0)
        pModel->setAudioCaptureID(m_strPresetCaptureId);
    setPresetAudioSider();
    initAudioSources();
    m_pChbMicDenoise->setChecked(pPreset->bMicNoise);
    m_pChbMicEnhance->setChecked(pPreset->bMicGian);
    // A preset stores its delays in seconds, so unlike in initFromSettings() there is no division
    // by 1000.
    m_pSpSpeakDelay->setValue(pPreset->dSpeakerDelay);
    m_pSpMicDelay->setValue(pPreset->dMicphoneDelay);
    // A preset device missing here is not chosen: the earlier one stays.
    if (m_strPresetRenderId != strRender0) {
        // Blocked signals kept the engine from hearing of the row chosen during the fill. The
        // handler is therefore called by hand, and the list's current text already belongs to this
        // row.
        const int nIndex = m_pCmbSpeaker->findData(m_strPresetRenderId, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (nIndex < 0) {
            pModel->setAudioRenderID(strRender0);
            fillSpeakerList(); // the list shows the device still in use
        } else
            onSelectSpeakerChanged(nIndex);
    }
    if (m_strPresetCaptureId != strCapture0) {
        const int nIndex = m_pCmbMic->findData(m_strPresetCaptureId, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (nIndex < 0) {
            pModel->setAudioCaptureID(strCapture0);
            fillMicList();
        } else
            onSelectMicChanged(nIndex);
    }
    return true;
}

// Shows the levels in use without changing them. Channel 0 is the system sound and channel 1 the
// microphone, here and in the other VolumeControl calls; int() drops the fraction, so 79.6 shows
// as 79.
void AudioOptionDialog::setAudioSider()
{
    VolumeControl *pVolume = VolumeControl::instance();
    float fLevel = 0;
    pVolume->getRecordVolume(0, &fLevel);
    m_pSliderSpeaker->setValueWithTip(int(fLevel));
    pVolume->getRecordVolume(1, &fLevel);
    m_pSliderMic->setValueWithTip(int(fLevel));
    int nPitch = 0;
    pVolume->getMicPitch(&nPitch);
    m_pSliderTone->setValueWithTip(nPitch);
}

// The counterpart of setAudioSider() for a preset: it moves the sliders and also passes the values
// on, because moving a slider from code does not trigger onSetVolume().
void AudioOptionDialog::setPresetAudioSider()
{
    VolumeControl *pVolume = VolumeControl::instance();
    m_pSliderSpeaker->setValueWithTip(int(m_pPreset->nSpeakerVolume));
    // Read back from the slider, whose value cannot leave its range of 0 to 150.
    pVolume->setRecordVolume(0, m_pSliderSpeaker->value());
    m_pSliderMic->setValueWithTip(int(m_pPreset->nMicrophoneVolume));
    pVolume->setRecordVolume(1, m_pPreset->nMicrophoneVolume);
    m_pSliderTone->setValueWithTip(m_pPreset->nMicphonePitch);
    pVolume->setMicPitch(m_pSliderTone->value());
}

// Sets the two source checkboxes from the preset if there is one, otherwise from the settings,
// where any value other than 0 means on. The preset pointer must therefore be set before this
// call.
void AudioOptionDialog::initAudioSources()
{
    if (m_pPreset) {
        m_pChbMicrophone->setChecked(m_pPreset->bCapture);
        m_pChbSpeaker->setChecked(m_pPreset->bRender);
    } else {
        const AudioOption option = ParameterInfo::instance()->getAudioOption();
        m_pChbMicrophone->setChecked(option.microphone != 0);
        m_pChbSpeaker->setChecked(option.systemSound != 0);
    }
    m_pBtnAuditionRecorder->setEnabled(true);
    setRecordState(0);
    // One call refills one list, so both are needed to fill the speakers and the microphones.
    refreshDeviceList(true);
    refreshDeviceList(false);
    ParameterInfo::instance()->setAuditionRecord(false);
}

// Also the slot for device changes. It enables the controls by the devices present, then refills
// only the list the argument names: true for speakers, false for microphones.
void AudioOptionDialog::refreshDeviceList(bool bRender)
{
    DeviceManager *pDevices = DeviceManager::instance();
    const bool bHasMic = pDevices->hasMicDevice();
    const bool bHasSpeaker = pDevices->hasSpeakerDevice();
    m_pChbSpeaker->setEnabled(bHasSpeaker);
    m_pSliderSpeaker->setEnabled(bHasSpeaker);
    for (QWidget *pWidget : std::initializer_list<QWidget *>{
             m_pChbMicrophone, m_pChbMicDenoise, m_pChbMicEnhance, m_pSliderMic, m_pSliderTone})
        pWidget->setEnabled(bHasMic);
    // With neither kind of device there is nothing to test: the session is released, the test
    // state goes back to 0 and listening is disabled.
    if (!bHasMic && !bHasSpeaker) {
        m_pSession->release();
        setRecordState(0);
        m_pBtnListen->setEnabled(false);
    } else {
        m_pBtnListen->setEnabled(true);
    }
    m_pBtnAuditionRecorder->setEnabled(true);
    if (bRender)
        fillSpeakerList();
    else
        fillMicList();
}

// Row 0 is the default device with an empty id, and the engine's devices follow. A device whose
// details cannot be read is left out, so a row number says nothing reliable about the engine's
// index; the id stored with the row is what counts.
void AudioOptionDialog::fillMicList()
{
    // Clearing, adding and selecting would each report a row change, and onSelectMicChanged()
    // would then select a device in the engine.
    const QSignalBlocker blocker(m_pCmbMic);
    m_pCmbMic->clear();
    m_pCmbMic->addItem(tr("Default Device"), QString());
    const int nCount = scGetAudioCaptureDeviceCount();
    for (int i = 0; i < nCount; ++i) {
        AudioDeviceInfo info;
        if (scGetAudioCaptureDeviceInfo(i, &info) == 0)
            m_pCmbMic->addItem(fromEngineString(info.name), fromEngineString(info.id));
    }
    const QString strId = ParameterInfo::instance()->getAudioCaptureID();
    // An empty id means the default device and needs no search. If a stored id is not found, row 0
    // stays selected and the settings are left alone.
    const int nIndex = strId.isEmpty() ? -1 : m_pCmbMic->findData(strId, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (nIndex >= 0)
        m_pCmbMic->setCurrentIndex(nIndex);
}

void AudioOptionDialog::fillSpeakerList()
{
    {
        // The block ends the signal blocking before onVadStateChanged() runs. Within it, a refill
        // must not reach onSelectSpeakerChanged(), which could select a device or even open the
        // installation question.
        const QSignalBlocker blocker(m_pCmbSpeaker);
        m_pCmbSpeaker->clear();
        m_nSpeakerIndex = 0;
        const bool bVadInstalled = scIsVirtualAudioDeviceInstalled() != 0;
        const QString strVadName = QStringLiteral("Quellar Virtual Audio Device");
        // Row 0 has an empty id in both cases. While the virtual device is missing, row 1 carries
        // the marker "-1" and the engine's devices start at row 2; once it is installed, they
        // start at row 1.
        m_pCmbSpeaker->addItem(bVadInstalled ? strVadName : tr("Default Device"), QString());
        // The built-in speaker is offered for installation while it is missing.
        if (!bVadInstalled)
            m_pCmbSpeaker->addItem(strVadName, QStringLiteral("-1"));
        const int nCount = scGetAudioRenderDeviceCount();
        for (int i = 0; i < nCount; ++i) {
            AudioDeviceInfo info;
            if (scGetAudioRenderDeviceInfo(i, &info) == 0)
                m_pCmbSpeaker->addItem(fromEngineString(info.name), fromEngineString(info.id));
        }
        const QString strId = ParameterInfo::instance()->getAudioRenderID();
        const int nIndex = strId.isEmpty() ? -1 : m_pCmbSpeaker->findData(strId, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (nIndex >= 0) {
            m_pCmbSpeaker->setCurrentIndex(nIndex);
            m_nSpeakerIndex = nIndex;
        }
    }
    onVadStateChanged(scIsVirtualAudioDeviceInstalled());
}

// The marker "-1" stands for an offer to install, not for a device, so it is handled here and does
// not go on to selectDevice().
void AudioOptionDialog::onSelectSpeakerChanged(int nIndex)
{
    const QString strId = m_pCmbSpeaker->itemData(nIndex).toString();
    if (strId == QLatin1String("-1")) {
        {
            // The row is put back before the question opens, so the offer does not look selected
            // while the user decides or after Cancel. Blocking keeps this from arriving as another
            // choice.
            const QSignalBlocker blocker(m_pCmbSpeaker);
            m_pCmbSpeaker->setCurrentIndex(m_nSpeakerIndex);
        }
        const auto answer = YkMessageBox::question(this, YkProductInfo::instance()->productName(QString()),
            tr("To use the built-in speaker, you need to install its extension first. Do you want to install it?"),
            QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok, QMessageBox::Cancel);
        if (answer == QMessageBox::Ok)
            DeviceManager::instance()->installVirtualSpeaker(1, this);
        return;
    }
    selectDevice(false, strId, m_pCmbSpeaker->currentText());
}

void AudioOptionDialog::onSelectMicChanged(int nIndex)
{
    selectDevice(true, m_pCmbMic->itemData(nIndex).toString(), m_pCmbMic->currentText());
}

// A device is kept in the settings only once the engine took it; a refused
// choice puts the list back on the device still in use and says so.
void AudioOptionDialog::selectDevice(bool bMic, const QString &strId, const QString &strText)
{
    // The text must live as long as pszId, which may point into it. An empty id is passed to the
    // engine as a null pointer, the form used for the default device.
    const EngineString<kScNameLen> id(strId);
    const char16_t *pszId = strId.isEmpty() ? nullptr : id.data();
    const int nResult = bMic ? scSelectAudioCaptureDevice(pszId) : scSelectAudioRenderDevice(pszId);
    ParameterInfo *pModel = ParameterInfo::instance();
    DeviceManager *pDevices = DeviceManager::instance();
    if (nResult != 0) {
        Log(kTag, 1, "the engine refused device \"%s\": %d", qUtf8Printable(strId), nResult);
        QComboBox *pList = bMic ? m_pCmbMic : m_pCmbSpeaker;
        const QString strKept = bMic ? pModel->getAudioCaptureID() : pModel->getAudioRenderID();
        {
            const QSignalBlocker blocker(pList);
            // findData() gives -1 for an id that is not listed; qMax turns that into row 0, the
            // default entry. The signals are blocked because a row change here would start another
            // selection.
            pList->setCurrentIndex(qMax(0, pList->findData(strKept, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive)));
        }
        YkMessageBox::warning(this, YkProductInfo::instance()->productName(QString()),
            tr("The device \"%1\" cannot be used now. The device in use stays chosen.").arg(strText));
        return;
    }
    if (bMic) {
        // The id is stored before the signals go out, so receivers that read the settings find the
        // new choice.
        pModel->setAudioCaptureID(strId);
        emit pDevices->audioSelectDeviceChanged(true, strText);
        emit pDevices->audioCaptureSelectDeviceChanged();
    } else {
        pModel->setAudioRenderID(strId);
        emit pDevices->audioSelectDeviceChanged(false, strText);
        emit pDevices->audioRenderDefultDeviceChanged();
    }
}

// Compares the engine's current device with the stored choice. If they are equal there is nothing
// to do, which also covers the signal selectDevice() sends after a named device was chosen.
// Otherwise the choice is cleared, the list returns to row 0 and the new text is announced.
void AudioOptionDialog::onRenderDefaultDeviceChanged()
{
    char16_t id[kScNameLen] = {};
    scGetCurrentAudioRenderDeviceId(id);
    ParameterInfo *pModel = ParameterInfo::instance();
    if (fromEngineString(id) == pModel->getAudioRenderID())
        return;
    pModel->setAudioRenderID(QString());
    {
        const QSignalBlocker blocker(m_pCmbSpeaker);
        m_pCmbSpeaker->setCurrentIndex(0);
    }
    m_nSpeakerIndex = 0;
    emit DeviceManager::instance()->audioSelectDeviceChanged(false, m_pCmbSpeaker->currentText());
}

// States below 1 are ignored. For the rest, a stored device id hands the matter to DeviceManager;
// without one, the list goes to the default row and its text is announced. The argument false
// means the speaker side.
void AudioOptionDialog::onRenderStateChanged(int nState)
{
    if (nState < 1)
        return;
    Log(kTag, 1, "onDefultAudioRenderStateChanged no Ok");
    // The default device's state: a device the user chose stays chosen.
    if (!ParameterInfo::instance()->getAudioRenderID().isEmpty()) {
        DeviceManager::instance()->followDeviceChoice(false);
        return;
    }
    {
        const QSignalBlocker blocker(m_pCmbSpeaker);
        m_pCmbSpeaker->setCurrentIndex(0);
    }
    m_nSpeakerIndex = 0;
    emit DeviceManager::instance()->audioSelectDeviceChanged(false, m_pCmbSpeaker->currentText());
}

// The microphone's version of onRenderStateChanged(), with true for the microphone side and no
// speaker row to remember.
void AudioOptionDialog::onCaptureStateChanged(int nState)
{
    if (nState < 1)
        return;
    if (!ParameterInfo::instance()->getAudioCaptureID().isEmpty()) {
        DeviceManager::instance()->followDeviceChoice(true);
        return;
    }
    {
        const QSignalBlocker blocker(m_pCmbMic);
        m_pCmbMic->setCurrentIndex(0);
    }
    emit DeviceManager::instance()->audioSelectDeviceChanged(true, m_pCmbMic->currentText());
}

// Serves both volume sliders and tells them apart by sender(), so it works only as a slot; called
// directly it finds no slider and returns.
void AudioOptionDialog::onSetVolume(int)
{
    auto *pSlider = qobject_cast<VolumeMeasureSlider *>(sender());
    if (!pSlider)
        return;
    VolumeControl::instance()->setRecordVolume(pSlider == m_pSliderMic ? 1 : 0, pSlider->value());
    // Places the tip above the handle in proportion to the value: 75 of 150 on a slider 300 pixels
    // wide gives x = 150. Multiplying first keeps the integer division from cutting the ratio to
    // 0, and the test prevents a division by zero.
    const int nX = pSlider->maximum() > 0 ? pSlider->value() * pSlider->width() / pSlider->maximum() : 0;
    QToolTip::showText(pSlider->mapToGlobal(QPoint(nX, 0)), QString::number(pSlider->value()), pSlider);
}

void AudioOptionDialog::onSetAuditionTone(int)
{
    VolumeControl::instance()->setMicPitch(m_pSliderTone->value());
}

// The engine is told directly, because moving the slider from code raises no actionTriggered.
void AudioOptionDialog::onReSetAuditionTone()
{
    m_pSliderTone->setValueWithTip(0);
    VolumeControl::instance()->setMicPitch(0);
}

// Follows volume changes reported by VolumeControl. Type 1 is the microphone, and any other type
// moves the speaker slider.
void AudioOptionDialog::onVolumeShow(int nType, bool, float fVolume)
{
    (nType == 1 ? m_pSliderMic : m_pSliderSpeaker)->setValueWithTip(int(fVolume));
}

// The slider's hundredths become seconds, so 25 gives 0.25. The box is blocked because its
// valueChanged would write back to the slider the user is moving. The box holds the value that is
// saved later.
void AudioOptionDialog::onSetSpeakDelay(int)
{
    const QSignalBlocker blocker(m_pSpSpeakDelay);
    m_pSpSpeakDelay->setValue(m_pSliderSpeakDelay->value() / 100.0);
}

void AudioOptionDialog::onSetMicDelay(int)
{
    const QSignalBlocker blocker(m_pSpMicDelay);
    m_pSpMicDelay->setValue(m_pSliderMicDelay->value() / 100.0);
}

// The other direction, for typed or loaded delays: 0.25 s puts the slider on 25. No blocking is
// needed, since the slider reports back only on user actions.
void AudioOptionDialog::onSetslSpeakDelay(double dValue)
{
    m_pSliderSpeakDelay->setValueWithTip(int(dValue * 100));
}

void AudioOptionDialog::onSetslMicDelay(double dValue)
{
    m_pSliderMicDelay->setValueWithTip(int(dValue * 100));
}

QStringList AudioOptionDialog::systemPageArguments(int nPage)
{
    // The mixer's tabs: 1 playback, 3 output devices, 4 input devices.
    return {QStringLiteral("--tab=%1").arg(nPage)};
}

// Shows a waiting tip, starts the mixer on the given tab and removes the tip. m_pLoadingTip
// doubles as the busy mark, so it must be reset once the start has been tried.
void AudioOptionDialog::openSystemPage(int nPage)
{
    if (m_pLoadingTip)
        return; // one page at a time: the tip's own events may bring a second click
    auto *pTip = new TopMostHintDlg(tr("Loading audio settings of the system, please wait..."), this);
    m_pLoadingTip = pTip;
    pTip->setModal(true);
    pTip->show();
    // processEvents() lets the tip appear before the start, but it may also run events that
    // destroy this dialog. The guarded pointer turns null in that case, and no member may be
    // touched after that.
    const QPointer<AudioOptionDialog> pSelf(this);
    QCoreApplication::processEvents();
    if (!pSelf)
        return; // the dialog (and its tip) went with the events just run
    if (!ProcessStarter::instance()->startDetached(QLatin1String(kMixerProgram), systemPageArguments(nPage)))
        Log(kTag, 1, "%s could not be started", kMixerProgram);
    pTip->hide();
    pTip->deleteLater();
    m_pLoadingTip = nullptr;
}

// Handles three things: releases on the mixer buttons, ticks of the refresh timer, and Escape on a
// watched object. Only Escape is consumed; other events go on to the base class, so the buttons
// still get their releases.
bool AudioOptionDialog::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonRelease) {
        // Once the button has taken its release: the wait tip is modal.
        const int nPage = watched == m_pBtnSwitchMicrophone ? 4
                          : watched == m_pBtnSwitchSpeaker  ? 3
                          : watched == m_pBtnVolumeMix      ? 1
                                                            : 0;
        if (nPage != 0)
            QTimer::singleShot(0, this, [this, nPage] { openSystemPage(nPage); });
    } else if (type == QEvent::Timer && watched == m_pRefreshTimer) {
        // One tick reads the microphone's level and then the speaker's, and shows each as the
        // meter of its volume slider. The slider's own value, the recording volume, is not
        // changed.
        float fLevel = 0;
        VolumeControl::instance()->getEndpointVolume(1, &fLevel);
        m_pSliderMic->setVolumeMeasure(fLevel);
        VolumeControl::instance()->getEndpointVolume(0, &fLevel);
        m_pSliderSpeaker->setVolumeMeasure(fLevel);
    } else if (type == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // Goes through close() so that closeEvent() can ask about unsaved changes.
        close();
        return true;
    }
    return YkDialogBase::eventFilter(watched, event);
}

// Writes the values that were held back until now to ParameterInfo. With a preset loaded they go
// there too; the preset itself is not written here.
void AudioOptionDialog::saveSettings()
{
    ParameterInfo *pModel = ParameterInfo::instance();
    pModel->setMicEnhance(m_pChbMicEnhance->isChecked());
    // After the enhancement flag, which doubles the engine's level.
    VolumeControl::instance()->setRecordVolume(1, m_pSliderMic->value());
    pModel->setMicNoise(m_pChbMicDenoise->isChecked());
    // Seconds back to the milliseconds of the settings: 0.25 becomes 250.
    pModel->setSpeakerDelay(int(m_pSpSpeakDelay->value() * 1000));
    pModel->setMicDelay(int(m_pSpMicDelay->value() * 1000));
}

// The way out for the OK button, and for a close answered with Yes. It saves without a question
// and ends the dialog with the accepted result.
void AudioOptionDialog::accept()
{
    Log(kTag, 1, "accept");
    saveSettings();
    QDialog::accept();
}

// Returns false only for Cancel, meaning the dialog stays open; *pSave becomes true only for Yes.
// Volumes and devices are not compared, because their slots apply them as soon as they change.
bool AudioOptionDialog::askSaveChanges(bool *pSave)
{
    bool bSame = false;
    if (m_pPreset) {
        // A preset is compared in seconds, as the boxes show them; the settings below need the
        // factor 1000.
        bSame = m_pChbMicEnhance->isChecked() == m_pPreset->bMicGian
                && m_pChbMicDenoise->isChecked() == m_pPreset->bMicNoise
                && m_pSpSpeakDelay->value() == m_pPreset->dSpeakerDelay
                && m_pSpMicDelay->value() == m_pPreset->dMicphoneDelay;
    } else {
        ParameterInfo *pModel = ParameterInfo::instance();
        const AudioOption option = pModel->getAudioOption();
        bSame = pModel->isMicEnhance() == m_pChbMicEnhance->isChecked()
                && pModel->isMicNoise() == m_pChbMicDenoise->isChecked()
                && option.speakerDelayMs == m_pSpSpeakDelay->value() * 1000
                && option.micDelayMs == m_pSpMicDelay->value() * 1000;
    }
    *pSave = false;
    if (bSame)
        return true;
    const auto answer = YkMessageBox::question(this, tr("Preferences"),
        tr("You have changed some settings. Do you want to save the changes before exiting?"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes, QMessageBox::Cancel);
    if (answer == QMessageBox::Cancel)
        return false;
    *pSave = answer == QMessageBox::Yes;
    return true;
}

// The event is ignored on each path. On Cancel that keeps the window open; otherwise accept() or
// reject() ends the dialog, so the caller gets a proper result code.
void AudioOptionDialog::closeEvent(QCloseEvent *event)
{
    bool bSave = false;
    if (!askSaveChanges(&bSave)) {
        event->ignore();
        return;
    }
    event->ignore();
    if (bSave) {
        Log(kTag, 1, "closeEvent");
        accept();
    } else {
        reject();
    }
}
