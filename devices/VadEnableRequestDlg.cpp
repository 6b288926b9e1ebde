/*
 * Asks one of two questions, chosen once in the constructor by whether the built-in speaker is
 * installed, and wires the single OK button to the matching action. The install path ends in
 * reject() whatever the result, since no speaker has been switched by then. The switch path
 * reaches accept() only after the engine has taken the new selection and the device manager's
 * listeners have been told.
 */
#include "devices/VadEnableRequestDlg.h"

#include "ui_VadEnableRequestDlg.h"

#include "Framework/ui/YkMessageBox.h"
#include "Framework/YkProductInfo.h"
#include "Utility/Log.h"
#include "devices/DeviceManager.h"
#include "engine/EngineApi.h"
#include "settings/ParameterInfo.h"

#include <QCloseEvent>

namespace {
const char *const kTag = "VadEnableRequestDlg";
// The engine's channel modes are 1 for stereo and 2 for 5.1.
constexpr int kStereo = 1;
} // namespace

VadEnableRequestDlg::VadEnableRequestDlg(QWidget *parent)
    : YkDialogBase(parent, Qt::Dialog | Qt::WindowCloseButtonHint)
    , m_pUi(new Ui::VadEnableRequestDlg)
{
    m_pUi->setupUi(this);
    setWindowTitle(YkProductInfo::instance()->productName(QString()));
    // The engine answers 0 for not installed, 1 for two channels and 2 for 5.1, so comparing with
    // 0 covers both installed forms.
    if (scIsVirtualAudioDeviceInstalled() == 0) {
        m_pUi->btnOK->setText(tr("Install"));
        m_pUi->lblTipText->setText(tr("Failed to initialize the program. You can install a built-in speaker to fix "
                                      "the recording error caused by audio. Do you want to install it?"));
        connect(m_pUi->btnOK, &QToolButton::clicked, this, &VadEnableRequestDlg::onInstall);
    } else {
        m_pUi->btnOK->setText(tr("OK"));
        m_pUi->lblTipText->setText(tr("Failed to record audio! It is detected that you have installed a built-in "
                                      "speaker. Do you want to switch and enable it?"));
        connect(m_pUi->btnOK, &QToolButton::clicked, this, &VadEnableRequestDlg::onSwitch);
    }
    postCreateDerivedDialog(true, false, nullptr);
}

VadEnableRequestDlg::~VadEnableRequestDlg()
{
    // Frees only the struct of pointers; the widgets are children of the dialog and go with it.
    delete m_pUi;
}

void VadEnableRequestDlg::onInstall()
{
    // What follows the installation (restarting the program or the computer)
    // is the device manager's; this question ends either way.
    const int nResult = DeviceManager::instance()->installVirtualSpeaker(kStereo, this);
    // The cast matches %x: a result of -1 is logged as 0xffffffff.
    Log(kTag, 1, "install result 0x%x", unsigned(nResult));
    reject();
}

void VadEnableRequestDlg::onSwitch()
{
    // The constructor's check is a snapshot, and the device may have been removed while the
    // question stood open.
    if (scIsVirtualAudioDeviceInstalled() == 0) {
        reject();
        return;
    }
    ParameterInfo::instance()->setAudioRenderID(QString());
    // Null selects the system default speaker instead of a particular identifier.
    const int nResult = scSelectAudioRenderDevice(nullptr);
    if (nResult != 0) {
        Log(kTag, 1, "selecting the built-in speaker failed: %d", nResult);
        reject();
        return;
    }
    DeviceManager *pDevices = DeviceManager::instance();
    // Emitted only after the engine accepted the selection, so a listener that asks the engine for
    // its current speaker gets the new one.
    emit pDevices->audioSelectDeviceChanged(false,
        scIsVirtualAudioDeviceInstalled() != 0 ? QStringLiteral("Quellar Virtual Audio Device")
                                               : DeviceManager::tr("Default Device"));
    emit pDevices->audioRenderDefultDeviceChanged();
    accept();
}

void VadEnableRequestDlg::closeEvent(QCloseEvent *event)
{
    const QMessageBox::StandardButton answer = YkMessageBox::question(this,
        YkProductInfo::instance()->productName(QString()),
        tr("Are you sure you want to give up installing the built-in speaker?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer != QMessageBox::Yes) {
        // Ignoring the event is what makes Qt keep the window open.
        event->ignore();
        return;
    }
    YkDialogBase::closeEvent(event);
}
