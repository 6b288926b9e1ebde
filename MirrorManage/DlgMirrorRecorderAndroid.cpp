// The wizard's Android side: the Wi-Fi ways (pairing code, QR code, phone
// agent) and the USB road, whose progress codes each lead to a guide page.

#include "MirrorManage/DlgMirrorRecorder.h"
#include "MirrorManage/frmWiFi.h"

#include "Framework/YkProductInfo.h"
#include "Framework/YkResourceMgr.h"
#include "MirrorManage/DlgAndroidInstallHelp.h"
#include "MirrorManage/FrmAdbWifiPair.h"
#include "MirrorManage/FrmAdbWifiQr.h"
#include "MirrorManage/FrmCGAndroidAppInstall.h"
#include "MirrorManage/FrmCGAndroidTurnOnDeveloper.h"
#include "MirrorManage/MirrorManager.h"
#include "MirrorManage/WindowPlace.h"
#include "MirrorManage/dlgUSBTransferFiles.h"
#include "Utility/Log.h"

#include <QComboBox>
#include <QHostInfo>
#include <QLabel>
#include <QMovie>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// Turns the user's choices and the mirror manager's signals into Android guide pages and into
// connect or start requests. setAndroidTexts() runs after buildForm(), since it fills labels the
// form left empty, selects the pairing-code tab and creates the hidden agent page whose PIN
// showPin() draws. Many handlers ask recordType() first, because the same event means something
// else on USB than on Wi-Fi: USB requests leave through the manager's signals, Wi-Fi ones go to
// m_pWiFi or restart the open tab. The check state of the three way buttons records which Wi-Fi
// way is open, and onRefreshQRCode() reads it back.
void DlgMirrorRecorder::setAndroidTexts()
{
    // The result is used without a null check, so each name here must match an object name given
    // in the form's build methods.
    auto label = [this](const char *szName) { return findChild<QLabel *>(QLatin1String(szName)); };
    const QString strLink = QStringLiteral("<a href=\"#\">%1</a>");
    // The whole line is the link: it is what the line is about.
    label("lblAndroidWifiGuid1")
        ->setText(strLink.arg(tr("1. On the phone (Android 11 or later) turn on Wireless debugging: click to learn how.")));
    label("lblAndroidWifiGuid3")
        ->setText(tr("3. Pair with the pairing code or the QR code of the phone's Wireless debugging screen."));
    label("labAndroidInfo3")
        ->setText(tr("Please click \"<span style=\" font-weight:600;\">Start now</span>\" or \"<span style=\" "
                     "font-weight:600;\">Allow</span>\" on your mobile phone to get the authorization to start "
                     "screen projection."));
    // The address is percent-encoded, then HTML-escaped for the attribute: "a?x=1&y=2" goes in as
    // "a?x=1&amp;y=2". Keep its arg() the last on that string, or an escape such as %20 would be
    // read as a place marker.
    const QString strFirewall
        = YkProductInfo::instance()->pageUrlOf(QStringLiteral("mirrorFirewall")).toString(QUrl::FullyEncoded);
    label("labAndroidConnectFailed2")
        ->setText(tr("2. Check the computer firewall settings. <a href=\"%1\">Click to get help.</a>")
                      .arg(strFirewall.toHtmlEscaped()));
    label("labAndroidConnectFailed3")
        ->setText(tr("3. Restart the server and try again. <a href=\"%1\">Click to restart now.</a>").arg("#"));
    label("labAndroidConnectFailed4")->setText(tr("4. Give us <a href=\"%1\">feedback</a> to solve your problem.").arg("#"));
    label("labUSBRemind2")->setText(strLink.arg(tr("Connected, device not recognized?")));
    label("lblWifiGuid8_2")->setText(strLink.arg(tr("Can not connect?")));
    label("labPCName")->setText(QHostInfo::localHostName());
    m_pBtnPINCode->setChecked(true);
    // The stack holds the page around the pairing form, not the form itself, hence parentWidget().
    m_pStkAndroidWays->setCurrentWidget(m_pFrmAdbPair->parentWidget());
    // The pairing page draws this wizard's PIN: the digits are read after it.
    showWiFiPage();
    showPin(false);
}

