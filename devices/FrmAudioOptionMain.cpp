/*
 * Builds one radio button per sound device and turns a click into an engine selection, a stored id
 * and a signal to the other views. The stored id in ParameterInfo is the single source: rebuild
 * derives the ticks from it, so each handler settles the id first and rebuilds afterwards. A
 * successful click is announced through DeviceManager, whose signal comes back to this same list
 * and rebuilds it.
 */
#include "devices/FrmAudioOptionMain.h"

#include "Framework/ui/YkMessageBox.h"
#include "Framework/YkProductInfo.h"
#include "Utility/Log.h"
#include "devices/AudioOptionDialog.h"
#include "devices/AuditionRecorder.h"
#include "devices/DeviceManager.h"
#include "engine/EngineApi.h"
#include "engine/EngineString.h"
#include "settings/ParameterInfo.h"

#include <QEvent>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QVariant>

namespace {

// Ties a button to its device. The default entry never gets this property, so reading it there
// gives an empty string, which is also how the settings store the default.
const char *const kDeviceIdProperty = "DeviceID";

} // namespace

FrmAudioOptionMain::FrmAudioOptionMain(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("FrmAudioOptionMain"));
    setFrameShape(QFrame::NoFrame);
    auto *pLayout = new QVBoxLayout(this);
    pLayout->setObjectName(QStringLiteral("verticalLayout"));
    pLayout->setSpacing(0);
    pLayout->setContentsMargins(0, 0, 0, 0);
    m_pLabInfo = new QLabel(this);
    m_pLabInfo->setObjectName(QStringLiteral("labInfo"));
    pLayout->addWidget(m_pLabInfo);
    auto *pDevices = new QFrame(this);
    pDevices->setObjectName(QStringLiteral("frmDevice"));
    pDevices->setFrameShape(QFrame::NoFrame);
    auto *pDevicesLayout = new QVBoxLayout(pDevices);
    pDevicesLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    pDevicesLayout->setSpacing(0);
    pDevicesLayout->setContentsMargins(0, 0, 0, 0);
    m_pDeviceLayout = new QVBoxLayout;
    m_pDeviceLayout->setObjectName(QStringLiteral("deviceLayout"));
    pDevicesLayout->addLayout(m_pDeviceLayout);
    pLayout->addWidget(pDevices);
    retranslate();

    DeviceManager *pDevicesHub = DeviceManager::instance();
    // The text in the signal is not needed, since rebuild reads the stored id. The signal also
    // arrives from this list's own click, so a rebuild can happen while the clicked button is
    // still emitting.
    connect(pDevicesHub, &DeviceManager::audioSelectDeviceChanged, this, [this](bool bMic, const QString &) {
        if (int(bMic) == m_nKind)
            rebuild();
    });
    connect(pDevicesHub, &DeviceManager::audioDeviceChanged, this, &FrmAudioOptionMain::onDeviceListChanged);
    connect(pDevicesHub, &DeviceManager::audioRenderDefultDeviceChanged, this, [this] {
        if (m_nKind != 0)
            return;
        char16_t id[kScNameLen] = {};
        scGetCurrentAudioRenderDeviceId(id);
        ParameterInfo *pModel = ParameterInfo::instance();
        // A click on a speaker emits this signal after its id was stored, so equal ids mean the
        // pick stands. A different id means that playback has moved elsewhere, and the stored
        // choice is dropped for the default.
        if (fromEngineString(id) != pModel->getAudioRenderID()) {
            pModel->setAudioRenderID(QString());
            rebuild();
        }
    });
    connect(pDevicesHub, &DeviceManager::defultAudioRenderStateChanged, this,
        [this](int nState) { onStateChanged(false, nState); });
    connect(pDevicesHub, &DeviceManager::defultAudioCaptureStateChanged, this,
        [this](int nState) { onStateChanged(true, nState); });
}

// Only a change on the capture side reaches the list, and not during a recording, so the device in
// use is not swapped under it.
void FrmAudioOptionMain::onDeviceListChanged(bool bRender)
{
    if (bRender || m_nKind != 1 || AuditionRecorder::isProgramRecording())
        return;
    DeviceManager::instance()->followDeviceChoice(true);
    rebuild();
}

void FrmAudioOptionMain::onStateChanged(bool bMic, int nState)
{
    if (int(bMic) != m_nKind || nState <= 0 || AuditionRecorder::isProgramRecording())
        return;
    // The default device's state: a device the user chose stays chosen.
    DeviceManager::instance()->followDeviceChoice(bMic);
    rebuild();
}

void FrmAudioOptionMain::setType(int nKind)
{
    m_nKind = nKind;
    rebuild();
}

void FrmAudioOptionMain::retranslate()
{
    setWindowTitle(tr("Frame"));
    m_pLabInfo->setText(tr("Audio Device:"));
}

