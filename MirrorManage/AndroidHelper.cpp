#include "MirrorManage/AndroidHelper.h"

#include "Framework/YkOwnedEventLoop.h"
#include "Framework/YkProductInfo.h"
#include "Framework/YkResourceMgr.h"
#include "JdManager/JdAdb.h"
#include "JdManager/JdAdbProcess.h"
#include "JdManager/JdAdbWifi.h"
#include "JdManager/JdTrackDevices.h"
#include "JdManager/JdUsbWatch.h"
#include "MirrorManage/ASocketClient.h"
#include "MirrorManage/AdbScreenStream.h"
#include "MirrorManage/AgentCommand.h"
#include "MirrorManage/AndroidLinkRules.h"
#include "MirrorManage/LinkTimer.h"
#include "MirrorManage/PhoneDatabase.h"
#include "Utility/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTimer>

using namespace AndroidLinkRules;

namespace DC {

namespace {

constexpr int kListenerRetryMs = 5000;
constexpr int kMaxDescriptorBytes = 64 * 1024;
constexpr int kPortBase = 20000;
constexpr int kPortRange = 0x4000;
constexpr int kPortTries = 32;

// Whether the three link ports from nFirst on are free on the local host.
bool portsFree(int nFirst)
{
    QTcpServer probes[3];
    for (int i = 0; i < 3; ++i) {
        if (!probes[i].listen(QHostAddress::LocalHost, quint16(nFirst + i)))
            return false;
    }
    return true;
}

// A phone agent already reachable on the local host, named by
// RECORDER_TEST_PHONE_PORT for walking the windows by hand and in the
// window tests: its picture port, 0 when none is named.
int forwardedPhonePort()
{
    bool bOk = false;
    const int nPort = qEnvironmentVariableIntValue("RECORDER_TEST_PHONE_PORT", &bOk);
    return bOk && nPort > 0 && nPort < 65535 ? nPort : 0;
}

} // namespace

AndroidHelper::AndroidHelper(QObject *parent)
    : QObject(parent)
    , m_pDeveloperTimer(new LinkTimer(this))
    , m_pDevOffTimer(new LinkTimer(this))
{
    connect(m_pDeveloperTimer, &LinkTimer::sgTimeout, this, &AndroidHelper::onDeveloperDelay);
    connect(m_pDevOffTimer, &LinkTimer::sgTimeout, this, &AndroidHelper::onDevOffDelay);
    // Timers start on the link's own thread whatever thread saw the device.
    connect(this, &AndroidHelper::sgDelayShowDeveloper, this, [this] { m_pDeveloperTimer->start(kDeveloperDelayMs); },
        Qt::QueuedConnection);
    connect(this, &AndroidHelper::sgDelayShowDevOff, this, [this] { m_pDevOffTimer->start(kDevOffDelayMs); },
        Qt::QueuedConnection);
}

AndroidHelper::~AndroidHelper()
{
    m_bShuttingDown = true;
    closeScreenStream();
    // No device callback can come once the listeners have ended.
    delete m_pTrack;
    delete m_pUsbWatch;
    m_pDeveloperTimer->stop();
    m_pDevOffTimer->stop();
    delete m_pAdb;
}

void AndroidHelper::init()
{
    Log("AndroidHelper", 1, "init");
    m_forcedVendors = parseVendorIds(YkProductInfo::instance()->extendParam(QStringLiteral("forceVids")));
    if (m_pAdb)
        return;
    m_pAdb = new JdAdb;
    m_nAdbRunsAtInit = JdAdbProcess::launchCount();
    if (!m_strAdbProgram.isEmpty())
        m_pAdb->setProgram(m_strAdbProgram);
    Log("JdManager", 1, "adb: %s", qUtf8Printable(m_pAdb->program()));
    if (m_bWatchDevices)
        m_pUsbWatch = new JdUsbWatch(this);
    if (m_nKind == 2 || m_nKind == 3)
        watchDevices();
}

void AndroidHelper::setConnectionKind(int nKind)
{
    m_nKind = nKind;
    // adb runs only once an Android phone is asked for (over USB, or over
    // Wi-Fi, where a phone on the cable takes the user to the USB way),
    // never at every start.
    if (nKind == 2 || nKind == 3)
        QMetaObject::invokeMethod(this, "watchDevices", Qt::QueuedConnection);
}

void AndroidHelper::watchDevices()
{
    if (m_pAdb && m_bWatchDevices && !m_pTrack && !m_bShuttingDown)
        m_pTrack = new JdTrackDevices(m_pAdb->program(), this, kListenerRetryMs);
}

int AndroidHelper::connectedDeviceCount() const
{
    if (forwardedPhonePort())
        return 1;
    QMutexLocker lock(&m_mutex);
    int nCount = 0;
    // Phones on the cable: one reached over Wi-Fi is no reason for the USB way.
    for (auto it = m_devices.cbegin(); it != m_devices.cend(); ++it)
        nCount += it.value() != StateAdded && !JdAdbWifi::isNetworkSerial(it.key());
    return nCount;
}

void AndroidHelper::stopAdb()
{
    Log("AndroidHelper", 1, "stopAdb");
    delete m_pTrack;
    m_pTrack = nullptr;
    delete m_pUsbWatch;
    m_pUsbWatch = nullptr;
    // A link that never ran adb started no server: the program's end does
    // not wait for an "adb kill-server" run (50-100 ms of every quit).
    if (m_pAdb) {
        if (JdAdbProcess::launchCount() > m_nAdbRunsAtInit)
            m_pAdb->killServer();
        m_pAdb->setProgram(QStringLiteral("a"));
    }
}

// ---- Device callbacks ----

bool AndroidHelper::claimCurrent(const QString &strSerial)
{
    // Under m_mutex.
    if (m_nKind != 3 || !(m_strCurrent.isEmpty() || m_strCurrent == strSerial))
        return false;
    m_strCurrent = strSerial;
    return true;
}

void AndroidHelper::cbDevAdded(const QString &strSerial)
{
    if (m_bShuttingDown)
        return;
    QMutexLocker lock(&m_mutex);
    m_devices[strSerial] = StateAdded;
}

void AndroidHelper::cbDevRemoved(const QString &strSerial)
{
    if (m_bShuttingDown)
        return;
    QMutexLocker lock(&m_mutex);
    const int nState = m_devices.value(strSerial, StateAdded);
    m_devices.remove(strSerial);
    m_devices.remove(strSerial.toUpper());
    m_devices.remove(strSerial.toLower());
    if (!m_strStreamSerial.isEmpty() && m_strStreamSerial.compare(strSerial, Qt::CaseInsensitive) == 0) {
        // The stream ends at once, on its own thread: a recording stops
        // where the phone went, not after runs that cannot find it.
        QMetaObject::invokeMethod(
            this, [this, strSerial] { onStreamPhoneGone(strSerial); }, Qt::QueuedConnection);
    }
    if (m_strCurrent.isEmpty() || m_strCurrent.compare(strSerial, Qt::CaseInsensitive) != 0)
        return;
    m_bClosing = true;
    m_strCurrent.clear();
    if (nState != StateAttached) {
        emit sgCurAndroidUsbDevOff();
        return;
    }
    m_strPendingOff = strSerial;
    emit sgDelayShowDevOff();
}

bool AndroidHelper::cbDevIsPhone(int nVendorId, int nProductId)
{
    if (m_forcedVendors.contains(nVendorId))
        return true;
    return PhoneDatabase(PhoneDatabase::defaultPath()).contains(nVendorId, nProductId);
}

bool AndroidHelper::cbDevAttached(const QString &strSerial)
{
    if (m_bShuttingDown)
        return true;
    QMutexLocker lock(&m_mutex);
    const bool bNew = m_devices.value(strSerial, StateAdded) == StateAdded;
    m_devices[strSerial] = StateAttached;
    if (claimCurrent(strSerial))
        emit sgCurAndroidUsbEvents(bNew ? EventNewDevice : EventTurnOnDebugging);
    if (bNew) {
        m_devices[strSerial] = StateAttachedNew;
        m_strPendingDeveloper = strSerial;
        emit sgDelayShowDeveloper();
    }
    return true;
}

bool AndroidHelper::cbDevDebugOff(const QString &strSerial)
{
    if (m_bShuttingDown)
        return true;
    QMutexLocker lock(&m_mutex);
    m_devices[strSerial] = StateDebugOff;
    if (claimCurrent(strSerial))
        emit sgCurAndroidUsbEvents(EventTurnOnDebugging);
    return true;
}

bool AndroidHelper::cbDevConnecting(const QString &strSerial)
{
    if (m_bShuttingDown)
        return true;
    QMutexLocker lock(&m_mutex);
    m_devices[strSerial] = StateConnecting;
    if (claimCurrent(strSerial))
        emit sgCurAndroidUsbEvents(EventConnecting);
    return true;
}

void AndroidHelper::cbDevChanged(const QString &strSerial, int nStatus)
{
    if (m_bShuttingDown)
        return;
    int nLeftOut = 0;
    if (m_log.pass("cbDevChanged", nLeftOut))
        Log("AndroidHelper", 1, "cbDevChanged %s:%d (%d more since the last line)", qUtf8Printable(strSerial), nStatus,
            nLeftOut);
    QMutexLocker lock(&m_mutex);
    if (nStatus == 1) {
        m_devices[strSerial] = StateReady;
        // A phone reached over Wi-Fi is not one on the cable: the wizard
        // must not switch to the USB way for it.
        if ((m_nKind == 3 || m_nKind == 2) && !JdAdbWifi::isNetworkSerial(strSerial))
            emit sgUSBAndroidADBOK();
    } else if (nStatus == 2 || nStatus == 3) {
        m_devices[strSerial] = nStatus == 2 ? StateUnauthorized : StateOffline;
        if (claimCurrent(strSerial))
            emit sgCurAndroidUsbEvents(nStatus == 2 ? EventAllowDebugging : EventOffline);
    }
}

void AndroidHelper::onDeveloperDelay()
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_devices.find(m_strPendingDeveloper);
    if (it == m_devices.end() || it.value() != StateAttachedNew)
        return;
    it.value() = StateAttached;
    emit sgCurAndroidUsbEvents(EventTurnOnDebugging);
}

