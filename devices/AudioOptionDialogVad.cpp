// The built-in speaker rows of the sound options: its state, installation,
// channel layout and removal. (The installation itself and what follows its
// result are the device manager's.)

#include "devices/AudioOptionDialog.h"

#include "Framework/ui/YkMessageBox.h"
#include "Framework/YkProductInfo.h"
#include "Framework/YkSettings.h"
#include "Utility/Log.h"
#include "devices/DeviceManager.h"
#include "engine/EngineApi.h"
#include "uikit/DlgWarningRemind.h"
#include "uikit/WarningRemindType.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace {

const char *const kTag = "AudioOptionDialog";
const char *const kVadName = "Quellar Virtual Audio Device";
// These numbers serve three purposes: item data of the channel list, the layout asked of the
// installer, and the installed state reported by the engine, where 0 means not installed. They
// have to stay equal in all three.
constexpr int kStereo = 1;
constexpr int kSurround = 2;

QString productName()
{
    return YkProductInfo::instance()->productName(QString());
}

} // namespace

// Fills grid rows 8 to 10. The grid must already be set on its widget, since the parent of the new
// widgets is taken from it. The install button shares one frame with the channel list and the
// removal button, and showVadState shows one side or the other.
void AudioOptionDialog::buildVadRows(QGridLayout *pGrid)
{
    QWidget *pParent = pGrid->parentWidget();
    m_pLabVad = new QLabel(pParent);
    m_pLabVad->setObjectName(QStringLiteral("labVad"));
    m_lstTextLabels << m_pLabVad;
    pGrid->addWidget(m_pLabVad, 8, 0, Qt::AlignRight | Qt::AlignVCenter);
    m_pFrmVadState = new QFrame(pParent);
    m_pFrmVadState->setObjectName(QStringLiteral("frmVadState"));
    auto *pStateLayout = new QHBoxLayout(m_pFrmVadState);
    pStateLayout->setContentsMargins(0, 0, 0, 0);
    m_pLabVadState = new QLabel(m_pFrmVadState);
    m_pLabVadState->setObjectName(QStringLiteral("labVadState"));
    pStateLayout->addWidget(m_pLabVadState);
    pGrid->addWidget(m_pFrmVadState, 8, 1, 1, 4);
    m_pLabVadTip = new QLabel(pParent);
    m_pLabVadTip->setObjectName(QStringLiteral("labVadTip"));
    m_pLabVadTip->setWordWrap(true);
    m_lstTextLabels << m_pLabVadTip;
    pGrid->addWidget(m_pLabVadTip, 9, 1, 1, 4);
    m_pFrmVadCtrl = new QFrame(pParent);
    m_pFrmVadCtrl->setObjectName(QStringLiteral("frmVadCtrl"));
    auto *pCtrlLayout = new QHBoxLayout(m_pFrmVadCtrl);
    pCtrlLayout->setContentsMargins(0, 0, 0, 0);
    pCtrlLayout->setSpacing(6);
    m_pBtnInstallVad = new QToolButton(m_pFrmVadCtrl);
    m_pBtnInstallVad->setObjectName(QStringLiteral("btnInstallVad"));
    pCtrlLayout->addWidget(m_pBtnInstallVad);
    m_pCmbVadChannels = new QComboBox(m_pFrmVadCtrl);
    m_pCmbVadChannels->setObjectName(QStringLiteral("cmbVadChannels"));
    pCtrlLayout->addWidget(m_pCmbVadChannels);
    m_pBtnUnInstall = new QToolButton(m_pFrmVadCtrl);
    m_pBtnUnInstall->setObjectName(QStringLiteral("btnUnInstall"));
    // The removal button can't take the keyboard focus, neither by Tab nor by a click.
    m_pBtnUnInstall->setFocusPolicy(Qt::NoFocus);
    pCtrlLayout->addWidget(m_pBtnUnInstall);
    pCtrlLayout->addStretch();
    pGrid->addWidget(m_pFrmVadCtrl, 10, 1, 1, 4);
}

// Needs the widgets of buildVadRows. It reads the installed state first, because the texts, the
// visible controls and the selected layout all depend on it.
void AudioOptionDialog::setupVad()
{
    m_nVadState = scIsVirtualAudioDeviceInstalled();
    connect(m_pBtnInstallVad, &QToolButton::clicked, this, &AudioOptionDialog::onInatsllVad);
    connect(m_pBtnUnInstall, &QToolButton::clicked, this, &AudioOptionDialog::onDelVad);
    showVadState();
    m_pCmbVadChannels->addItem(tr("Stereo"), kStereo);
    m_pCmbVadChannels->addItem(tr("5.1 Channels"), kSurround);
    // With state 0 no item matches and the list stays on its first entry, which doesn't show
    // because the list is hidden then.
    selectChannelItem(m_nVadState);
    // Connected last: adding the first item moves the index from -1 to 0, which would otherwise
    // run onVadChannelsChanged and could ask the user or start an installation.
    connect(m_pCmbVadChannels, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &AudioOptionDialog::onVadChannelsChanged);
}

