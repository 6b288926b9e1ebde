// The home window's wiring: what each widget of the form and each
// process-wide service reaches in the window.
#include "mainwindow/MainWindow.h"

#include "Framework/YkResourceMgr.h"
#include "MirrorManage/MirrorManager.h"
#include "devices/CameraManager.h"
#include "devices/CustomLEDFrame.h"
#include "devices/DeviceManager.h"
#include "preferences/OptionMenuManage.h"
#include "recording/ui/SegmentRecordManage.h"
#include "settings/ParameterInfo.h"
#include "settings/PersetRecord.h"
#include "ui_MainWindow.h"
#include "uikit/SignalsTransfer.h"

namespace {

// The usage events of the form's buttons.
enum {
    kEventSnapshotButton = 0x4201,
    // Both snapshot buttons run the same slot; separate ids keep them apart in the usage events.
    kEventChooserSnapshot = 0x4310,
    kEventRecordType = 0x4311,
};

void sendEvent(int nId)
{
    PersetRecord::sendEventById(nId);
}

} // namespace

// Needs the form's widgets to exist and must run once per window: connections are not unique by
// default, so a second run would make each click act twice.
void MainWindow::connectFormRows()
{
    // The SIGNAL/SLOT text form is matched at run time. Renaming such a slot still compiles, but
    // leaves only a warning and a dead button, so search for the names when changing them.
    connect(ui->frmGif, SIGNAL(clicked()), this, SLOT(onBtnRecClicked()));
    connect(ui->menuCustom, SIGNAL(triggered(QAction *)), this, SLOT(onCustomMenu(QAction *)));
    connect(ui->menuRecordType, SIGNAL(triggered(QAction *)), this, SLOT(onCustomMenu(QAction *)));
    connect(ui->menuShotMenu, SIGNAL(triggered(QAction *)), this, SLOT(onHandleShotMenu(QAction *)));
    // The button does not take ownership of this menu, which comes from OptionMenuManage.
    ui->btnSetting->setMenu(OptionMenuManage::instance()->getMenu());
    connect(OptionMenuManage::instance(), &OptionMenuManage::sigRecordSetting, this, &MainWindow::onShowOptionsDlg);
    connect(ui->actionOptions, SIGNAL(triggered()), this, SLOT(onActionOptionsClicked()));
    // The button is its own receiver here: a click opens whatever menu is set on it, and does
    // nothing if there is none.
    connect(ui->btnSetting, &QToolButton::clicked, ui->btnSetting, &QToolButton::showMenu);
    connect(ui->btnAuditionSetting1, SIGNAL(clicked()), this, SLOT(onNowOpenOptionsAduio()));
    connect(ui->btnAuditionSetting2, SIGNAL(clicked()), this, SLOT(onNowOpenOptionsAduio()));
    connect(SignalsTransfer::instance(), &SignalsTransfer::sgNowOpenOptionsAduio, this,
        &MainWindow::onNowOpenOptionsAduio);
    // Goes straight to the camera manager without passing through this window.
    connect(ui->btnCameraSetting, SIGNAL(clicked()), CameraManager::instance(), SLOT(onWebcamOption()));
    connect(YkResourceMgr::instance(), &YkResourceMgr::skinChanged, this, &MainWindow::onskinChanged);
    connect(ui->btnSnapshot, &QToolButton::clicked, this, &MainWindow::onHotKeyShot);
    connect(ui->btnChoseSnapshot, &QToolButton::clicked, this, &MainWindow::onHotKeyShot);
    connect(ui->btnTask, &QPushButton::clicked, this, &MainWindow::onTaskClicked);
    connect(ui->btnTaskOff, &QPushButton::clicked, this, &MainWindow::onTaskClicked);
    connect(ui->btnWatermark, &QPushButton::clicked, this, &MainWindow::onShowWhaterMarkMenuDlg);
    connect(ui->btnWatermarkOff, &QPushButton::clicked, this, &MainWindow::onShowWhaterMarkMenuDlg);
    // Slots run in the order they were connected, so the event is sent after onHotKeyShot() has
    // returned. The button as context ends the connection together with it.
    connect(ui->btnSnapshot, &QToolButton::clicked, ui->btnSnapshot, []() { sendEvent(kEventSnapshotButton); });
    connect(ui->btnChoseSnapshot, &QToolButton::clicked, ui->btnChoseSnapshot,
        []() { sendEvent(kEventChooserSnapshot); });
    connect(ui->chbUseLastRecord, &QCheckBox::clicked, this, &MainWindow::onUseLastRecordClicked);
    connect(ui->btnPersetMenu, &QToolButton::clicked, ui->btnPersetMenu, &QToolButton::showMenu);
    connect(ui->btnChoseOther, &QToolButton::clicked, ui->btnChoseOther, &QToolButton::showMenu);
    connect(ui->btnUseDisplay, &GwSwitchButton::clicked, this, &MainWindow::onDisplaySwitch);
    // The sound and microphone switches are wired straight to their slots, which compare sender()
    // with the button. Forwarded through another object's signal, a click would look like a change
    // made by the program.
    connect(ui->btnUseAudio, &GwSwitchButton::clicked, this, &MainWindow::onBtnUseAudioClicked);
    connect(ui->btnUseMic, &GwSwitchButton::clicked, this, &MainWindow::onBtnUseMicClicked);
    connect(ui->btnUseWabcam, &GwSwitchButton::clicked, this, &MainWindow::onWebcamSwitch);
    connect(ui->btnVideo, &QToolButton::clicked, this, &MainWindow::onSelectRecRegion);
    // The hidden test series has no button of its own in the product.
    ui->btnFastTest->hide();
    // Hiding only keeps the user from pressing it; click() called from code still reaches the
    // slot.
    connect(ui->btnFastTest, &QToolButton::clicked, this, &MainWindow::onFastRecordTest);
    connect(ui->btnFullSc, &QToolButton::clicked, this, &MainWindow::onFullScreen);
    connect(ui->btnRecordType, &QToolButton::clicked, ui->btnRecordType, &QToolButton::showMenu);
    // showMenu() is connected first and returns only when the menu has closed, so this event is
    // sent after the menu is gone, not at the press.
    connect(ui->btnRecordType, &QToolButton::clicked, ui->btnRecordType, []() { sendEvent(kEventRecordType); });
}