void AndroidHelper::onDevOffDelay()
{
    QMutexLocker lock(&m_mutex);
    if (m_devices.contains(m_strPendingOff) || !m_strCurrent.isEmpty())
        return;
    emit sgCurAndroidUsbDevOff();
}

// ---- Connection ----

void AndroidHelper::slotUSBConnectAndroid()
{
    emit sgUSBConnectRequestTaken();
    if (const int nPort = forwardedPhonePort()) {
        emit sgAndroidUSBConnect(nPort, nPort + 1);
        return;
    }
    if (m_pClient || m_pScreen)
        return;
    if (m_bPreparing) {
        // One preparation at a time: a second would run inside the first one's waits.
        Log("AndroidHelper", 1, "slotUSBConnectAndroid: a connection is being prepared");
        return;
    }
    QMutexLocker lock(&m_mutex);
    m_strCurrent.clear();
    for (auto it = m_devices.cbegin(); it != m_devices.cend(); ++it) {
        if (JdAdbWifi::isNetworkSerial(it.key()))
            continue;
        if (it.value() == StateReady) {
            m_strCurrent = it.key();
            m_bPreparing = true;
            const QString strSerial = it.key();
            QTimer::singleShot(1, Qt::PreciseTimer, this, [this, strSerial] { slPrepare(strSerial); });
            Log("AndroidHelper", 1, "slPrepare end");
            return;
        }
        if (it.value() != StateAdded)
            m_strCurrent = it.key();
    }
    if (m_strCurrent.isEmpty())
        return;
    if (const int nEvent = eventForState(m_devices.value(m_strCurrent)))
        emit sgCurAndroidUsbEvents(nEvent);
}