// Puts the first four characters of the manager's PIN into the boxes, so "4071" gives 4, 0, 7 and
// 1. A PIN shorter than four characters leaves the boxes as they were, while the notice still
// follows bRedrawn.
void DlgMirrorRecorder::showPin(bool bRedrawn)
{
    const QString strPin = MirrorManager::pinCode;
    if (strPin.size() > 3) {
        const char *const digits[4] = {"labPinCode21", "labPinCode22", "labPinCode23", "labPinCode24"};
        for (int i = 0; i < 4; ++i)
            findChild<QLabel *>(QLatin1String(digits[i]))->setText(strPin.mid(i, 1));
    }
    m_pLabPinNotice->setVisible(bRedrawn);
}

// ---- Wi-Fi ------------------------------------------------------------------------

// The pairing page carries, out of sight, the agent's LAN discovery and its
// link; the manager's requests for a Wi-Fi phone go to it.
void DlgMirrorRecorder::showWiFiPage()
{
    // A second call must not build another page or connect the manager's signals twice.
    if (m_pWiFi)
        return;
    // The ways stack is its parent and deletes it, but it is not added as a page, so the tab
    // indexes stay 0 to 2.
    m_pWiFi = new TQM::frmWiFi(m_pStkAndroidWays);
    m_pWiFi->hide();
    connect(m_pWiFi, &TQM::frmWiFi::sgPinRedrawn, this, [this] { showPin(true); });
    MirrorManager *pManager = MirrorManager::instance();
    connect(pManager, &MirrorManager::sgResolutionChanged, m_pWiFi, &TQM::frmWiFi::slotResolutionChanged);
    connect(pManager, &MirrorManager::reqAudioPermissions, m_pWiFi, &TQM::frmWiFi::slotReqAudioPermissions);
    connect(pManager, &MirrorManager::sgWifiMirrorAndroidAudio, m_pWiFi, &TQM::frmWiFi::slotMirrorAndroidAudio);
    connect(
        pManager, &MirrorManager::sgWifiAndroidProtocolVersion, m_pWiFi, &TQM::frmWiFi::slotAndroidProtocolVersion);
}

void DlgMirrorRecorder::wifiSetBroadcastEnabled(bool bEnabled)
{
    if (m_pWiFi)
        m_pWiFi->setBroadcastEnabled(bEnabled);
}

// Works as a slot of the three way buttons, since sender() tells which way was chosen.
void DlgMirrorRecorder::onAndroidWifiModeClicked()
{
    QObject *pSender = sender();
    // The buttons are checkable one by one, so this loop makes them exclusive. It also checks
    // again a button that a second click has just switched off.
    for (QToolButton *pWay : {m_pBtnQRCode, m_pBtnPINCode, m_pBtnCast})
        pWay->setChecked(pWay == pSender);
    // The numbers follow the order in which buildConnectAndroidPage() adds the pages: agent 0, QR
    // code 1, pairing code 2.
    m_pStkAndroidWays->setCurrentIndex(pSender == m_pBtnQRCode ? 1 : pSender == m_pBtnPINCode ? 2 : 0);
    // The agent's port is open only while its tab shows.
    wifiSetBroadcastEnabled(pSender == m_pBtnCast);
    showAdbQr(pSender == m_pBtnQRCode);
}

// Can be called repeatedly: a code that is already waiting is not started again.
void DlgMirrorRecorder::showAdbQr(bool bShown)
{
    if (!bShown)
        m_pFrmAdbQr->stop();
    else if (!m_pFrmAdbQr->isWaiting())
        m_pFrmAdbQr->start();
}

