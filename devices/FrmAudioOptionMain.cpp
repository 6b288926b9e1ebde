#include "devices/FrmAudioOptionMain.h"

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
    connect(pDevicesHub, &DeviceManager::audioSelectDeviceChanged, this, [this](bool bMic, const QString &) {
        if (int(bMic) == m_nKind)
            rebuild();
    });
    connect(pDevicesHub, &DeviceManager::audioDeviceChanged, this, [this](bool bRender) {
        if (int(!bRender) == m_nKind)
            rebuild();
    });
    connect(pDevicesHub, &DeviceManager::audioRenderDefultDeviceChanged, this, [this] {
        if (m_nKind == 0)
            rebuild();
    });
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

void FrmAudioOptionMain::rebuild()
{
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
    for (int i = 0; i < lstIds.size() && i < lstNames.size(); ++i) {
        QRadioButton *pButton = addButton(lstNames.at(i), !strStored.isEmpty() && strStored == lstIds.at(i));
        pButton->setProperty(kDeviceIdProperty, lstIds.at(i));
    }
    emit listChanged();
}

void FrmAudioOptionMain::onRadioButtonClicked(bool)
{
    auto *pButton = qobject_cast<QRadioButton *>(sender());
    if (!pButton)
        return;
    const QString strId = pButton->property(kDeviceIdProperty).toString();
    const EngineString<kScNameLen> id(strId);
    const char16_t *pszId = strId.isEmpty() ? nullptr : id.data();
    DeviceManager *pDevices = DeviceManager::instance();
    const QString strText = pButton->toolTip();
    if (m_nKind == 0) {
        ParameterInfo::instance()->setAudioRenderID(strId);
        if (scSelectAudioRenderDevice(pszId) == 0) {
            emit pDevices->audioSelectDeviceChanged(false, strText);
            emit pDevices->audioRenderDefultDeviceChanged();
        }
    } else {
        ParameterInfo::instance()->setAudioCaptureID(strId);
        if (scSelectAudioCaptureDevice(pszId) == 0) {
            emit pDevices->audioSelectDeviceChanged(true, strText);
            emit pDevices->audioCaptureSelectDeviceChanged();
        }
    }
}

void FrmAudioOptionMain::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}