void AndroidHelper::slotAndroidUSBDebugShowAgain()
{
    QString strSerial;
    {
        QMutexLocker lock(&m_mutex);
        strSerial = m_strCurrent;
    }
    if (strSerial.isEmpty() || !m_pAdb)
        return;
    m_pAdb->refreshAdb(strSerial);
    m_pAdb->reconnect(strSerial);
}

void AndroidHelper::endPreparation()
{
    m_bPreparing = false;
}

void AndroidHelper::slPrepare(const QString &strSerial)
{
    Log("AndroidHelper", 1, "slPrepare %s", qUtf8Printable(strSerial));
    m_bClosing = false;
    if (!m_pAdb) {
        endPreparation();
        return;
    }
    // Without the agent beside the program the phone's own screenrecord
    // serves the picture: nothing to install.
    if (!agentPresent()) {
        prepareScreenStream(strSerial);
        return;
    }
    m_pAdb->logcat(strSerial, logcatPath(YkResourceMgr::instance()->productDataDir(), strSerial),
        QStringLiteral("Wibbert"));
    emit sgAndroidUSBConnecting();
    const int nErr = installApk(strSerial);
    if (nErr != InstallOk) {
        bool bCurrent = false;
        {
            QMutexLocker lock(&m_mutex);
            bCurrent = m_strCurrent == strSerial;
        }
        if (nErr == InstallNoSpace)
            emit sgCurAndroidUsbEvents(EventNoSpace);
        else if (nErr == InstallFailed)
            emit sgCurAndroidUsbEvents(EventInstallFailed);
        else if (bCurrent)
            emit sgCurAndroidUsbEvents(EventLinkFailed);
        Log("installApk", 1, "nErr %d", nErr);
        endPreparation();
        return;
    }
    Log("AndroidHelper", 1, "installed Apk");
    if (m_bClosing) {
        endPreparation();
        return;
    }
    emit sgAndroidUSBConnecting();
    if (!launchApk(strSerial)) {
        emit sgCurAndroidUsbEvents(EventStartFailed);
        endPreparation();
        return;
    }
    if (!waitMs(kLaunchWaitMs))
        return;
    if (m_bClosing) {
        endPreparation();
        return;
    }
    Log("AndroidHelper", 1, "launched Apk");
    const int nVideo = pickLinkPorts();
    const int nPorts[3] = {nVideo, nVideo + 1, nVideo + 2};
    m_pAdb->broadcastStop(strSerial, m_strAppId);
    m_pAdb->broadcastStart(strSerial, m_strAppId, nPorts[0], nPorts[1], nPorts[2]);
    bool bForwarded = true;
    for (int nPort : nPorts)
        bForwarded = m_pAdb->forward(strSerial, nPort, nPort) && bForwarded;
    if (m_bClosing) {
        endPreparation();
        return;
    }
    if (!bForwarded) {
        emit sgCurAndroidUsbEvents(EventLinkFailed);
        endPreparation();
        return;
    }
    const QPointer<AndroidHelper> pSelf(this);
    const bool bOpen = openControl(nPorts[2]);
    if (!pSelf)
        return;
    endPreparation();
    if (m_bClosing) {
        slotClose();
        return;
    }
    if (!bOpen) {
        emit sgCurAndroidUsbEvents(EventLinkFailed);
        return;
    }
    emit sgConnectMirrorStep(2);
    slotConnected();
    emit sgAndroidUSBConnect(nPorts[0], nPorts[1]);
}

