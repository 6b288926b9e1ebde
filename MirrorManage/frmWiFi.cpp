/*
 * Turns a phone's answer, from the QR code or from LAN discovery, into a running mirror. Both
 * sources end in slDevice(), which replaces the current link, waits for it in a nested event loop
 * and then starts the mirror or reports the failure. Events keep arriving during that wait, so
 * onStop(), another phone or the page's destruction can change the state under it, and slDevice()
 * checks for each afterwards. The request slots pass their commands to the current link, and the
 * PIN lives in the mirror manager's shared pinCode.
 */
#include "MirrorManage/frmWiFi.h"

#include "Framework/ui/YkMessageBox.h"
#include "MirrorManage/GuideForm.h"
#include "MirrorManage/MirrorManager.h"
#include "MirrorManage/QRCode.h"
#include "MirrorManage/UdpRecv.h"
#include "MirrorManage/WiFi.h"
#include "Utility/Log.h"

#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QRandomGenerator>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace TQM {

namespace {

MirrorManager *manager()
{
    return MirrorManager::instance();
}

// From the system's random source: a PIN guessed from the time would let
// any host on the LAN pair in our place.
QString newPin()
{
    // Draws 0 to 9999 and pads to four digits, so 42 becomes "0042".
    return QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(10000u), 4, 10, QLatin1Char('0'));
}

} // namespace

frmWiFi::frmWiFi(QWidget *pParent)
    : QFrame(pParent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("frmWiFi"));
    // The form comes first: it creates m_pQRCode, which the connections below need.
    buildForm();
    drawPin();
    m_pDiscovery = new UdpRecv(this);
    connect(m_pDiscovery, &UdpRecv::sgDevice, this, &frmWiFi::slDevice);
    connect(m_pDiscovery, &UdpRecv::sgPinGuessed, this, &frmWiFi::onPinGuessed);
    connect(m_pQRCode, &QRCode::sgDevice, this, &frmWiFi::slDevice);
    connect(m_pQRCode, &QRCode::sgErrorNetwork, this, &frmWiFi::showNetworkError);
    connect(m_pQRCode, &QRCode::sgRefreshCodeBtn, this, &frmWiFi::sgRefreshCodeBtn);
}

frmWiFi::~frmWiFi()
{
    // Deletes the link while the page is still whole, instead of leaving it to the QObject child
    // cleanup.
    replaceLink(nullptr);
}

void frmWiFi::buildForm()
{
    auto *pLayout = GuideForm::layout<QVBoxLayout>(this);
    pLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_pStack = new QStackedWidget(this);
    m_pStack->setObjectName(QStringLiteral("stackedWidget"));
    pLayout->addWidget(m_pStack);

    m_pPageQRCode = new QWidget(m_pStack);
    m_pPageQRCode->setObjectName(QStringLiteral("pageQRCode"));
    auto *pQRLayout = GuideForm::layout<QVBoxLayout>(m_pPageQRCode);
    pQRLayout->setObjectName(QStringLiteral("layoutQRCodePage"));
    m_pQRCode = new QRCode(m_pPageQRCode);
    m_pQRCode->setObjectName(QStringLiteral("frmQRCode"));
    pQRLayout->addWidget(m_pQRCode);
    m_pStack->addWidget(m_pPageQRCode);

    m_pPageConnecting = new QWidget(m_pStack);
    m_pPageConnecting->setObjectName(QStringLiteral("pageConnecting"));
    auto *pConnectingLayout = GuideForm::layout<QVBoxLayout>(m_pPageConnecting);
    pConnectingLayout->setObjectName(QStringLiteral("layoutConnectingPage"));
    QFrame *pFrame = GuideForm::frame(m_pPageConnecting, pConnectingLayout, "frmConnecting");
    auto *pFrameLayout = GuideForm::layout<QHBoxLayout>(pFrame);
    pFrameLayout->setObjectName(QStringLiteral("layoutConnectingFrame"));
    pFrameLayout->addStretch();
    QLabel *pConnecting = GuideForm::label(pFrame, pFrameLayout, "lblConnecting", QString(), Qt::AlignCenter, false);
    pFrameLayout->setAlignment(pConnecting, Qt::AlignCenter);
    pFrameLayout->addStretch();
    m_pStack->addWidget(m_pPageConnecting);
    m_pStack->setCurrentWidget(m_pPageQRCode);
}