void MainWindow::connectDeviceRows()
{
    DeviceManager *pDevices = DeviceManager::instance();
    connect(pDevices, &DeviceManager::displayChanged, this, &MainWindow::onCheckDisplayChange);
    connect(pDevices, &DeviceManager::curDisplayRectChanged, this, &MainWindow::onCheckDisplayRectChange);
    // The argument tells the two lists apart: true for speakers, false for microphones.
    connect(pDevices, &DeviceManager::audioDeviceChanged, this, &MainWindow::onAudioChange);
    // selectStoredDevice() disconnects and reconnects exactly this pair and the capture pair
    // below. A lambda in place of the member function would not be found by that disconnect, and
    // the window would hear its own notice.
    connect(pDevices, &DeviceManager::defultAudioRenderStateChanged, this,
        &MainWindow::onDefultAudioRenderStateChanged);
    connect(pDevices, &DeviceManager::defultAudioCaptureStateChanged, this,
        &MainWindow::onDefultAudioCaptureStateChanged);
    connect(pDevices, &DeviceManager::audioCaptureSelectDeviceChanged, this,
        &MainWindow::onAudioCaptureSelectDeviceChanged);
    connect(pDevices, &DeviceManager::audioRenderDefultDeviceChanged, this,
        &MainWindow::onAudioRenderDefultDeviceChanged);
    connect(pDevices, &DeviceManager::ledShowChanged, this, &MainWindow::onLedShowChanged);
    ParameterInfo *pModel = ParameterInfo::instance();
    // Queued, like the area change below: the slot runs from the event loop after the code that
    // changed the setting has gone on, not in the middle of it. The state it finds may therefore
    // be newer than the signal.
    connect(pModel, &ParameterInfo::sgShowRecToolBarChanged, this, &MainWindow::onRecToolBarSettingChanged,
        Qt::QueuedConnection);
    connect(pModel, &ParameterInfo::recordAreaChanged, this, &MainWindow::onRecordAreaChanged, Qt::QueuedConnection);
    // The two signals form a pair: the meters stop when a page starts to slide, and ledShow()
    // decides again when it has arrived, by the page then current.
    connect(ui->frmContent, &QAnimationStackedWidget::moveStart, this, &MainWindow::ledHide);
    connect(ui->frmContent, &QAnimationStackedWidget::moveFinished, this, &MainWindow::ledShow);
}

void MainWindow::connectServiceRows()
{
    // The on and off buttons open the same menu, so it can be reached in either state.
    connect(ui->btnTimeDuration, &QPushButton::clicked, this, &MainWindow::onShowSegmentMenu);
    connect(ui->btnTimeDurationOff, &QPushButton::clicked, this, &MainWindow::onShowSegmentMenu);
    SegmentRecordManage *pSegments = SegmentRecordManage::instance();
    // The window is the context, so the lambda is dropped with it and cannot run on a destroyed
    // window.
    connect(pSegments, &SegmentRecordManage::sigNotUse, this, [this, pSegments]() {
        updateSegmentButton();
        pSegments->hideMenu();
    });
    // The button follows what was saved: the dialog may also save auto-stop off.
    connect(pSegments, &SegmentRecordManage::sigSaved, this, &MainWindow::updateSegmentButton);
    // The settings dialog stands in for the home window while it is open.
    connect(pSegments, &SegmentRecordManage::sigOpenManage, this, [this]() { hideMainForDialog(nullptr, true); });
    // The counterpart of the hiding above: each opening needs this signal afterwards, or the home
    // window would not be brought back by this path.
    connect(pSegments, &SegmentRecordManage::sigCloseManage, this, &MainWindow::restoreMainOrMini);
    CameraManager *pCamera = CameraManager::instance();
    connect(pCamera, &CameraManager::showMainwindow, this, &MainWindow::restoreMainOrMini);
    // These run the same slots as the window's own switches. The sender is then the camera
    // manager, so the slot also moves the switch to match; an unusable microphone brings up the
    // same prompt as a click.
    connect(pCamera, &CameraManager::sigMicChange, this, &MainWindow::onBtnUseMicClicked);
    connect(pCamera, &CameraManager::sigSpeakChange, this, &MainWindow::onBtnUseAudioClicked);
    connect(MirrorManager::instance(), &MirrorManager::showMainwindow, this, &MainWindow::restoreMainOrMini);
}

// A meter that fails switches its whole source off, not just the LEDs: the button, the level bar
// and the stored setting follow. With false no device is checked and no prompt appears.
void MainWindow::connectLedRows()
{
    // The switch-off ends in setMeterRunning(false) on the very frame that reported the error. In
    // a direct call this happens while its error signal is still being emitted, so the frame must
    // not rely on unchanged state after the emit.
    connect(ui->frmLEDAudio, &CustomLEDFrame::error, this, [this]() { onBtnUseAudioClicked(false); });
    connect(ui->frmLEDMic, &CustomLEDFrame::error, this, [this]() { onBtnUseMicClicked(false); });
}
