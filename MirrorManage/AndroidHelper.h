#pragma once

#include <functional>

#include "JdManager/JdDeviceSink.h"
#include "Utility/LogLimiter.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>

#include <atomic>

class ASocketClient;
class AdbScreenStream;
class JdAdb;
class JdTrackDevices;
class JdUsbWatch;
class LinkTimer;

namespace DC {

// The Android USB link: follows the phones adb and USB report, tells the
// wizard what the user has to do on the phone, installs and starts the
// phone's agent, forwards its three ports and opens its control channel,
// then carries the agent's commands. Lives on the mirror manager's worker
// thread; the device callbacks come on the listeners' threads.
class AndroidHelper : public QObject, public JdDeviceSink
{
    Q_OBJECT
public:
    explicit AndroidHelper(QObject *parent = nullptr);
    ~AndroidHelper() override;

    // Before init: the adb program (default: beside the program, else on
    // PATH) and whether adb's device list is followed (tests feed the
    // device callbacks themselves).
    void setAdbProgram(const QString &strPath) { m_strAdbProgram = strPath; }
    void setWatchDevices(bool bWatch) { m_bWatchDevices = bWatch; }
    // The folder of "adagent.json" and "adagent.apk"; default the program's.
    void setAgentFolder(const QString &strFolder) { m_strAgentFolder = strFolder; }
    // The mirror manager's connection kind (3 Android over USB); any thread.
    // adb's device list is followed from the first time kind 2 or 3 (an
    // Android phone) is set.
    void setConnectionKind(int nKind);

    Q_INVOKABLE void init();
    Q_INVOKABLE void watchDevices();
    // Number of devices known; any thread.
    int connectedDeviceCount() const;
    Q_INVOKABLE void stopAdb();
    void slPrepare(const QString &strSerial);

    // Device callbacks (JdDeviceSink); any thread.
    void cbDevAdded(const QString &strSerial) override;
    void cbDevRemoved(const QString &strSerial) override;
    bool cbDevIsPhone(int nVendorId, int nProductId) override;
    bool cbDevAttached(const QString &strSerial) override;
    bool cbDevDebugOff(const QString &strSerial) override;
    bool cbDevConnecting(const QString &strSerial) override;
    void cbDevChanged(const QString &strSerial, int nStatus) override;

    // The first of three consecutive ports (picture, sound, control) for a
    // phone's link, free on the local host when it was asked.
    static int pickLinkPorts();

    static constexpr int kDeveloperDelayMs = 3500;
    static constexpr int kDevOffDelayMs = 3000;
    static constexpr int kLaunchWaitMs = 5000;
    static constexpr int kControlWaitMs = 40000;
    // How long a connected phone may take to be usable, and how often adb
    // is asked meanwhile.
    static constexpr int kWifiDeviceWaitMs = 10000;
    static constexpr int kWifiPollMs = 300;
    // How long the QR code waits for a phone to scan it, how often the
    // network is looked at meanwhile, and how long the paired phone may
    // take to offer its connection.
    static constexpr int kQrScanWaitMs = 120000;
    static constexpr int kQrPollMs = 1000;
    static constexpr int kQrConnectWaitMs = 10000;

public slots:
    void slotUSBConnectAndroid();
    void slotAndroidUSBDebugShowAgain();
    void slotResolutionChanged(int nWidth, int nHeight);
    void slotReqAudioPermissions();
    void slotConnected();
    void slotClose();
    void slotStartMirrorAndroid();
    void slotMirrorAndroidAudio(bool bMute);
    void slotAndroidProtocolVersion(int nVersion);
    // A phone with wireless debugging on (Android 11 and later): pairs with
    // the code at the pairing address when a code is given, connects to
    // the address and streams its screen as over USB. Failures come as
    // sgWifiAdbFailed with a JdAdbWifi outcome.
    void slotWifiAdbConnect(const QString &strPairAddress, const QString &strCode, const QString &strAddress);
    // The QR code's way: waits until a phone offers pairing under strName,
    // pairs with strPassword, connects to the same phone and streams as
    // above. A later call or slotWifiAdbQrStop ends the wait.
    void slotWifiAdbQr(const QString &strName, const QString &strPassword);
    void slotWifiAdbQrStop();

signals:
    // The phone's agent serves the picture on nVideoPort and the sound on
    // nAudioPort of the local host.
    void sgAndroidUSBConnect(int nVideoPort, int nAudioPort);
    void sgDelayShowDeveloper();
    void sgDelayShowDevOff();
    // Relayed by the mirror manager as its own signals of the same names.
    void sgCurAndroidUsbEvents(int nEvent);
    void sgCurAndroidUsbDevOff();
    void sgUSBAndroidADBOK();
    void sgAndroidUSBConnecting();
    void sgDisconnected();
    // The manager's connection step and USB connect-request flag, set on
    // its own thread.
    void sgConnectMirrorStep(int nStep);
    // The phone is mirrored without an agent (its own screenrecord): the
    // picture only. nSdkLevel: the phone's Android API level, 0 unknown.
    void sgPictureOnly(int nSdkLevel);
    void sgUSBConnectRequestTaken();
    void sgWifiAdbFailed(int nOutcome);

private:
    bool claimCurrent(const QString &strSerial);
    void onDeveloperDelay();
    void onDevOffDelay();
    int installApk(const QString &strSerial);
    bool launchApk(const QString &strSerial);
    bool agentPresent();
    void prepareScreenStream(const QString &strSerial);
    void closeScreenStream();
    void onStreamPhoneGone(const QString &strSerial);
    void disconnectWifiPhone(const QString &strSerial);
    void streamFailed();
    void wifiAdbFailed(int nOutcome);
    int waitForWifiDevice(const QString &strSerial);
    void connectAndStream(const QString &strHost, int nPort);
    bool busy() const;
    // -1 when this wait was ended (a newer code, a stop, a close, another way).
    int waitForMdns(int nRound, int nWaitMs, const std::function<bool(const QByteArray &)> &found);
    void loadAgentDescriptor();
    bool waitMs(int nMs);
    bool openControl(int nPort);
    void onControlDisconnected(ASocketClient *pClient);
    void sendCommand(const QString &strText);
    void endPreparation();
    QString agentFile(const char *szName) const;

    mutable QMutex m_mutex;
    QMap<QString, int> m_devices;
    QString m_strCurrent;
    QString m_strPendingDeveloper;
    QString m_strPendingOff;
    ASocketClient *m_pClient = nullptr;
    AdbScreenStream *m_pScreen = nullptr;
    // The phone m_pScreen streams; under m_mutex (the device callbacks read it).
    QString m_strStreamSerial;
    std::atomic<bool> m_bClosing{false};
    std::atomic<bool> m_bShuttingDown{false};
    std::atomic<int> m_nKind{0};
    bool m_bPreparing = false;
    int m_nQrRound = 0;
    bool m_bWatchDevices = true;
    LogLimiter m_log;
    QString m_strAdbProgram;
    QString m_strAgentFolder;
    LinkTimer *m_pDeveloperTimer;
    LinkTimer *m_pDevOffTimer;
    JdAdb *m_pAdb = nullptr;
    // adb runs the process had started when the link was set up.
    int m_nAdbRunsAtInit = 0;
    JdTrackDevices *m_pTrack = nullptr;
    JdUsbWatch *m_pUsbWatch = nullptr;
    QList<int> m_forcedVendors;
    bool m_bDescriptorLoaded = false;
    QString m_strAgentVersion;
    QList<int> m_agentVersion;
    QString m_strAppId;
};

} // namespace DC