void frmWiFi::drawPin()
{
    MirrorManager::pinCode = newPin();
    Log("PinCode", 1, "rand set: ****");
}

void frmWiFi::onPinGuessed()
{
    // Kept, the guessed-at PIN would refuse the user's own phone too. Not
    // logged here: discovery logs it, bounded.
    MirrorManager::pinCode = newPin();
    emit sgPinRedrawn();
}

void frmWiFi::setBroadcastEnabled(bool bOn)
{
    m_pDiscovery->setBroadcastEnabled(bOn);
}

void frmWiFi::slRefresh()
{
    // Clears an earlier onStop(), so a later attempt is not taken as abandoned.
    m_bStopped = false;
    m_pStack->setCurrentWidget(m_pPageQRCode);
    m_pQRCode->slRefresh();
}

void frmWiFi::onStop()
{
    // This queues a close and returns; the link object stays until it is replaced. Before the
    // agent accepts, the close waits in the queue and slDevice() may still be waiting, so
    // m_bStopped tells it to drop the result.
    if (m_pWiFi)
        m_pWiFi->stop();
    m_bStopped = true;
    manager()->setConnectMirrorStep(MirrorManager::StepIdle);
}

void frmWiFi::replaceLink(DC::WiFi *pLink)
{
    // An earlier phone's link must not tear down the new one: it is cut off
    // and closed first.
    if (m_pWiFi) {
        // Disconnecting first keeps the old link's sgDisconnected from reaching the manager as if
        // the new link had ended. The delete can block for up to 3 seconds while the link's thread
        // ends.
        m_pWiFi->disconnect();
        delete m_pWiFi;
    }
    m_pWiFi = pLink;
}

void frmWiFi::slDevice(
    QString strToken, QString strIP, int nPortWs, int nPortVideo, int nPortAudio, QString strPlatform)
{
    m_bStopped = false;
    // A phone found by discovery leaves the visible page as it is; one from the QR code switches
    // to the connecting page and hides the refresh button.
    if (sender() != m_pDiscovery) {
        emit sgRefreshCodeBtn(false);
        m_pStack->setCurrentWidget(m_pPageConnecting);
    }
    // Other platforms stop here, before the current link is touched.
    if (strPlatform != QLatin1String("Android")) {
        manager()->setConnectMirrorStep(MirrorManager::StepIdle);
        showNotSupported();
        return;
    }
    manager()->setConnectMirrorStep(MirrorManager::StepPhoneFound);
    auto *pLink = new DC::WiFi(strToken, strIP, nPortWs, this);
    replaceLink(pLink);
    // The manager is the receiver, so the signal is passed on for as long as this link is the
    // current one, long after this method has returned.
    connect(pLink, &DC::WiFi::sgDisconnected, manager(), [] {
        Log("frmWiFi", 1, "WiFi::sgDisconnected");
        emit manager()->sgDisconnected();
    });
    // The wait below runs an event loop in which this page may be deleted, so a guarded pointer is
    // needed to notice it.
    QPointer<frmWiFi> pSelf(this);
    const bool bUp = waitForLink(pLink);
    // pSelf is tested first, because m_pWiFi may not be read once the page is gone. pLink is
    // compared but not dereferenced, as it may be deleted by now.
    if (!pSelf || m_pWiFi != pLink)
        return; // the page went, or a newer phone took over meanwhile
    // Tested before bUp: a user who left gets no mirror, even if the agent accepted in the
    // meantime.
    if (m_bStopped) {
        manager()->setConnectMirrorStep(MirrorManager::StepIdle);
    } else if (bUp) {
        // The step is set before the mirror starts, and sgConnected() goes out last, so its
        // receivers find the start already requested.
        manager()->setConnectMirrorStep(MirrorManager::StepLinkUp);
        manager()->startAndroidMirror(
            QStringLiteral("%1:%2").arg(strIP).arg(nPortVideo), QStringLiteral("%1:%2").arg(strIP).arg(nPortAudio));
        emit sgConnected();
    } else {
        Log("frmWiFi", 1, "!m_pWiFi->isConnected()");
        manager()->setConnectMirrorStep(MirrorManager::StepIdle);
        emit manager()->sgAndroidWifiConnectFailed();
        emit sgConnectFailed();
    }
}