int AndroidHelper::pickLinkPorts()
{
    // adb forward binds the local ports; one another program (or another
    // link started in the same second) holds would fail the forward, or
    // reach a stranger's listener. Drawn from the system's randomness and
    // tried on the local host first.
    int nVideo = 0;
    for (int nTry = 0; nTry < kPortTries; ++nTry) {
        nVideo = kPortBase + int(QRandomGenerator::global()->bounded(kPortRange));
        if (portsFree(nVideo))
            return nVideo;
    }
    return nVideo;
}

bool AndroidHelper::waitMs(int nMs)
{
    YkOwnedEventLoop loop(this);
    LinkTimer timer;
    connect(&timer, &LinkTimer::sgTimeout, &loop, &QEventLoop::quit);
    timer.start(nMs);
    return loop.run();
}

bool AndroidHelper::openControl(int nPort)
{
    auto *pClient = new ASocketClient(this);
    YkOwnedEventLoop loop(this);
    LinkTimer limit;
    bool bTimedOut = false;
    bool bGreeted = false;
    // The forwarded port takes the connection whether or not the agent
    // listens on the phone (and closes it a moment later when it does not):
    // the link is made once the agent greeted, not at the connection.
    connect(pClient, &ASocketClient::sgGreeted, &loop, [&] {
        bGreeted = true;
        loop.quit();
    });
    connect(pClient, &ASocketClient::sgDisconnected, &loop, &QEventLoop::quit);
    connect(pClient, &ASocketClient::sgDisconnected, this, [this, pClient] { onControlDisconnected(pClient); });
    connect(&limit, &LinkTimer::sgTimeout, &loop, [&] {
        bTimedOut = true;
        loop.quit();
    });
    limit.start(kControlWaitMs);
    pClient->connectTo(quint16(nPort), 0);
    if (!loop.run())
        return false; // the helper (and its client) went meanwhile
    if (bTimedOut || m_bClosing || !bGreeted || !pClient->isConnected()) {
        Log("AndroidHelper", 1, "control connection on %d not made%s", nPort,
            bTimedOut ? " in time" : bGreeted ? "" : " (no greeting)");
        pClient->disconnect(this);
        pClient->deleteLater();
        return false;
    }
    m_pClient = pClient;
    return true;
}

