/*
 * Runs a phone mirroring session: it owns the USB link's object and thread, the engine's callback
 * and the mirror window, and creates the engine's receiver that draws into that window. An Android
 * start comes from the link, which reports two local ports; an iPhone start first launches an
 * AirPlay stream and hands its ports to the receiver. Reports from the link and the engine arrive
 * queued and are handled on the manager's thread. Since m_pReceiver marks a running session, both
 * starts return early while it is set.
 */
#include "MirrorManage/MirrorManager.h"

#include "Framework/YkProductInfo.h"
#include "MirrorManage/AirPlayStream.h"
#include "Framework/YkSettings.h"
#include "Framework/ui/YkSingleInstance.h"
#include "MirrorManage/AndroidHelper.h"
#include "MirrorManage/DlgMirrorStreamToolbar.h"
#include "MirrorManage/MirrorHost.h"
#include "MirrorManage/MirrorNetwork.h"
#include "MirrorManage/MirrorRules.h"
#include "Utility/Log.h"
#include "devices/DeviceManager.h"
#include "history/ui/EndRecord.h"
#include "history/ui/HistoryWindowAhead.h"
#include "engine/EngineApi.h"
#include "recording/ui/IOSCallback.h"
#include "recording/core/RecordHost.h"

#include <QHostInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

MirrorManager *MirrorManager::s_pInstance = nullptr;
QString MirrorManager::pinCode;
bool MirrorManager::s_bProtocolWarningPending = true;

namespace {

// The longest the destructor blocks, in milliseconds, for the link's thread to end.
constexpr unsigned long kWorkerWaitMs = 3000;

// The right edge is computed because QRect::right() is one less than left plus width: for left 10
// and width 100 it gives 109, where this gives 110.
ScRect toScRect(const QRect &rc)
{
    return ScRect{rc.left(), rc.top(), rc.left() + rc.width(), rc.top() + rc.height()};
}

} // namespace

// Creates the manager on first use, without a lock. The pointer is set only after the constructor
// returns, so nothing the constructor runs may call instance(): it would build a second manager.
MirrorManager *MirrorManager::instance()
{
    if (!s_pInstance)
        s_pInstance = new MirrorManager;
    return s_pInstance;
}

// May be null; for callers that must not bring a manager to life.
MirrorManager *MirrorManager::existing()
{
    return s_pInstance;
}

void MirrorManager::release()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

MirrorManager::MirrorManager()
{
    m_nIosPreset = presetSetting("MirrorShowRes", MirrorRules::kDefaultIosPreset);
    m_nAndroidPreset = presetSetting("AndroidMirrorShowRes", MirrorRules::kDefaultAndroidPreset);
    connect(this, &MirrorManager::sgReStartiOSServer, this, &MirrorManager::reStartMirrorServer);
    // The history window of the phone window: a window of its own.
    m_pHistoryAhead = new HistoryWindowAhead([] { return nullptr; }, [this] { return isQuietForHistory(); }, this);
    createCallback();
    // Created without a parent because moveToThread() refuses an object that has one.
    m_pAndroidHelper = new DC::AndroidHelper;
    // Connected before the forwarding signal below, so the receiver is started before listeners
    // hear of the connection.
    connect(m_pAndroidHelper, &DC::AndroidHelper::sgAndroidUSBConnect, this, &MirrorManager::slotAndroidUSBConnect);
    connect(m_pAndroidHelper, &DC::AndroidHelper::sgAndroidUSBConnect, this, &MirrorManager::sgAndroidUSBConnecting);
    // These connections pick direct or queued delivery at the moment of each emit. Once the link
    // has moved to its thread, a signal emitted here is queued to it.
    connect(this, &MirrorManager::sgUSBConnectAndroid, m_pAndroidHelper, &DC::AndroidHelper::slotUSBConnectAndroid);
    connect(this, &MirrorManager::sgUSBResolutionChanged, m_pAndroidHelper,
        &DC::AndroidHelper::slotResolutionChanged);
    connect(this, &MirrorManager::reqUSBAudioPermissions, m_pAndroidHelper,
        &DC::AndroidHelper::slotReqAudioPermissions);
    connect(this, &MirrorManager::sgStartMirrorAndroid, m_pAndroidHelper, &DC::AndroidHelper::slotStartMirrorAndroid);
    connect(this, &MirrorManager::sgAndroidUSBDebugShowAgain, m_pAndroidHelper,
        &DC::AndroidHelper::slotAndroidUSBDebugShowAgain);
    connect(this, &MirrorManager::sgUSBMirrorAndroidAudio, m_pAndroidHelper,
        &DC::AndroidHelper::slotMirrorAndroidAudio);
    connect(this, &MirrorManager::sgUSBAndroidProtocolVersion, m_pAndroidHelper,
        &DC::AndroidHelper::slotAndroidProtocolVersion);
    // The link is wired up before its thread starts, so its first reports have somewhere to go.
    connectAndroidReports();
    m_pWorkerThread = new QThread;
    m_pWorkerThread->setObjectName(QStringLiteral("AndroidHelper"));
    m_pAndroidHelper->moveToThread(m_pWorkerThread);
    m_pWorkerThread->start(QThread::InheritPriority);
    // Initialised on its own thread: the link is driven only there.
    QMetaObject::invokeMethod(m_pAndroidHelper, "init", Qt::QueuedConnection);
}