// Starts the link and blocks the caller, not the event loop, until it connects, ends or
// kLinkWaitMs runs out.
bool frmWiFi::waitForLink(DC::WiFi *pLink)
{
    // The link can be deleted while the loop runs; the guard then turns null and the result is
    // false.
    QPointer<DC::WiFi> pGuard(pLink);
    QEventLoop loop;
    connect(pLink, &DC::WiFi::sgConnected, &loop, &QEventLoop::quit);
    connect(pLink, &DC::WiFi::sgDisconnected, &loop, &QEventLoop::quit);
    // A link replaced or gone with its page ends the wait at once.
    connect(pLink, &QObject::destroyed, &loop, &QEventLoop::quit);
    // The loop is the timer's context, so a timeout still pending when the wait ends dies with the
    // loop.
    QTimer::singleShot(kLinkWaitMs, &loop, &QEventLoop::quit);
    pLink->start();
    loop.exec();
    // The answer comes from the link's state, not from what ended the loop, so a timeout and a
    // disconnect both give false.
    return pGuard && pGuard->isConnected();
}

void frmWiFi::slotResolutionChanged(int nWidth, int nHeight)
{
    // Sent as width*height, for example "1080*2400". Without a link the request is dropped; with
    // one not yet accepted it waits in the client's queue.
    if (m_pWiFi)
        m_pWiFi->sendCommand(QStringLiteral("resolution"), QStringLiteral("%1*%2").arg(nWidth).arg(nHeight));
}

void frmWiFi::slotReqAudioPermissions()
{
    if (m_pWiFi)
        m_pWiFi->sendCommand(QStringLiteral("permission"), QStringLiteral("audio"));
}

void frmWiFi::slotStartMirrorAndroid()
{
    if (m_pWiFi)
        m_pWiFi->sendCommand(QStringLiteral("start"), QStringLiteral("mirror"));
}

void frmWiFi::slotMirrorAndroidAudio(bool bMute)
{
    Log("frmWiFi", 1, "slotMirrorAndroidAudio %d", int(bMute));
    // Sound on is sent as "noise", sound off as "mute".
    if (m_pWiFi)
        m_pWiFi->sendCommand(QStringLiteral("audio"), bMute ? QStringLiteral("mute") : QStringLiteral("noise"));
}

void frmWiFi::slotAndroidProtocolVersion(int nV)
{
    if (m_pWiFi)
        m_pWiFi->sendCommand(QStringLiteral("protocolVersion"), QString::number(nV));
}

void frmWiFi::showInfo(const QString &strText)
{
    // The message box appears only while the manager's record type is Android over Wi-Fi; in other
    // modes the text is dropped silently.
    if (manager()->getMirrorRecordType() != MirrorManager::RecordTypeAndroidWifi)
        return;
    QWidget *pTop = window();
    YkMessageBox::information(pTop, pTop->windowTitle(), strText, QMessageBox::Ok);
}

void frmWiFi::showNetworkError()
{
    showInfo(tr("Please check your network connection or try to again."));
}

void frmWiFi::showNotSupported()
{
    showInfo(tr("For now, we only support Wi-Fi Connection for Android devices."));
}

void frmWiFi::showConnectError()
{
    showInfo(tr("Wi-Fi Connection Failed\n\n1. Make sure Marlove Mirror is updated to the latest version and keep it "
                "running in the front.\n2. Make sure your computer and phone are connected to the same LAN."));
}

void frmWiFi::showAlreadyConnected()
{
    showInfo(tr("The device is already connected."));
}

} // namespace TQM
