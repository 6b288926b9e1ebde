// The webcam recorder toolbar: its option page (webcam, resolution, sound
// switches and devices, recording levels with their live bars, flips and the
// camera's property page).

#include "devices/DlgCameraStreamToolbar.h"

#include "Framework/YkProductInfo.h"
#include "Framework/ui/YkMessageBox.h"
#include "Tavrilo/NoWheelCombobox.h"
#include "devices/CameraHost.h"
#include "devices/CameraManager.h"
#include "devices/DeviceManager.h"
#include "devices/FrmAudioOption.h"
#include "devices/VolumeControl.h"
#include "engine/EngineString.h"
#include "settings/ParameterInfo.h"
#include "uikit/VolumeMeasureSlider.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// Both widgets are moved under the new frame, so callers may build them without a parent, and the
// stretch of 1 gives the field the width the lead leaves over. The returned frame lets a caller
// grey out the whole row at once.
QFrame *optionRow(QWidget *pParent, QVBoxLayout *pRows, const char *pszName, QWidget *pLead, QWidget *pField)
{
    auto *pFrame = new QFrame(pParent);
    pFrame->setObjectName(QString::fromLatin1(pszName));
    auto *pRow = new QHBoxLayout(pFrame);
    pRow->setSpacing(0);
    pRow->setContentsMargins(0, 0, 0, 0);
    pLead->setParent(pFrame);
    pField->setParent(pFrame);
    pRow->addWidget(pLead);
    pRow->addWidget(pField, 1);
    pRows->addWidget(pFrame);
    return pFrame;
}

QLabel *rowLabel(const char *pszName, const QString &strText)
{
    auto *pLabel = new QLabel(strText);
    pLabel->setObjectName(QString::fromLatin1(pszName));
    return pLabel;
}

// The range starts at 0 and the caller sets its end: 150 for the system sound and 200 for the
// microphone, so the same bar position stands for different values on the two sliders.
VolumeMeasureSlider *levelSlider(const char *pszName, int nMaximum)
{
    auto *pSlider = new VolumeMeasureSlider();
    pSlider->setObjectName(QString::fromLatin1(pszName));
    pSlider->setOrientation(Qt::Horizontal);
    pSlider->setRange(0, nMaximum);
    return pSlider;
}

// The level starts at 100, so a read that writes nothing leaves the slider there. The fraction is
// cut, not rounded: 79.9 gives 79.
int startLevel(int nType)
{
    float fLevel = 100.0f;
    VolumeControl::instance()->getRecordVolume(nType, &fLevel);
    return int(fLevel);
}

} // namespace

