/*
 * Turns a stored device id into a readable name and opens the sound options dialog to change it.
 * The text goes from the id through deviceTextOf to showText, which keeps the full string and puts
 * a shortened one on the label. Signals from DeviceManager are filtered by m_nKind, so setType or
 * setPresetType should come first; until then the row acts as kind 0. In preset mode an accepted
 * dialog is copied from the current settings into the preset record.
 */
#include "devices/FrmAudioOption.h"

#include "Framework/YkResourceMgr.h"
#include "devices/AudioOptionDialog.h"
#include "devices/AuditionRecorder.h"
#include "devices/CameraManager.h"
#include "devices/DeviceManager.h"
#include "engine/EngineApi.h"
#include "engine/EngineString.h"
#include "settings/ParameterInfo.h"
#include "settings/PersetInfo.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace {
const char *const kVadName = "Quellar Virtual Audio Device";
} // namespace

FrmAudioOption::FrmAudioOption(QWidget *parent)
    : QFrame(parent)
    , m_pOwner(this)
{
    setObjectName(QStringLiteral("FrmAudioOption"));
    setWindowTitle(tr("Frame"));
    resize(400, 27);
    setFrameShape(QFrame::NoFrame);
    setFrameShadow(QFrame::Plain);
    auto *pLayout = new QHBoxLayout(this);
    pLayout->setObjectName(QStringLiteral("horizontalLayout"));
    pLayout->setSpacing(0);
    pLayout->setContentsMargins(0, 0, 0, 0);
    m_pLabInfo = new QLabel(tr("Default Device"), this);
    m_pLabInfo->setObjectName(QStringLiteral("labInfo"));
    m_pLabInfo->setMinimumWidth(1);
    pLayout->addWidget(m_pLabInfo, 1);
    m_pBtnChoose = new QToolButton(this);
    m_pBtnChoose->setObjectName(QStringLiteral("btnChoose"));
    m_pBtnChoose->setToolTip(tr("Choose device"));
    pLayout->addWidget(m_pBtnChoose);
    m_strFullText = m_pLabInfo->text();

    connect(m_pBtnChoose, &QToolButton::clicked, this, &FrmAudioOption::onChoose);
    DeviceManager *pDevices = DeviceManager::instance();
    connect(pDevices, &DeviceManager::audioSelectDeviceChanged, this, &FrmAudioOption::setDeviceText);
    connect(pDevices, &DeviceManager::audioDeviceChanged, this, &FrmAudioOption::onDeviceListChanged);
    connect(pDevices, &DeviceManager::audioRenderDefultDeviceChanged, this, &FrmAudioOption::onRenderDefaultChanged);
    // The state signals carry no device kind, so each lambda adds it: false for playback, true for
    // capture.
    connect(pDevices, &DeviceManager::defultAudioRenderStateChanged, this,
        [this](int nState) { onStateChanged(false, nState); });
    connect(pDevices, &DeviceManager::defultAudioCaptureStateChanged, this,
        [this](int nState) { onStateChanged(true, nState); });
}

// The dialog may be a child of the owner and not of this row, so Qt would not delete it along with
// the row. Deleting a null pointer is harmless when no dialog is open.
FrmAudioOption::~FrmAudioOption()
{
    delete m_pDialog.data();
}

void FrmAudioOption::setType(int nKind)
{
    m_nKind = nKind;
    ParameterInfo *pModel = ParameterInfo::instance();
    showText(deviceTextOf(nKind == 1 ? pModel->getAudioCaptureID() : pModel->getAudioRenderID()));
}

// The kind is set before the lookup because deviceTextOf reads it to choose the list. No method
// here leaves preset mode again, so a later setType changes the kind and text only.
void FrmAudioOption::setPresetType(int nKind, const QString &strDeviceId, PersetInfo *pRecord)
{
    m_pRecord = pRecord;
    m_bPresetMode = true;
    m_nKind = nKind;
    showText(deviceTextOf(strDeviceId));
}

QString FrmAudioOption::defaultText() const
{
    if (m_nKind == 0 && scIsVirtualAudioDeviceInstalled() != 0)
        return QLatin1String(kVadName);
    return tr("Default Device");
}

// Falls back to the default text for an empty id and for an id that is not in the list. The second
// bound covers a name list shorter than the id list.
QString FrmAudioOption::deviceTextOf(const QString &strId) const
{
    QString strText = defaultText();
    if (strId.isEmpty())
        return strText;
    QStringList lstIds, lstNames;
    if (m_nKind == 1)
        DeviceManager::instance()->getMicDevices(lstIds, lstNames);
    else
        DeviceManager::instance()->getSpeakerDevices(lstIds, lstNames);
    const int nIndex = lstIds.indexOf(strId);
    if (nIndex >= 0 && nIndex < lstNames.size())
        strText = lstNames.at(nIndex);
    return strText;
}