MirrorManager::~MirrorManager()
{
    // The receiver goes before the window, because it was created with that window's id as its
    // drawing target.
    releaseReceiver();
    destroyToolbar();
    // The link ends on its own thread, then the thread is asked to quit
    // and waited for, so it never outlives the manager.
    QMetaObject::invokeMethod(m_pAndroidHelper, "stopAdb", Qt::QueuedConnection);
    QMetaObject::invokeMethod(m_pAndroidHelper, "deleteLater", Qt::QueuedConnection);
    m_pWorkerThread->quit();
    // Destroying a QThread that is still running aborts the program, so after a timeout the object
    // is deliberately left allocated.
    if (m_pWorkerThread->wait(kWorkerWaitMs))
        delete m_pWorkerThread;
    else
        Log("MirrorManager", 2, "the USB link's thread did not end in time; left to end alone");
    // Deleted last: the receiver was given this pointer and has been released by now.
    delete m_pCallback;
}

// Reads a preset from the settings; a stored value that is not a preset is replaced by the default
// and logged, so callers can use the result unchecked.
int MirrorManager::presetSetting(const char *szKey, int nDefault)
{
    bool bReplaced = false;
    const QVariant value = YkSettings::instance()->applicationParam(QString::fromLatin1(szKey), nDefault);
    const int nPreset = MirrorRules::presetFromSetting(value, nDefault, bReplaced);
    if (bReplaced)
        Log("MirrorManager", 1, "%s \"%s\" is not a preset, %d used", szKey, qUtf8Printable(value.toString()), nDefault);
    return nPreset;
}

void MirrorManager::connectAndroidReports()
{
    // The link reports from its own thread and the device listeners'
    // threads; everything reaches this manager queued, on its thread.
    const auto queued = Qt::QueuedConnection;
    DC::AndroidHelper *pLink = m_pAndroidHelper;
    connect(pLink, &DC::AndroidHelper::sgCurAndroidUsbEvents, this, &MirrorManager::sgCurAndroidUsbEvents, queued);
    connect(pLink, &DC::AndroidHelper::sgCurAndroidUsbDevOff, this, &MirrorManager::sgCurAndroidUsbDevOff, queued);
    connect(pLink, &DC::AndroidHelper::sgUSBAndroidADBOK, this, &MirrorManager::sgUSBAndroidADBOK, queued);
    connect(pLink, &DC::AndroidHelper::sgAndroidUSBConnecting, this, &MirrorManager::sgAndroidUSBConnecting, queued);
    connect(pLink, &DC::AndroidHelper::sgDisconnected, this, &MirrorManager::sgDisconnected, queued);
    // Goes through the setter rather than straight to a signal, so the stored step and its
    // listeners stay in agreement.
    connect(pLink, &DC::AndroidHelper::sgConnectMirrorStep, this, &MirrorManager::setConnectMirrorStep, queued);
    connect(
        pLink, &DC::AndroidHelper::sgPictureOnly, this, [this](int nSdk) { m_nPictureOnlySdk = nSdk; }, queued);
    connect(pLink, &DC::AndroidHelper::sgWifiAdbFailed, this, &MirrorManager::sgWifiAdbFailed, queued);
    // The pending mark is cleared here, when the link reports that it took the request.
    connect(
        pLink, &DC::AndroidHelper::sgUSBConnectRequestTaken, this, [this] { setUSBConnectPending(false); }, queued);
}