// Builds the page top down, then connects the signals, then puts in the first levels and device
// names. The other methods use the widget members without a null check, so this has to run before
// them. The two combo boxes stay empty here; initCameraList and initResolutionList fill them
// later.
QFrame *DlgCameraStreamToolbar::buildOptionPage()
{
    auto *pOther = new QFrame(this);
    pOther->setObjectName(QStringLiteral("frmOther"));
    auto *pColumns = new QHBoxLayout(pOther);
    pColumns->setSpacing(0);
    pColumns->setContentsMargins(0, 0, 0, 0);
    auto *pSetting = new QFrame(pOther);
    pSetting->setObjectName(QStringLiteral("frmSetting"));
    auto *pRows = new QVBoxLayout(pSetting);
    pRows->setSpacing(0);
    pRows->setContentsMargins(0, 0, 0, 0);

    m_pCmbCameras = new NoWheelCombobox();
    m_pCmbCameras->setObjectName(QStringLiteral("cmbCameras"));
    optionRow(pSetting, pRows, "frame", rowLabel("label_2", tr("Webcam：")), m_pCmbCameras);
    m_pCmbStreamInfo = new NoWheelCombobox();
    m_pCmbStreamInfo->setObjectName(QStringLiteral("cmbStreamInfo"));
    optionRow(pSetting, pRows, "frame_2", rowLabel("label_3", tr("Resolution:")), m_pCmbStreamInfo);

    m_pChbSysSound = new QCheckBox(tr("System Sound:"));
    m_pChbSysSound->setObjectName(QStringLiteral("chbSysSound"));
    m_pFrmSpeakerAudio = new FrmAudioOption();
    m_pFrmSpeakerAudio->setObjectName(QStringLiteral("frmSpeakerAudio"));
    // The row frames are kept as members because they are switched on another ground than their
    // contents: a frame follows whether a device exists, while the picker and the slider inside
    // follow the check box.
    m_pFrameSys = optionRow(pSetting, pRows, "frame_7", m_pChbSysSound, m_pFrmSpeakerAudio);
    m_pSliderAudioVolume = levelSlider("sliderAudioVolume", 150);
    m_pFrameSysLevel = optionRow(pSetting, pRows, "frame_6", rowLabel("label_4", tr("Volume:")), m_pSliderAudioVolume);

    m_pChbMic = new QCheckBox(tr("Microphone:"));
    m_pChbMic->setObjectName(QStringLiteral("chbMic"));
    m_pFrmMicAudio = new FrmAudioOption();
    m_pFrmMicAudio->setObjectName(QStringLiteral("frmMicAudio"));
    m_pFrameMic = optionRow(pSetting, pRows, "frame_9", m_pChbMic, m_pFrmMicAudio);
    m_pSliderMiroVolume = levelSlider("sliderMiroVolume", 200);
    m_pFrameMicLevel = optionRow(pSetting, pRows, "frame_10", rowLabel("label_5", tr("Volume:")), m_pSliderMiroVolume);

    auto *pRotate = new QFrame();
    pRotate->setObjectName(QStringLiteral("frmRotate"));
    auto *pRotateRow = new QHBoxLayout(pRotate);
    pRotateRow->setSpacing(0);
    pRotateRow->setContentsMargins(0, 0, 0, 0);
    // The loop runs over the addresses of the two members, so each new button is stored in its own
    // member and lands in the row in that order. Without a focus policy of NoFocus a click would
    // take the keyboard focus from the widget that has it.
    for (QToolButton **ppButton : {&m_pBtnLevel, &m_pBtnVertical}) {
        *ppButton = new QToolButton(pRotate);
        (*ppButton)->setFocusPolicy(Qt::NoFocus);
        pRotateRow->addWidget(*ppButton);
    }
    m_pBtnLevel->setObjectName(QStringLiteral("btnLevel"));
    m_pBtnLevel->setToolTip(tr("Horizontal Flip"));
    m_pBtnVertical->setObjectName(QStringLiteral("btnVertical"));
    m_pBtnVertical->setToolTip(tr("Vertical Flip"));
    pRotateRow->addStretch(1);
    optionRow(pSetting, pRows, "frame_3", rowLabel("label_10", tr("Rotation:")), pRotate);
    pColumns->addWidget(pSetting, 1);

    auto *pProperty = new QFrame(pOther);
    pProperty->setObjectName(QStringLiteral("frmProperty"));
    auto *pPropertyColumn = new QVBoxLayout(pProperty);
    pPropertyColumn->setSpacing(0);
    pPropertyColumn->setContentsMargins(0, 0, 0, 0);
    m_pLblProperty = new QLabel(
        QStringLiteral("<span style=\" text-decoration: underline;\">%1</span>").arg(tr("Property")), pProperty);
    m_pLblProperty->setObjectName(QStringLiteral("lblProperty"));
    m_pLblProperty->setCursor(Qt::PointingHandCursor);
    pPropertyColumn->addWidget(m_pLblProperty);
    pPropertyColumn->addStretch(1);
    pColumns->addWidget(pProperty);

    // currentIndexChanged also fires when code changes the index, not just for the user. That is
    // why each method that fills or moves these boxes blocks their signals first.
    connect(m_pCmbCameras, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &DlgCameraStreamToolbar::onHandleCmbChange);
    connect(m_pCmbStreamInfo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &DlgCameraStreamToolbar::onHandleCmbChange);
    // clicked is emitted for user action but not for setChecked, so updateAudioState can set the
    // boxes from the settings without coming back into onSoundHandle.
    connect(m_pChbSysSound, &QCheckBox::clicked, this, &DlgCameraStreamToolbar::onSoundHandle);
    connect(m_pChbMic, &QCheckBox::clicked, this, &DlgCameraStreamToolbar::onSoundHandle);
    // Queued, so the volume work and the tool tip run from the event loop after the slider has
    // finished its own change. Each queued call carries the value it was emitted with, and
    // sender() still names the slider.
    connect(m_pSliderAudioVolume, &QSlider::valueChanged, this, &DlgCameraStreamToolbar::onSetVolume,
        Qt::QueuedConnection);
    connect(m_pSliderMiroVolume, &QSlider::valueChanged, this, &DlgCameraStreamToolbar::onSetVolume,
        Qt::QueuedConnection);
    connect(m_pBtnLevel, &QToolButton::clicked, this, &DlgCameraStreamToolbar::onBtnClicedHandle);
    connect(m_pBtnVertical, &QToolButton::clicked, this, &DlgCameraStreamToolbar::onBtnClicedHandle);
    connect(DeviceManager::instance(), &DeviceManager::audioDeviceChanged, this,
        &DlgCameraStreamToolbar::onAudioChange);

    // The signals are blocked so that showing the stored level does not reach onSetVolume, which
    // would send an event, write the level back and pop up a tool tip. Type 0 is the system sound
    // and type 1 the microphone, as in the rest of this page.
    for (VolumeMeasureSlider *pSlider : {m_pSliderAudioVolume, m_pSliderMiroVolume}) {
        const QSignalBlocker block(pSlider);
        pSlider->setValueWithTip(startLevel(pSlider == m_pSliderAudioVolume ? 0 : 1));
    }
    // A row starts as kind 0, so the microphone row would show and follow the speaker device
    // without its setType call. The owner becomes the parent of the dialog that a row opens.
    m_pFrmSpeakerAudio->setType(0);
    m_pFrmMicAudio->setType(1);
    m_pFrmSpeakerAudio->setOwner(this);
    m_pFrmMicAudio->setOwner(this);
    return pOther;
}