void AndroidHelper::onControlDisconnected(ASocketClient *pClient)
{
    Log("AndroidHelper", 1, "AndroidHelper::sgDisconnected");
    if (m_pClient == pClient) {
        m_pClient = nullptr;
        pClient->deleteLater();
    }
    emit sgDisconnected();
}

// ---- The phone's own screenrecord ----

void AndroidHelper::prepareScreenStream(const QString &strSerial)
{
    emit sgAndroidUSBConnecting();
    closeScreenStream();
    m_pScreen = new AdbScreenStream(m_pAdb->program(), strSerial, this);
    {
        QMutexLocker lock(&m_mutex);
        m_strStreamSerial = strSerial;
    }
    const bool bOpen = m_pScreen->open();
    endPreparation();
    if (!bOpen || m_bClosing) {
        closeScreenStream();
        if (!bOpen)
            streamFailed();
        return;
    }
    connect(m_pScreen, &AdbScreenStream::sgEnded, this, [this](bool bShown) {
        // A phone unplugged from the cable was reported as gone already.
        const bool bUnplugged = m_pScreen->phoneGone() && m_nKind == 3;
        closeScreenStream();
        // A phone that never showed a picture: the wizard offers remedies.
        if (!bShown && !bUnplugged)
            streamFailed();
    });
    emit sgPictureOnly(m_pScreen->sdkLevel());
    emit sgConnectMirrorStep(2);
    emit sgAndroidUSBConnect(m_pScreen->videoPort(), m_pScreen->audioPort());
}

void AndroidHelper::streamFailed()
{
    if (m_nKind == 2)
        wifiAdbFailed(JdAdbWifi::NoPicture);
    else
        emit sgCurAndroidUsbEvents(EventLinkFailed);
}

// ---- Wireless debugging ----

void AndroidHelper::wifiAdbFailed(int nOutcome)
{
    emit sgConnectMirrorStep(0);
    emit sgWifiAdbFailed(nOutcome);
}

bool AndroidHelper::busy() const
{
    return !m_pAdb || m_pClient || m_pScreen || m_bPreparing;
}