// Keeps the full text apart from the label, so a resize shortens from the original and a widened
// row regains its letters. A label 200 wide at a zoom of 2 leaves 200 - 14 = 186 for the text;
// qMax stops a very narrow label from giving a negative width.
void FrmAudioOption::showText(const QString &strText)
{
    m_strFullText = strText;
    const int nWidth = int(m_pLabInfo->width() - 7 * YkResourceMgr::getZoomDPI());
    m_pLabInfo->setText(m_pLabInfo->fontMetrics().elidedText(strText, Qt::ElideMiddle, qMax(0, nWidth)));
}

void FrmAudioOption::setDeviceText(bool bMic, const QString &strText)
{
    if (int(bMic) != m_nKind)
        return;
    showText(strText);
}

void FrmAudioOption::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    showText(m_strFullText);
}

void FrmAudioOption::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    setWindowTitle(tr("Frame"));
    m_pBtnChoose->setToolTip(tr("Choose device"));
    ParameterInfo *pModel = ParameterInfo::instance();
    const QString strId = m_nKind == 1 ? pModel->getAudioCaptureID() : pModel->getAudioRenderID();
    showText(strId.isEmpty() ? defaultText() : tr("Default Device"));
}

void FrmAudioOption::onChoose()
{
    CameraManager::instance()->setRaiseAllowed(false);
    if (!m_pDialog) {
        m_pDialog = new AudioOptionDialog(m_pOwner ? m_pOwner.data() : this);
        // Queued, so the dialog is let go after it has finished emitting, not in the middle of it.
        // Until then m_pDialog stays set, which also keeps onStateChanged from acting.
        auto forget = [this] {
            if (m_pDialog)
                m_pDialog->deleteLater();
            m_pDialog = nullptr;
        };
        connect(m_pDialog, &QDialog::accepted, this, forget, Qt::QueuedConnection);
        connect(m_pDialog, &QDialog::rejected, this, forget, Qt::QueuedConnection);
    }
    if (m_bPresetMode && m_pRecord)
        m_pDialog->initFromPreset(m_pRecord);
    else
        m_pDialog->initFromSettings(true);
    // exec runs its own event loop, in which this row can be destroyed. The guard is a local, so
    // it can be tested afterwards without touching a member of a dead object.
    const QPointer<FrmAudioOption> pAlive(this);
    const int nResult = m_pDialog->exec();
    if (!pAlive)
        return;
    // The result is read from the current settings, not from the dialog. The delays change from
    // milliseconds to seconds on the way: 250 becomes 0.25.
    if (nResult == QDialog::Accepted && m_bPresetMode && m_pRecord) {
        ParameterInfo *pModel = ParameterInfo::instance();
        const AudioOption option = pModel->getAudioOption();
        m_pRecord->renderId = pModel->getAudioRenderID();
        m_pRecord->captureId = pModel->getAudioCaptureID();
        m_pRecord->bMicNoise = pModel->isMicNoise();
        m_pRecord->bMicGian = pModel->isMicEnhance();
        m_pRecord->dSpeakerDelay = option.speakerDelayMs / 1000.0;
        m_pRecord->dMicphoneDelay = option.micDelayMs / 1000.0;
        emit sgUpdateAudioOptionInfo();
    }
    CameraManager::instance()->setRaiseAllowed(true);
}

// Acts for the microphone row alone and stays out of a running recording. followDeviceChoice comes
// before the stored id is read, so the text reflects whatever it settled.
void FrmAudioOption::onDeviceListChanged(bool bRender)
{
    if (bRender || m_nKind != 1 || AuditionRecorder::isProgramRecording())
        return;
    DeviceManager::instance()->followDeviceChoice(true);
    showText(deviceTextOf(ParameterInfo::instance()->getAudioCaptureID()));
}

void FrmAudioOption::onRenderDefaultChanged()
{
    if (m_nKind != 0)
        return;
    char16_t id[kScNameLen] = {};
    scGetCurrentAudioRenderDeviceId(id);
    ParameterInfo *pModel = ParameterInfo::instance();
    // A pick in FrmAudioOptionMain emits this signal too, after storing its id. While the engine
    // reports that same id the choice is kept; any other id clears the stored one and the row
    // shows the default.
    if (fromEngineString(id) == pModel->getAudioRenderID())
        return;
    pModel->setAudioRenderID(QString());
    showText(defaultText());
}

void FrmAudioOption::onStateChanged(bool bMic, int nState)
{
    if (int(bMic) != m_nKind || m_pDialog || AuditionRecorder::isProgramRecording() || nState <= 0)
        return;
    // The default device's state: a device the user chose stays chosen.
    DeviceManager::instance()->followDeviceChoice(bMic);
    ParameterInfo *pModel = ParameterInfo::instance();
    showText(deviceTextOf(bMic ? pModel->getAudioCaptureID() : pModel->getAudioRenderID()));
}
