#include "devices/AudioOptionDialog.h"

#include "Utility/Log.h"
#include "devices/DeviceManager.h"
#include "settings/ParameterInfo.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AudioOptionDialog::AudioOptionDialog(QWidget *parent)
    : YkDialogBase(parent)
{
    Log("AudioOptionDialog", 1, "AudioOptionDialog 0");
    setObjectName(QStringLiteral("AudioOptionDialog"));
    setWindowTitle(tr("Preferences"));
    QWidget *pClient = clientFrame();
    auto *pLayout = new QVBoxLayout(pClient);
    pLayout->setContentsMargins(24, 16, 24, 16);
    pLayout->setSpacing(12);
    auto *pGrid = new QGridLayout;
    pGrid->setHorizontalSpacing(12);
    pGrid->setVerticalSpacing(8);
    auto addRow = [pClient, pGrid](int nRow, const QString &strLabel, const char *pszName) {
        auto *pLabel = new QLabel(strLabel, pClient);
        pGrid->addWidget(pLabel, nRow, 0, Qt::AlignRight);
        auto *pValue = new QLabel(pClient);
        pValue->setObjectName(QLatin1String(pszName));
        pGrid->addWidget(pValue, nRow, 1);
        return pValue;
    };
    m_pLblSpeaker = addRow(0, tr("System sound:"), "lblSpeaker");
    m_pLblMic = addRow(1, tr("Microphone:"), "lblMic");
    pGrid->setColumnStretch(1, 1);
    pLayout->addLayout(pGrid);
    auto *pButtons = new QHBoxLayout;
    pButtons->addStretch();
    auto *pOk = new QPushButton(tr("OK"), pClient);
    pOk->setObjectName(QStringLiteral("btnOK"));
    pOk->setToolTip(tr("OK"));
    pButtons->addWidget(pOk);
    pLayout->addLayout(pButtons);
    connect(pOk, &QPushButton::clicked, this, &QDialog::accept);
    // The home window's level meters hide while this window exists.
    emit DeviceManager::instance()->ledShowChanged(false);
    postCreateDerivedDialog(true, false, nullptr);
    Log("AudioOptionDialog", 1, "AudioOptionDialog 2");
}

AudioOptionDialog::~AudioOptionDialog()
{
    if (m_bRestoreLed)
        emit DeviceManager::instance()->ledShowChanged(true);
}

bool AudioOptionDialog::initFromSettings(bool bRestoreLed)
{
    m_bRestoreLed = bRestoreLed;
    m_pLblSpeaker->setText(deviceName(false));
    m_pLblMic->setText(deviceName(true));
    return true;
}

QString AudioOptionDialog::deviceName(bool bMic) const
{
    QStringList lstIds;
    QStringList lstNames;
    if (bMic)
        DeviceManager::instance()->getMicDevices(lstIds, lstNames);
    else
        DeviceManager::instance()->getSpeakerDevices(lstIds, lstNames);
    ParameterInfo *pModel = ParameterInfo::instance();
    const QString strId = bMic ? pModel->getAudioCaptureID() : pModel->getAudioRenderID();
    const int nIndex = lstIds.indexOf(strId);
    if (nIndex >= 0 && nIndex < lstNames.size())
        return lstNames.at(nIndex);
    return tr("Default Device");
}