void AndroidHelper::slotWifiAdbConnect(const QString &strPairAddress, const QString &strCode, const QString &strAddress)
{
    if (busy()) {
        Log("AndroidHelper", 1, "slotWifiAdbConnect: a phone is connected or being connected");
        // The page waits for an answer: it gets one.
        emit sgWifiAdbFailed(JdAdbWifi::Failed);
        return;
    }
    QString strPairHost;
    QString strHost;
    int nPairPort = 0;
    int nPort = 0;
    const bool bPair = !strCode.isEmpty();
    if (!JdAdbWifi::parseAddress(strAddress, strHost, nPort)
        || (bPair && (!JdAdbWifi::parseAddress(strPairAddress, strPairHost, nPairPort) || !JdAdbWifi::isValidCode(strCode)))) {
        emit sgWifiAdbFailed(JdAdbWifi::BadInput);
        return;
    }
    m_bClosing = false;
    m_bPreparing = true;
    emit sgConnectMirrorStep(1);
    const int nOutcome = bPair ? JdAdbWifi(*m_pAdb).pair(strPairHost, nPairPort, strCode) : JdAdbWifi::Ok;
    if (nOutcome != JdAdbWifi::Ok) {
        endPreparation();
        if (!m_bClosing)
            wifiAdbFailed(nOutcome);
        return;
    }
    connectAndStream(strHost, nPort);
}

void AndroidHelper::connectAndStream(const QString &strHost, int nPort)
{
    int nOutcome = JdAdbWifi(*m_pAdb).connect(strHost, nPort);
    const QString strSerial = JdAdbWifi::serialOf(strHost, nPort);
    const bool bConnected = nOutcome == JdAdbWifi::Ok;
    if (bConnected) {
        const QPointer<AndroidHelper> pSelf(this);
        nOutcome = waitForWifiDevice(strSerial);
        if (!pSelf)
            return;
    }
    endPreparation();
    if (bConnected && (m_bClosing || nOutcome != JdAdbWifi::Ok))
        disconnectWifiPhone(strSerial); // never became a mirror
    if (m_bClosing || nOutcome < 0)
        return;
    if (nOutcome != JdAdbWifi::Ok) {
        wifiAdbFailed(nOutcome);
        return;
    }
    m_bPreparing = true;
    prepareScreenStream(strSerial);
}

void AndroidHelper::slotWifiAdbQrStop()
{
    ++m_nQrRound;
}

void AndroidHelper::slotWifiAdbQr(const QString &strName, const QString &strPassword)
{
    const int nRound = ++m_nQrRound;
    if (busy() || strName.isEmpty() || !JdAdbWifi::isValidPassword(strPassword)) {
        Log("AndroidHelper", 1, "slotWifiAdbQr: busy or not a code of ours");
        emit sgWifiAdbFailed(busy() ? JdAdbWifi::Failed : JdAdbWifi::BadInput);
        return;
    }
    m_bClosing = false;
    // Waiting for the scan leaves the connection step idle: the other ways
    // stay open meanwhile, and whichever starts first ends this wait.
    QString strHost;
    int nPairPort = 0;
    const QPointer<AndroidHelper> pSelf(this);
    int nOutcome = waitForMdns(nRound, kQrScanWaitMs, [&](const QByteArray &services) {
        return JdAdbWifi::findPairing(services, strName, strHost, nPairPort);
    });
    if (!pSelf || nOutcome < 0)
        return;
    if (nOutcome != JdAdbWifi::Ok) {
        wifiAdbFailed(nOutcome);
        return;
    }
    m_bPreparing = true;
    emit sgConnectMirrorStep(1);
    nOutcome = JdAdbWifi(*m_pAdb).pairWithPassword(strHost, nPairPort, strPassword);
    int nPort = 0;
    if (nOutcome == JdAdbWifi::Ok) {
        // The phone offers its connection once paired: same address, its own port.
        nOutcome = waitForMdns(nRound, kQrConnectWaitMs,
            [&](const QByteArray &services) { return JdAdbWifi::findConnect(services, strHost, nPort); });
        if (!pSelf)
            return;
        if (nOutcome == JdAdbWifi::NoScan)
            nOutcome = JdAdbWifi::NoDevice;
    }
    if (nOutcome != JdAdbWifi::Ok) {
        endPreparation();
        if (!m_bClosing && nOutcome >= 0)
            wifiAdbFailed(nOutcome);
        return;
    }
    connectAndStream(strHost, nPort);
}