// The two volume sliders are left out on purpose of the list's reach: their state is set by
// updateAudioState and onSoundHandle alone. Enabling a widget here has no visible effect while its
// row frame is disabled, because Qt keeps the children of a disabled parent disabled.
void DlgCameraStreamToolbar::setDeviceControlsEnabled(bool bEnabled)
{
    for (QWidget *pWidget : std::initializer_list<QWidget *>{m_pCmbCameras, m_pCmbStreamInfo, m_pLblProperty,
             m_pChbSysSound, m_pChbMic, m_pBtnLevel, m_pBtnVertical, m_pFrmSpeakerAudio, m_pFrmMicAudio})
        pWidget->setEnabled(bEnabled);
}

// Reloads the cameras and the sound switches but not the resolutions; those depend on the camera
// and are reloaded by setCurrentCamera.
void DlgCameraStreamToolbar::refreshDevices()
{
    initCameraList();
    updateAudioState();
}

void DlgCameraStreamToolbar::setPropertyEnabled(bool bEnabled)
{
    m_pLblProperty->setEnabled(bEnabled);
}

// Clearing and filling the box moves its current index, and with the signals live that would
// switch the camera and save the settings through onHandleCmbChange. The device id travels as item
// data, so two cameras with the same name stay distinct.
void DlgCameraStreamToolbar::initCameraList()
{
    const QSignalBlocker block(m_pCmbCameras);
    m_pCmbCameras->clear();
    const QList<CameraDeviceInfo> cameras = DeviceManager::instance()->getCameraList();
    for (const CameraDeviceInfo &camera : cameras)
        m_pCmbCameras->addItem(fromEngineString(camera.name), fromEngineString(camera.id));
    // The first item added becomes current by itself, so a search is needed just for two or more
    // cameras. With cameras A and B and a saved id of B, findData gives 1 and B is selected; for a
    // saved id that is not listed it gives -1 and A stays selected.
    if (cameras.size() >= 2) {
        const int nIndex = m_pCmbCameras->findData(m_cameraOption.deviceId);
        if (nIndex >= 0)
            m_pCmbCameras->setCurrentIndex(nIndex);
    }
}

// The manager gets the address of m_nResolutionIndex and is called once, before the loop starts,
// so the index is read only after the list has been fetched. The same member later serves as the
// entry to return to when the user declines a change.
void DlgCameraStreamToolbar::initResolutionList()
{
    const QSignalBlocker block(m_pCmbStreamInfo);
    m_pCmbStreamInfo->clear();
    for (const QString &strSize : CameraManager::instance()->supportedResolutionList(&m_nResolutionIndex))
        m_pCmbStreamInfo->addItem(strSize, strSize);
    m_pCmbStreamInfo->setCurrentIndex(m_nResolutionIndex);
}