void MirrorManager::createCallback()
{
    // Deleting the old object also drops its connections, so a new callback does not double the
    // reports. A receiver is created with this pointer, so replace it only when no receiver is
    // using it.
    delete m_pCallback;
    m_pCallback = new IOSCallback;
    // Queued, so that the handlers run from the manager's event loop and not inside the engine's
    // call.
    const auto queued = Qt::QueuedConnection;
    connect(m_pCallback, &IOSCallback::connected, this, &MirrorManager::OnConnected, queued);
    connect(m_pCallback, &IOSCallback::disconnected, this, &MirrorManager::OnDisconnected, queued);
    connect(m_pCallback, &IOSCallback::errorOccurred, this, &MirrorManager::OnErrorOccurred, queued);
    connect(
        m_pCallback, &IOSCallback::videoSizeChanged, this,
        [this](int nWidth, int nHeight) { OnResolutionChanged(float(nWidth), float(nHeight)); }, queued);
    connect(m_pCallback, &IOSCallback::audioPermissionsChanged, this, &MirrorManager::OnAudioPermissions, queued);
    connect(m_pCallback, &IOSCallback::mirrorStartAlertChanged, this, &MirrorManager::OnMirrorStartAlert, queued);
    connect(m_pCallback, &IOSCallback::connectShowMirror, this, &MirrorManager::OnConnectShowMirror, queued);
    connect(m_pCallback, &IOSCallback::protocolVersion, this, &MirrorManager::OnProtocolVersion, queued);
    connect(m_pCallback, &IOSCallback::errorTimeStamp, this, &MirrorManager::OnErrorTimeStamp, queued);
    connect(m_pCallback, &IOSCallback::screenCavasEvent, this, &MirrorManager::screenCavasEvent, queued);
    connect(m_pCallback, &IOSCallback::numberChanged, this, &MirrorManager::numberChanged, queued);
    connect(m_pCallback, &IOSCallback::shapeSelected, this, &MirrorManager::shapeSelected, queued);
    connect(m_pCallback, &IOSCallback::textEditChanged, this, &MirrorManager::textEditChanged, queued);
    connect(m_pCallback, &IOSCallback::sgScrollTop, this, &MirrorManager::sgScrollTop, queued);
    connect(m_pCallback, &IOSCallback::sgScrollBottom, this, &MirrorManager::sgScrollBottom, queued);
    connect(m_pCallback, &IOSCallback::sgScrollTo, this, &MirrorManager::sgScrollTo, queued);
    // Both ends of this connection outlive the callback. Without the unique flag, a second
    // createCallback() would make OnDisconnected run twice for each loss of the link.
    connect(this, &MirrorManager::sgDisconnected, this, &MirrorManager::OnDisconnected,
        Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
}

// ---- Queries and setters ----

void MirrorManager::setMirrorRecordType(int nType)
{
    Log("MirrorManager", 1, "MirrorRecord_type %d", nType);
    m_nRecordType = nType;
    m_pAndroidHelper->setConnectionKind(nType);
}

void MirrorManager::setConnectMirrorStep(int nStep)
{
    Log("MirrorManager", 1, "CurConnectMirrorStep %d", nStep);
    // Stored before the signal, so listeners that ask for the step get the new one. The signal is
    // sent even when the step has not changed.
    m_nConnectStep = nStep;
    emit sgConnectMirrorStepChanged();
}

void MirrorManager::setPhoneAudioWanted(bool bWanted)
{
    // Ignored for an iPhone session; the earlier wish is kept as it was.
    if (m_bIsAndroid)
        m_bPhoneAudioWanted = bWanted;
}

bool MirrorManager::hasPCMicrophone() const
{
    // The devices are counted on each call, so a microphone plugged in or pulled out during the
    // session is noticed. With the setting off they are not counted at all.
    return m_bPcMicrophone && scGetAudioCaptureDeviceCount() != 0;
}

QString MirrorManager::pictureOnlyReason()
{
    // Android 11 (API level 30) is the first that lets an app record the
    // phone's sound; screenrecord itself records none.
    return tr("Phone sound needs Android 11 or later with an app on the phone; this connection mirrors the picture "
              "only.");
}

int MirrorManager::getAndroidDeviceCount() const
{
    return m_pAndroidHelper->connectedDeviceCount();
}

bool MirrorManager::isSoundChoiceChanged(int nContent) const
{
    return MirrorRules::isSoundChoiceChanged(m_nRecordContent, nContent);
}

bool MirrorManager::isDeviceBelowPreset(int nPreset) const
{
    return MirrorRules::isDeviceBelowPreset(nPreset, m_nDeviceWidth, m_nDeviceHeight);
}

bool MirrorManager::getVideoSize(int *pWidth, int *pHeight) const
{
    // Without a receiver the outputs are left untouched. With one they are written even when the
    // size is still 0 by 0, so use them only when the result is true. Both pointers must be valid.
    if (!m_pReceiver)
        return false;
    *pWidth = m_nVideoWidth;
    *pHeight = m_nVideoHeight;
    return m_nVideoWidth != 0 && m_nVideoHeight != 0;
}

// ---- Network ----

QString MirrorManager::getWlanSsid()
{
    return MirrorNetwork::wlanSsid();
}

bool MirrorManager::refreshNetAddress(bool bForce)
{
    // An address once found is reused until a caller forces a new search; a failed search is
    // repeated on the next call.
    if (!bForce && m_bHasNetAddress)
        return true;
    // Cleared first, so a failed search does not leave the address of an earlier network behind.
    m_mac.fill(0);
    m_bHasNetAddress = false;
    const MirrorRules::NetChoice choice = MirrorRules::chooseNetAddress(MirrorNetwork::interfaces(), getWlanSsid());
    // Sent before the result is stored: a slot called directly from here still sees no address.
    for (const auto &announced : choice.announced)
        emit netWorkInfo(announced.first, announced.second);
    m_mac = choice.mac;
    m_bHasNetAddress = choice.found;
    return m_bHasNetAddress;
}

// ---- Windows ----

DlgMirrorStreamToolbar *MirrorManager::ensureToolbar()
{
    if (!m_pToolbar)
        m_pToolbar = new DlgMirrorStreamToolbar;
    return m_pToolbar;
}

void MirrorManager::destroyToolbar()
{
    // Dropped even when there is no toolbar, so this comes before the early return.
    m_pHistoryAhead->drop();
    if (!m_pToolbar)
        return;
    // Drawing stops before the window it goes to is closed.
    if (m_pReceiver)
        m_pReceiver->Enable(false);
    m_pToolbar->closeToolbar();
    // Cleared so that the next ensureToolbar() builds a new window.
    m_pToolbar = nullptr;
}

void MirrorManager::updateRenderRect()
{
    // Does nothing until the rectangle has been marked valid, so the receiver keeps the one it was
    // created with.
    if (m_pReceiver && m_pToolbar && m_bRenderRectValid)
        m_pReceiver->SetDisplayRect(toScRect(m_pToolbar->getRenderRect()));
}

void MirrorManager::setRenderEnabled(bool bEnabled)
{
    if (!m_pReceiver)
        return;
    // Switching off always goes through; switching on takes effect only with a window that is
    // ready to be drawn into. Otherwise the receiver is switched off, and the caller has to ask
    // again later.
    m_pReceiver->Enable(bEnabled && m_pToolbar && m_pToolbar->isRenderReady());
}

void MirrorManager::openMirrorWindow()
{
    DlgMirrorStreamToolbar *pToolbar = ensureToolbar();
    YkSingleInstance::instance()->setTopLevelWidget(pToolbar);
    // Placed before it is mapped, so that it opens where it stays instead of
    // where the window manager would put it and then jumping.
    if (!pToolbar->isMaximized()) {
        const QRect display = DeviceManager::instance()->getCurDisplayRect();
        QScreen *pScreen = QGuiApplication::screenAt(display.center());
        // The part of the display free of panels: on a 1920 by 1080 display with a 40 pixel bar at
        // the bottom, 1920 by 1040. If no screen holds the display's centre, the whole display is
        // used.
        pToolbar->fitInto(pScreen ? pScreen->availableGeometry().intersected(display) : display);
    }
    pToolbar->show();
    MirrorHost::instance()->traySetSnapshotHidden(false);
    MirrorHost::instance()->traySetMirrorState(true);
}

void MirrorManager::showMirrorWindows()
{
    for (QWidget *pWindow : {static_cast<QWidget *>(m_pToolbar.data()), static_cast<QWidget *>(m_pHistoryDlg.data())}) {
        // A minimized window does not count as hidden, so it is restored; a window that was hidden
        // stays hidden.
        if (!pWindow || pWindow->isHidden())
            continue;
        pWindow->showNormal();
        pWindow->raise();
        pWindow->activateWindow();
    }
}

void MirrorManager::showErrorBox(const QString &strText)
{
    // The text carries markup, so callers escape any part that comes from elsewhere before passing
    // it in.
    RecordHost::instance()->errorReportBox(m_pToolbar, 5, strText);
}

// ---- Starting a connection ----

void MirrorManager::startIOSMirror()
{
    // A session is already running, so there is nothing to start. The early returns in this method
    // clear m_bRestarting, as no restart is under way after them.
    if (m_pReceiver) {
        m_bRestarting = false;
        return;
    }
    m_bIsAndroid = false;
    DlgMirrorStreamToolbar *pToolbar = ensureToolbar();
    if (!refreshNetAddress(false)) {
        // Sent from the event loop, after this method has returned to its caller.
        QTimer::singleShot(1, this, &MirrorManager::sgNetError);
        m_bRestarting = false;
        return;
    }
    YkProductInfo *pProduct = YkProductInfo::instance();
    const QString strName
        = MirrorRules::receiverName(pProduct->brand(), pProduct->productNativeName(QString()), QHostInfo::localHostName());
    int nWidth = 0;
    int nHeight = 0;
    MirrorRules::presetSize(m_nIosPreset, m_nDeviceWidth, m_nDeviceHeight, nWidth, nHeight);
    // The receiver the phones see runs as our child; the engine's receiver
    // reads what it takes from the phone on two local ports.
    auto *pStream = new AirPlayStream(strName, this);
    if (!pStream->start()) {
        // Taken before the stream that holds the reason is deleted.
        const QString strWhy = pStream->failure();
        delete pStream;
        showErrorBox(tr("Failed to mirror service (error code: 5007).<br / >") + strWhy.toHtmlEscaped());
        m_bRestarting = false;
        return;
    }
    // Stored only after a successful start, so m_pAirPlay never points to a stream deleted above.
    m_pAirPlay = pStream;
    // Queued because the handler ends the session, which must not happen inside the stream's own
    // signal.
    connect(pStream, &AirPlayStream::sgFailed, this, &MirrorManager::onAirPlayFailed, Qt::QueuedConnection);
    // Named variables, because constData() points into them and they must live until the create
    // call returns.
    const QByteArray name = strName.toUtf8();
    const QByteArray video = QStringLiteral("127.0.0.1:%1").arg(pStream->videoPort()).toUtf8();
    const QByteArray audio = QStringLiteral("127.0.0.1:%1").arg(pStream->audioPort()).toUtf8();
    m_pReceiver = scCreateMirrorRecorder(m_pCallback, MirrorMode_AirPlay,
        scMirrorOutputSize(std::uint32_t(nWidth), std::uint32_t(nHeight)), ScWindow(pToolbar->getRenderWindowId()),
        toScRect(pToolbar->getRenderRect()), name.constData(), m_mac.data(), video.constData(), audio.constData());
    if (!m_pReceiver) {
        // No receiver exists, but the AirPlay stream is already running and held in m_pAirPlay, so
        // a plain return would not do.
        releaseReceiver();
        showErrorBox(tr("Failed to mirror service (error code: 5007).<br / >"));
    }
}

void MirrorManager::onAirPlayFailed(const QString &strWhy)
{
    // A queued report can arrive after its stream was released or replaced; it must not end the
    // session that followed.
    if (!m_pAirPlay || sender() != m_pAirPlay)
        return;
    Log("MirrorManager", 1, "the AirPlay receiver failed: %s", qUtf8Printable(strWhy));
    if (m_bConnected) {
        // Cleared first, so that closeMirror() already sees the connection as lost. Before a phone
        // has connected, releasing the receiver is enough.
        m_bConnected = false;
        closeMirror();
    } else {
        releaseReceiver();
    }
    showErrorBox(tr("The iPhone could not be mirrored: %1 (error code: 5007).<br / >").arg(strWhy.toHtmlEscaped()));
}

QString MirrorManager::airPlayPictureOnlyReason()
{
    // The receiver's dump of the sound holds compressed frames without the
    // headers a decoder needs, so the iPhone's sound is neither played nor
    // recorded.
    return tr("The iPhone's sound is not taken over AirPlay; this connection mirrors the picture only.");
}

void MirrorManager::slotAndroidUSBConnect(int nVideoPort, int nAudioPort)
{
    setConnectMirrorStep(StepLinkUp);
    const QString strHost = QStringLiteral("127.0.0.1");
    startAndroidMirror(QStringLiteral("%1:%2").arg(strHost).arg(nVideoPort),
        QStringLiteral("%1:%2").arg(strHost).arg(nAudioPort));
}

void MirrorManager::connectWifiAdb(const QString &strPairAddress, const QString &strCode, const QString &strAddress)
{
    // Returns at once; the work runs later on the link's thread, so the strings are captured by
    // value. If the link is destroyed first, the call is dropped. The result comes back as a
    // signal.
    QMetaObject::invokeMethod(m_pAndroidHelper, [pLink = m_pAndroidHelper, strPairAddress, strCode, strAddress] {
        pLink->slotWifiAdbConnect(strPairAddress, strCode, strAddress);
    }, Qt::QueuedConnection);
}

void MirrorManager::pairWifiAdbQr(const QString &strName, const QString &strPassword)
{
    QMetaObject::invokeMethod(m_pAndroidHelper, [pLink = m_pAndroidHelper, strName, strPassword] {
        pLink->slotWifiAdbQr(strName, strPassword);
    }, Qt::QueuedConnection);
}

void MirrorManager::stopWifiAdbQr()
{
    // Queued like the request to pair, so a stop sent after it from the same thread also runs
    // after it.
    QMetaObject::invokeMethod(m_pAndroidHelper, &DC::AndroidHelper::slotWifiAdbQrStop, Qt::QueuedConnection);
}

void MirrorManager::startAndroidMirror(const QString &strVideoEndpoint, const QString &strAudioEndpoint)
{
    // A second report from the link during a session is ignored and leaves the session's state
    // alone.
    if (m_pReceiver)
        return;
    m_bIsAndroid = true;
    // A permission given in an earlier session does not carry over; this phone has to report its
    // own.
    m_bAndroidAudioPermission = false;
    DlgMirrorStreamToolbar *pToolbar = ensureToolbar();
    int nWidth = 0;
    int nHeight = 0;
    // The Android preset is applied at the first picture.
    MirrorRules::presetSize(m_nIosPreset, m_nDeviceWidth, m_nDeviceHeight, nWidth, nHeight);
    const QByteArray video = strVideoEndpoint.toUtf8();
    const QByteArray audio = strAudioEndpoint.toUtf8();
    // The two null arguments are the receiver name and the MAC address, which only the AirPlay
    // start fills in. If creation fails, m_pReceiver stays null and a later start can try again.
    m_pReceiver = scCreateMirrorRecorder(m_pCallback, MirrorMode_Android,
        scMirrorOutputSize(std::uint32_t(nWidth), std::uint32_t(nHeight)), ScWindow(pToolbar->getRenderWindowId()),
        toScRect(pToolbar->getRenderRect()), nullptr, nullptr, video.constData(), audio.constData());
    if (!m_pReceiver)
        showErrorBox(tr("Failed to mirror the screen (error code: 5007).<br / >"));
}

// Null when no window is open; unlike ensureToolbar() it does not create one.
DlgMirrorStreamToolbar *MirrorManager::toolbar() const
{
    return m_pToolbar;
}