int AndroidHelper::waitForMdns(int nRound, int nWaitMs, const std::function<bool(const QByteArray &)> &found)
{
    const JdAdbWifi wifi(*m_pAdb);
    for (int nWaited = 0; nWaited <= nWaitMs; nWaited += kQrPollMs) {
        QByteArray services;
        const int nOutcome = wifi.mdnsServices(services);
        if (nOutcome == JdAdbWifi::CannotPair)
            return nOutcome;
        if (nOutcome == JdAdbWifi::Ok && found(services))
            return JdAdbWifi::Ok;
        if (m_bClosing || !waitMs(kQrPollMs))
            return -1;
        // Another way took over, or the code was replaced or withdrawn.
        if (m_bClosing || nRound != m_nQrRound || m_pClient || m_pScreen)
            return -1;
    }
    return JdAdbWifi::NoScan;
}

int AndroidHelper::waitForWifiDevice(const QString &strSerial)
{
    // adb lists a connected phone at once, but it may take a moment to
    // become usable ("connecting", "authorizing").
    const JdAdbWifi wifi(*m_pAdb);
    QString strState;
    for (int nWaited = 0; nWaited <= kWifiDeviceWaitMs; nWaited += kWifiPollMs) {
        strState = wifi.deviceState(strSerial);
        if (strState == QLatin1String("device"))
            return JdAdbWifi::Ok;
        if (m_bClosing || !waitMs(kWifiPollMs))
            return -1; // closed meanwhile, or the helper went
    }
    return strState == QLatin1String("unauthorized") ? JdAdbWifi::NotAllowed : JdAdbWifi::NoDevice;
}

void AndroidHelper::onStreamPhoneGone(const QString &strSerial)
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_strStreamSerial.compare(strSerial, Qt::CaseInsensitive) != 0)
            return; // another stream since
    }
    if (!m_pScreen)
        return;
    m_pScreen->deviceGone();
    // A stream that had no receiver (yet, or any more) told nobody: it
    // goes all the same.
    closeScreenStream();
}

void AndroidHelper::closeScreenStream()
{
    QString strSerial;
    {
        QMutexLocker lock(&m_mutex);
        strSerial = m_strStreamSerial;
        m_strStreamSerial.clear();
    }
    if (!m_pScreen)
        return;
    m_pScreen->stop();
    m_pScreen->disconnect(this);
    m_pScreen->deleteLater();
    m_pScreen = nullptr;
    disconnectWifiPhone(strSerial);
}

void AndroidHelper::disconnectWifiPhone(const QString &strSerial)
{
    // The phone this link connected over the network is let go with its
    // mirror: the program's own adb server would otherwise hold it (and
    // call it back) until the program ends. A server of the user's own
    // keeps what the user connected. The run goes on in the background
    // (the link's thread is not held up by it) and ends with the link.
    QString strHost;
    int nPort = 0;
    if (m_bShuttingDown || !m_pAdb || !JdAdbWifi::parseAddress(strSerial, strHost, nPort)
        || !JdAdbProcess::usesPrivateServer())
        return;
    QProcess *pRun = JdAdbWifi(*m_pAdb).startDisconnect(strHost, nPort);
    if (!pRun)
        return;
    pRun->setParent(this);
    connect(pRun, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), pRun, &QObject::deleteLater);
}

// ---- The agent ----

QString AndroidHelper::agentFile(const char *szName) const
{
    // RECORDER_TEST_AGENT_DIR: the agent's files of a test, not beside the program.
    QString strFolder = m_strAgentFolder;
    if (strFolder.isEmpty())
        strFolder = qEnvironmentVariable("RECORDER_TEST_AGENT_DIR", QCoreApplication::applicationDirPath());
    return QDir::toNativeSeparators(strFolder + QLatin1Char('/') + QLatin1String(szName));
}