// The button gets its parent when it enters the layout; as siblings under one parent, radio
// buttons exclude each other without a button group. The tool tip doubles as storage for the name,
// which the click handler reads back.
QRadioButton *FrmAudioOptionMain::addButton(const QString &strText, bool bChecked)
{
    auto *pButton = new QRadioButton(strText);
    pButton->setObjectName(QStringLiteral("DeviceRadioButton"));
    pButton->setToolTip(strText);
    pButton->setChecked(bChecked);
    m_pDeviceLayout->addWidget(pButton);
    m_lstButtons << pButton;
    connect(pButton, &QRadioButton::clicked, this, &FrmAudioOptionMain::onRadioButtonClicked);
    return pButton;
}

// Discards the old buttons and makes the list anew. With devices A and B and a stored C that is
// missing, the result is the default entry, A, B and a ticked, disabled entry for C.
void FrmAudioOptionMain::rebuild()
{
    // deleteLater is needed because one of these buttons may be the sender of the click that led
    // here. Since they live on for a while, they are taken out of the layout and hidden, or they
    // would show among the new ones.
    for (QRadioButton *pButton : qAsConst(m_lstButtons)) {
        m_pDeviceLayout->removeWidget(pButton);
        pButton->hide();
        pButton->deleteLater();
    }
    m_lstButtons.clear();
    ParameterInfo *pModel = ParameterInfo::instance();
    const QString strStored = m_nKind == 1 ? pModel->getAudioCaptureID() : pModel->getAudioRenderID();
    QStringList lstIds, lstNames;
    if (m_nKind == 1)
        DeviceManager::instance()->getMicDevices(lstIds, lstNames);
    else
        DeviceManager::instance()->getSpeakerDevices(lstIds, lstNames);
    addButton(tr("Default Device"), strStored.isEmpty());
    // Bounded by the shorter list, so an id without a name is left out and not read past the end.
    for (int i = 0; i < lstIds.size() && i < lstNames.size(); ++i) {
        QRadioButton *pButton = addButton(lstNames.at(i), !strStored.isEmpty() && strStored == lstIds.at(i));
        pButton->setProperty(kDeviceIdProperty, lstIds.at(i));
    }
    // A chosen device that is not connected stays ticked (greyed) until it
    // is back; the default device records meanwhile.
    if (!strStored.isEmpty() && !lstIds.contains(strStored, Qt::CaseSensitive)) {
        QRadioButton *pButton = addButton(tr("%1 (not connected)").arg(strStored), true);
        pButton->setProperty(kDeviceIdProperty, strStored);
        pButton->setEnabled(false);
    }
    // Sent last, so a menu that measures the list on this signal sees the finished set of buttons.
    emit listChanged();
}

// Asks the engine first and stores the id only on a result of 0. On a refusal the stored id is
// untouched, so a rebuild is enough to restore the earlier tick.
void FrmAudioOptionMain::onRadioButtonClicked(bool)
{
    auto *pButton = qobject_cast<QRadioButton *>(sender());
    if (!pButton)
        return;
    const QString strId = pButton->property(kDeviceIdProperty).toString();
    const EngineString<kScNameLen> id(strId);
    // The default device is passed as a null pointer. Otherwise the pointer refers into the local
    // id buffer, which has to outlive the engine call.
    const char16_t *pszId = strId.isEmpty() ? nullptr : id.data();
    DeviceManager *pDevices = DeviceManager::instance();
    // Copied out now because the rebuild on either path retires the button, and the name is still
    // needed afterwards.
    const QString strText = pButton->toolTip();
    // The choice is kept only once the engine took it; otherwise the list
    // goes back to the device in use and the user is told.
    const int nResult = m_nKind == 0 ? scSelectAudioRenderDevice(pszId) : scSelectAudioCaptureDevice(pszId);
    if (nResult != 0) {
        Log("FrmAudioOptionMain", 1, "the engine refused device \"%s\": %d", qUtf8Printable(strId), nResult);
        // Done before the message box, so the list already shows the kept device while the box is
        // open.
        rebuild();
        YkMessageBox::warning(window(), YkProductInfo::instance()->productName(QString()),
            AudioOptionDialog::tr("The device \"%1\" cannot be used now. The device in use stays chosen.")
                .arg(strText));
        return;
    }
    if (m_nKind == 0) {
        // Stored before the signals, because their receivers read the stored id: one rebuilds this
        // list from it, and another compares it with the engine's device and would clear an
        // outdated one.
        ParameterInfo::instance()->setAudioRenderID(strId);
        emit pDevices->audioSelectDeviceChanged(false, strText);
        emit pDevices->audioRenderDefultDeviceChanged();
    } else {
        ParameterInfo::instance()->setAudioCaptureID(strId);
        emit pDevices->audioSelectDeviceChanged(true, strText);
        emit pDevices->audioCaptureSelectDeviceChanged();
    }
}

void FrmAudioOptionMain::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}