// Shows a camera without switching to it: the signals are blocked, so onChangeCamera is not
// called. An id that is not in the box leaves the selection as it is, but the resolutions are
// reloaded in either case.
void DlgCameraStreamToolbar::setCurrentCamera(const QString &strId)
{
    {
        const QSignalBlocker block(m_pCmbCameras);
        const int nIndex = m_pCmbCameras->findData(strId);
        if (nIndex >= 0)
            m_pCmbCameras->setCurrentIndex(nIndex);
    }
    initResolutionList();
}

// Works on two levels: the row frames follow whether a device exists, and the slider, picker and
// tick inside follow the stored switch. With the microphone switched on but none connected, the
// box stays ticked in a greyed row, and the slider counts as disabled, so readIdleLevels skips it.
void DlgCameraStreamToolbar::updateAudioState()
{
    DeviceManager *pDevices = DeviceManager::instance();
    const AudioOption audio = ParameterInfo::instance()->getAudioOption();
    m_pFrameMic->setEnabled(pDevices->hasMicDevice());
    m_pFrameMicLevel->setEnabled(pDevices->hasMicDevice());
    const bool bMic = audio.microphone != 0;
    m_pSliderMiroVolume->setEnabled(bMic);
    m_pFrmMicAudio->setEnabled(bMic);
    m_pChbMic->setChecked(bMic);
    m_pFrameSys->setEnabled(pDevices->hasSpeakerDevice());
    m_pFrameSysLevel->setEnabled(pDevices->hasSpeakerDevice());
    const bool bSystem = audio.systemSound != 0;
    m_pSliderAudioVolume->setEnabled(bSystem);
    m_pFrmSpeakerAudio->setEnabled(bSystem);
    m_pChbSysSound->setChecked(bSystem);
}

// Touches just the row frames. The stored switch and the tick are left alone, so a device that
// comes back finds its row as the user left it.
void DlgCameraStreamToolbar::onAudioChange(bool bRender)
{
    DeviceManager *pDevices = DeviceManager::instance();
    if (bRender) {
        m_pFrameSys->setEnabled(pDevices->hasSpeakerDevice());
        m_pFrameSysLevel->setEnabled(pDevices->hasSpeakerDevice());
    } else {
        m_pFrameMic->setEnabled(pDevices->hasMicDevice());
        m_pFrameMicLevel->setEnabled(pDevices->hasMicDevice());
    }
}

// One slot serves both boxes and tells them apart by sender(); with another sender it does
// nothing. The setting is written before the signal goes out, so a directly connected receiver
// that reads the settings sees the new state.
void DlgCameraStreamToolbar::onSoundHandle(bool bChecked)
{
    ParameterInfo *pModel = ParameterInfo::instance();
    CameraManager *pCamera = CameraManager::instance();
    if (sender() == m_pChbMic) {
        m_pSliderMiroVolume->setEnabled(bChecked);
        m_pFrmMicAudio->setEnabled(bChecked);
        pModel->setMicEnable(bChecked);
        emit pCamera->sigMicChange(bChecked);
    } else if (sender() == m_pChbSysSound) {
        m_pSliderAudioVolume->setEnabled(bChecked);
        m_pFrmSpeakerAudio->setEnabled(bChecked);
        pModel->setAudioEnable(bChecked);
        emit pCamera->sigSpeakChange(bChecked);
    }
}

// Reached from both sliders, with sender() choosing the event code and the record type. The value
// is passed on in slider units, up to 150 or 200, without scaling.
void DlgCameraStreamToolbar::onSetVolume(int nValue)
{
    auto *pSlider = qobject_cast<VolumeMeasureSlider *>(sender());
    if (!pSlider)
        return;
    const bool bMic = pSlider == m_pSliderMiroVolume;
    CameraHost::instance()->sendEvent(bMic ? 0x5006 : 0x5005, QStringLiteral("webcam_volume"), QString());
    VolumeControl::instance()->setRecordVolume(bMic ? 1 : 0, float(nValue));
    // Places the tip above the handle by proportion. For the microphone slider with a width of 300
    // and a value of 50, 50 * 300 / 200 gives 75 pixels from the left. The check on the maximum
    // avoids a division by zero.
    const int nX = pSlider->maximum() > 0 ? nValue * pSlider->width() / pSlider->maximum() : 0;
    QToolTip::showText(pSlider->mapToGlobal(QPoint(nX, 0)), QString::number(nValue), pSlider);
}