void AndroidHelper::loadAgentDescriptor()
{
    if (m_bDescriptorLoaded)
        return;
    m_bDescriptorLoaded = true;
    QFile file(agentFile("adagent.json"));
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxDescriptorBytes) {
        Log("AndroidHelper", 1, "no usable adagent.json beside the program");
        return;
    }
    const QJsonObject descriptor = QJsonDocument::fromJson(file.read(kMaxDescriptorBytes)).object();
    m_strAgentVersion = descriptor.value(QStringLiteral("version")).toString();
    m_agentVersion = versionParts(m_strAgentVersion);
    const QString strAppId = descriptor.value(QStringLiteral("appId")).toString();
    if (JdAdb::isValidPackage(strAppId))
        m_strAppId = strAppId;
    else
        Log("AndroidHelper", 1, "adagent.json names no usable package");
}

bool AndroidHelper::agentPresent()
{
    loadAgentDescriptor();
    return !m_strAppId.isEmpty() && QFileInfo::exists(agentFile("adagent.apk"));
}

int AndroidHelper::installApk(const QString &strSerial)
{
    if (!agentPresent())
        return InstallFailed;
    QByteArray dump;
    if (!m_pAdb->dumpsysPackage(strSerial, m_strAppId, dump))
        return InstallQueryFailed;
    const QString strInstalled = installedVersion(QString::fromUtf8(dump), m_strAppId);
    if (!strInstalled.isEmpty())
        Log("AndroidHelper", 1, "apk Version %s", qUtf8Printable(strInstalled));
    if (!needsInstall(versionParts(strInstalled), m_agentVersion))
        return InstallOk;
    emit sgCurAndroidUsbEvents(EventInstalling);
    m_pAdb->uninstall(strSerial, m_strAppId);
    Log("AndroidHelper", 1, "uninstalled Apk");
    QByteArray output;
    m_pAdb->install(strSerial, agentFile("adagent.apk"), output);
    const QString strOutput = QString::fromUtf8(output);
    Log("AndroidHelper", 1, "adb_install %s", qUtf8Printable(strOutput));
    return installResult(strOutput, InstallOk);
}

bool AndroidHelper::launchApk(const QString &strSerial)
{
    QByteArray running;
    if (m_pAdb->amRunning(strSerial, m_strAppId, running) && !running.isEmpty()) {
        QByteArray focus;
        if (m_pAdb->amCurrentFocus(strSerial, focus) && focus.contains(m_strAppId.toUtf8()))
            return true;
        QByteArray output;
        m_pAdb->amFocusApp(strSerial, m_strAppId, output);
        if (startSucceeded(QString::fromUtf8(output)))
            return true;
    }
    QByteArray output;
    m_pAdb->amStart(strSerial, m_strAppId, output);
    return startSucceeded(QString::fromUtf8(output));
}

// ---- Commands ----

void AndroidHelper::sendCommand(const QString &strText)
{
    if (m_pClient)
        m_pClient->request(strText);
}

void AndroidHelper::slotConnected()
{
    sendCommand(AgentCommand::productName(YkProductInfo::instance()->productNativeName(QString())));
}

void AndroidHelper::slotResolutionChanged(int nWidth, int nHeight)
{
    if (m_pScreen) {
        m_pScreen->setVideoSize(nWidth, nHeight);
        return;
    }
    sendCommand(AgentCommand::resolution(nWidth, nHeight));
}

void AndroidHelper::slotReqAudioPermissions()
{
    sendCommand(AgentCommand::permission());
}

void AndroidHelper::slotStartMirrorAndroid()
{
    sendCommand(AgentCommand::startMirror());
}

void AndroidHelper::slotMirrorAndroidAudio(bool bMute)
{
    if (m_pClient)
        Log("AndroidHelper", 1, "slotMirrorAndroidAudio %d", bMute);
    sendCommand(AgentCommand::audio(bMute));
}

void AndroidHelper::slotAndroidProtocolVersion(int nVersion)
{
    sendCommand(AgentCommand::protocolVersion(nVersion));
}

void AndroidHelper::slotClose()
{
    Log("AndroidHelper", 1, "slotClose");
    sendCommand(AgentCommand::close());
    closeScreenStream();
    m_bClosing = true;
    emit sgConnectMirrorStep(0);
}

} // namespace DC