// Starts the Wi-Fi choice afresh. It reads the checked button rather than sender(), so other
// methods can call it too, as onReStartAndroidMirrorServer() does.
void DlgMirrorRecorder::onRefreshQRCode()
{
    showWifiPage(PageConnectAndroid);
    m_pFrmAdbPair->reset();
    showAdbQr(m_pBtnQRCode->isChecked());
    wifiSetBroadcastEnabled(m_pBtnCast->isChecked());
}

void DlgMirrorRecorder::onStopAndroidWifi()
{
    if (m_pWiFi)
        m_pWiFi->onStop();
}

void DlgMirrorRecorder::slotAndroidWifiConnectFailed()
{
    showWifiPage(PageAndroidConnectFailed);
}

void DlgMirrorRecorder::slotAndroidStartMirror()
{
    if (m_pCombo->currentData().toInt() == 1)
        showWifiPage(PageMirrorAndroid);
}

void DlgMirrorRecorder::onAndroidMirrorStartAlert(bool bShow)
{
    showWifiPage(bShow ? PageMirrorAndroid : PageStartMirrorAndroid);
}

// On USB the manager's signal carries the request; for other record types the agent page takes it,
// and without that page nothing happens.
void DlgMirrorRecorder::slotStartMirrorAndroid()
{
    if (recordType() != MirrorManager::RecordTypeAndroidUSB) {
        if (m_pWiFi)
            m_pWiFi->slotStartMirrorAndroid();
        return;
    }
    emit MirrorManager::instance()->sgStartMirrorAndroid();
}

// ---- USB --------------------------------------------------------------------------

void DlgMirrorRecorder::emitUsbConnect()
{
    emit MirrorManager::instance()->sgUSBConnectAndroid();
}

// On Wi-Fi this reopens the current tab. On USB it shows the reminder page and asks for the
// connection 2500 ms later.
void DlgMirrorRecorder::onReStartAndroidMirrorServer()
{
    if (recordType() != MirrorManager::RecordTypeAndroidUSB) {
        onRefreshQRCode();
        return;
    }
    showWifiPage(PageUSBRemind);
    MirrorManager::instance()->setUSBConnectPending(true);
    // The choice may change during the wait, so both the record type and the pending flag are read
    // again when the timer fires. With this as context, the call is dropped if the wizard is
    // deleted first.
    QTimer::singleShot(kUsbRestartMs, this, [this] {
        MirrorManager *pManager = MirrorManager::instance();
        if (recordType() == MirrorManager::RecordTypeAndroidUSB && pManager->isUSBConnectPending())
            emitUsbConnect();
    });
}

// A phone ready on USB connects at once in USB mode. In Android Wi-Fi mode it moves the wizard to
// USB only while the connect step is idle, so a Wi-Fi connection under way is not interrupted.
void DlgMirrorRecorder::slotUSBAndroidADBOK()
{
    const int nType = recordType();
    if (nType == MirrorManager::RecordTypeAndroidUSB)
        emitUsbConnect();
    else if (nType == MirrorManager::RecordTypeAndroidWifi
        && MirrorManager::instance()->getConnectMirrorStep() == MirrorManager::StepIdle)
        onBtnUSBClicked();
}

void DlgMirrorRecorder::slotCurAndroidUsbDevOff()
{
    if (recordType() == MirrorManager::RecordTypeAndroidUSB)
        showWifiPage(PageUSBRemind);
}

void DlgMirrorRecorder::slotAndroidUSBConnecting()
{
    showWifiPage(PageUSBConnecting);
    startUSBConnectingMovie();
}

void DlgMirrorRecorder::startUSBConnectingMovie()
{
    startMovie(m_pUsbConnectingMovie, m_strAndroidUSBConnectingGif, "labUSBConnectingIcon");
}