// The level bars have two sources: the host's meter during a recording, and otherwise a timer that
// ticks every 100 ms. The isActive check keeps a repeated call from restarting the running
// interval.
void DlgCameraStreamToolbar::startLevelMetering()
{
    CameraHost *pHost = CameraHost::instance();
    if (pHost->isRecordStarted())
        pHost->startAudioMeter();
    else if (!m_pLevelTimer->isActive())
        m_pLevelTimer->start(100);
}

void DlgCameraStreamToolbar::stopLevelMetering()
{
    CameraHost *pHost = CameraHost::instance();
    if (pHost->isRecordStarted())
        pHost->stopAudioMeter();
    else if (m_pLevelTimer->isActive())
        m_pLevelTimer->stop();
}

// Does nothing during a recording, when the host's meter is the source. A disabled slider is
// skipped, which also covers a row greyed out because it has no device.
void DlgCameraStreamToolbar::readIdleLevels()
{
    if (CameraHost::instance()->isRecordStarted())
        return;
    VolumeControl *pVolume = VolumeControl::instance();
    float fLevel = 0.0f;
    if (m_pSliderMiroVolume->isEnabled()) {
        pVolume->getEndpointVolume(1, &fLevel);
        m_pSliderMiroVolume->setVolumeMeasure(fLevel);
    }
    if (m_pSliderAudioVolume->isEnabled()) {
        // Reset so that a read that writes nothing shows silence here and not the microphone level
        // read just above.
        fLevel = 0.0f;
        pVolume->getEndpointVolume(0, &fLevel);
        m_pSliderAudioVolume->setVolumeMeasure(fLevel);
    }
}

void DlgCameraStreamToolbar::onAudioMeter(bool bMic, float fLevel)
{
    VolumeMeasureSlider *pSlider = bMic ? m_pSliderMiroVolume : m_pSliderAudioVolume;
    if (pSlider->isEnabled())
        pSlider->setVolumeMeasure(fLevel);
}

// Handles both boxes by sender(). A camera change is passed on at once, while a resolution change
// first asks if the canvas has been edited. Both end in saveSetting, except for a declined
// resolution, which changes nothing.
void DlgCameraStreamToolbar::onHandleCmbChange(int nIndex)
{
    CameraManager *pCamera = CameraManager::instance();
    if (sender() == m_pCmbCameras) {
        m_cameraOption.deviceId = m_pCmbCameras->itemData(nIndex).toString();
        pCamera->onChangeCamera(m_cameraOption.deviceId);
    } else if (sender() == m_pCmbStreamInfo) {
        if (isCanvasEdited()) {
            const auto answer = YkMessageBox::question(this, YkProductInfo::instance()->productName(QString()),
                tr("If you change the resolution, your editing and drawing on the current canvas will be "
                   "cleared. Are you sure to change?"),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
            // The box already shows the new entry when the question appears. If entry 2 is in use
            // and the user picks 4 and then declines, the box is set back to 2, with signals
            // blocked so that this does not ask again.
            if (answer != QMessageBox::Yes) {
                const QSignalBlocker block(m_pCmbStreamInfo);
                m_pCmbStreamInfo->setCurrentIndex(m_nResolutionIndex);
                return;
            }
            clearCanvas(false);
            resetDrawing();
        }
        // Updated only past the question, so it keeps naming the entry in use for the next
        // refusal.
        m_nResolutionIndex = nIndex;
        pCamera->setResolution(m_pCmbStreamInfo->itemData(nIndex).toString());
    }
    saveSetting();
}

// The size is asked from the manager and not parsed from the box text, so it must be called after
// the manager got the new resolution. The device id is taken from the box, which makes the shown
// camera the saved one.
void DlgCameraStreamToolbar::saveSetting()
{
    m_cameraOption.deviceId = m_pCmbCameras->currentData().toString();
    CameraManager::instance()->getCurrentResolution(&m_cameraOption.width, &m_cameraOption.height);
    ParameterInfo::instance()->setCameraOption(m_cameraOption);
}