// The colour is written into the label's rich text, so a new one takes effect only when the text
// is built again.
void AudioOptionDialog::setLimitColor(const QString &strColor)
{
    m_strLimitColor = strColor;
    showVadState();
}

void AudioOptionDialog::showVadState()
{
    // The colour property can be set before the rows are built; the stored colour is then used by
    // the first call after that.
    if (!m_pLabVadState)
        return;
    QString strText = QLatin1String(kVadName);
    if (m_nVadState == 0)
        strText += tr(" (<span style=\" color:%1;\">Not Installed</span>)").arg(m_strLimitColor);
    m_pLabVadState->setText(strText);
    // Any state but 0 counts as installed, whichever the layout: the tip and install button go,
    // the channel list and removal button come.
    const bool bInstalled = m_nVadState != 0;
    m_pLabVadTip->setVisible(!bInstalled);
    m_pBtnInstallVad->setVisible(!bInstalled);
    m_pCmbVadChannels->setVisible(bInstalled);
    m_pBtnUnInstall->setVisible(bInstalled);
}

// Selects the entry with this layout number without acting on it. A number with no entry, such as
// 0, leaves the selection alone.
void AudioOptionDialog::selectChannelItem(int nData)
{
    const int nIndex = m_pCmbVadChannels->findData(nData);
    if (nIndex < 0)
        return;
    // Without the blocker, putting back an earlier choice would run onVadChannelsChanged as if the
    // user had made it.
    const QSignalBlocker blocker(m_pCmbVadChannels);
    m_pCmbVadChannels->setCurrentIndex(nIndex);
}

// A repeated state is ignored. A change from 0 to 2, for example, swaps the install button for the
// channel list and selects 5.1 there.
void AudioOptionDialog::onVadStateChanged(int nTypeVad)
{
    if (nTypeVad == m_nVadState)
        return;
    m_nVadState = nTypeVad;
    Log(kTag, 1, "onVadStateChanged :%d", nTypeVad);
    showVadState();
    selectChannelItem(nTypeVad);
}

// A first installation is always stereo; 5.1 is chosen afterwards in the list. The row isn't
// touched here, it changes when onVadStateChanged runs.
void AudioOptionDialog::onInatsllVad()
{
    DeviceManager::instance()->installVirtualSpeaker(kStereo, this);
}

void AudioOptionDialog::onDelVad()
{
    const auto answer = YkMessageBox::question(this, productName(),
        tr("The built-in speaker can reduce recording errors caused by audio. Are you sure to uninstall it?"),
        QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Yes, QMessageBox::Cancel);
    if (answer != QMessageBox::Yes)
        return;
    DeviceManager *pDevices = DeviceManager::instance();
    const int nResult = pDevices->uninstallVirtualSpeaker(this);
    // A refused elevation prompt gets its own advice; every other result, success included, goes
    // to the device manager.
    if (nResult == kHrElevationRefused) {
        YkMessageBox::warning(this, productName(),
            tr("Failed to uninstall the built-in speaker! Please try to uninstall it again after clicking Yes in "
               "the User Account Control prompt."),
            QMessageBox::Ok);
        return;
    }
    pDevices->onVadSetupResult(nResult, this);
}

// The list already shows the new entry when this runs, so each refusal or failure has to set it
// back.
void AudioOptionDialog::onVadChannelsChanged(int nIndex)
{
    const int nWanted = m_pCmbVadChannels->itemData(nIndex).toInt();
    if (!YkSettings::instance()->applicationParam(DlgWarningRemind::remindKey(ReconfigureSpeaker)).toBool()) {
        DlgWarningRemind warning(this, ReconfigureSpeaker);
        if (warning.exec() != QDialog::Accepted) {
            // With two entries the previous choice is the other one: refusing 2 goes back to 1.
            selectChannelItem(nWanted == kStereo ? kSurround : kStereo);
            return;
        }
    }
    // Asked of the engine before installing, both to skip a layout that is already there and to
    // have the old one at hand if the installation fails.
    const int nInstalled = scIsVirtualAudioDeviceInstalled();
    if ((nWanted != kStereo && nWanted != kSurround) || nWanted == nInstalled)
        return;
    const int nResult = DeviceManager::instance()->installVirtualSpeaker(nWanted, this);
    // Results 0 and 1 keep the new choice. The cast turns negative codes into large numbers, so -1
    // also counts as a failure and restores the old layout.
    if (unsigned(nResult) > 1)
        selectChannelItem(nInstalled);
}