void DlgMirrorRecorder::slotCurAndroidUsbEvents(int nEvent)
{
    Log("DlgMirrorRecorder", 1, "slotCurAndroidUsbEvents %d", nEvent);
    if (recordType() != MirrorManager::RecordTypeAndroidUSB)
        return;
    // Codes without a case of their own end at the developer-options page. Codes 21 and 23 share
    // the app page, and 23 marks the installation as failed before the page shows.
    switch (nEvent) {
    case 1:
    case 9:
        slotAndroidUSBConnecting();
        break;
    case 4:
    case 6:
        showWifiPage(PageCGAndroidAllowUSBDebugging);
        break;
    case 21:
    case 23:
        m_pFrmAppInstall->setInstallFailed(nEvent == 23);
        showWifiPage(PageCGAndroidAppInstall);
        break;
    case 25:
        showWifiPage(PageCGAndroidFailed);
        break;
    default:
        showWifiPage(PageCGAndroidTurnOnDeveloper);
        m_pFrmTurnOnDeveloper->setVendorId(QString());
        break;
    }
}

// The failure page appears only if the user is still on USB and the manager counts no Android
// device.
void DlgMirrorRecorder::slUSBConnectWaited()
{
    MirrorManager *pManager = MirrorManager::instance();
    if (recordType() == MirrorManager::RecordTypeAndroidUSB && pManager->getAndroidDeviceCount() == 0)
        showWifiPage(PageCGAndroidFailed);
}

// ---- Help -------------------------------------------------------------------------

void DlgMirrorRecorder::onInstallAppLinkActivated()
{
    // A sender that is not a label becomes null here, and the help method then returns.
    slShowAndroidApkInstallHelp(qobject_cast<QLabel *>(sender()));
}

void DlgMirrorRecorder::slShowAndroidApkInstallHelp(QLabel *pLabel)
{
    if (!pLabel)
        return;
    WindowPlace::syncWithServer(this, "DlgMirrorRecorder");
    const int nBottom = int(YkResourceMgr::getZoomDPI() * pLabel->contentsMargins().bottom());
    // Bottom centre of the label, above its zoomed margin. A label 400 wide and 30 high with a
    // bottom margin of 4 at zoom 1.5 gives (200, 24), turned into screen coordinates.
    const QPoint at = pLabel->mapToGlobal(QPoint(pLabel->width() / 2, pLabel->height() - nBottom));
    // From the Wi-Fi page it explains wireless debugging; from the USB
    // pages, USB debugging.
    const bool bWifi = pLabel->objectName() == QLatin1String("lblAndroidWifiGuid1");
    // exec() runs an event loop in which the wizard may be deleted along with this child. The
    // QPointer is then null and the delete below does nothing.
    QPointer<DlgAndroidInstallHelp> pHelp
        = new DlgAndroidInstallHelp(this, bWifi ? DlgAndroidInstallHelp::ForWifi : DlgAndroidInstallHelp::ForUsb);
    pHelp->move(at);
    pHelp->exec();
    delete pHelp.data();
}

void DlgMirrorRecorder::slPrivacyPolicy()
{
    openProductParam(QStringLiteral("privacyPolice"), QString());
}

void DlgMirrorRecorder::slAndroidTurnOnDeveloperHelp()
{
    openProductParam(QStringLiteral("urlConnectUSBDebugging"), YkResourceMgr::instance()->currentLanguage());
}

void DlgMirrorRecorder::slAndroidFailedInstallDriver()
{
    openProductParam(QStringLiteral("urlConnectInstallDriver"), YkResourceMgr::instance()->currentLanguage());
}

void DlgMirrorRecorder::slAndroidFailedHelp()
{
    openProductParam(QStringLiteral("urlConnectMoreHelp"), YkResourceMgr::instance()->currentLanguage());
}

void DlgMirrorRecorder::slAndroidFailedFileTransfer()
{
    // Guarded as in slShowAndroidApkInstallHelp(): the dialog may go with its parent while exec()
    // runs.
    QPointer<dlgUSBTransferFiles> pDialog = new dlgUSBTransferFiles(this);
    pDialog->exec();
    delete pDialog.data();
}
