#pragma once

#include "engine/EngineObjectPtr.h"
#include "engine/EngineObjects.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>

#include <array>
#include <cstdint>

class AirPlayStream;
class CCanvasShapeObject;
class DlgMirrorStreamToolbar;
class EndRecord;
class HistoryWindowAhead;
class IOSCallback;
namespace DC {
class AndroidHelper;
}

// The hub of phone mirroring: the state of the one phone connection, the
// engine's mirror receiver and its callback object, the Android USB link
// on a worker thread of its own, and the mirror window. Everything runs on
// the GUI thread; the engine's reports reach it queued.
class MirrorManager : public QObject
{
    Q_OBJECT
public:
    // Kinds of connection and how far it got.
    enum MirrorRecordType { RecordTypeNone = 0, RecordTypeIOS = 1, RecordTypeAndroidWifi = 2, RecordTypeAndroidUSB = 3 };
    enum ConnectMirrorStep { StepIdle = 0, StepPhoneFound = 1, StepLinkUp = 2 };

    static MirrorManager *instance();
    // The manager when it exists, else null (never creates it).
    static MirrorManager *existing();
    // Deletes the manager; instance() creates a fresh one.
    static void release();

    // ---- Connection ----
    void startIOSMirror();
    void startAndroidMirror(const QString &strVideoEndpoint, const QString &strAudioEndpoint);
    // An Android phone's wireless debugging: pair (with a code), connect and
    // stream as over USB, on the worker thread; failures: sgWifiAdbFailed.
    void connectWifiAdb(const QString &strPairAddress, const QString &strCode, const QString &strAddress);
    // The QR code's way of the same: waits for the phone that scanned the
    // code named strName; stopWifiAdbQr withdraws the code.
    void pairWifiAdbQr(const QString &strName, const QString &strPassword);
    void stopWifiAdbQr();
    void closeMirror();
    void onCloseDlg();
    void onReleaseCurRecord();
    void reStartMirrorServer();
    bool refreshNetAddress(bool bForce);
    QString getWlanSsid();
    void setMirrorAudioMute(bool bMute);
    void updateRenderRect();
    void setRenderEnabled(bool bEnabled);
    void openMirrorWindow();
    void showMirrorWindows();

    // ---- Recording, snapshots and resolutions ----
    void startRecord();
    void stopRecord();
    void pauseRecord();
    void resumeRecord();
    void takeSnapshot();
    void setOutputResolution(int nPreset);
    void onHotKeyStop();
    void onHotKeyPause();
    void onHotKeyPanel();
    QString lastShownSnapshot() const { return m_strLastShownSnapshot; }
    void setLastShownSnapshot(const QString &strPath) { m_strLastShownSnapshot = strPath; }
    bool isPhoneSoundAudible() const { return m_bIsAndroid ? !m_bAndroidMuted : !m_bIosMuted; }
    bool hasHistoryDlg() const { return !m_pHistoryDlg.isNull(); }
    void setResolution(int nPreset);
    void getPhoneResolution(int nPreset, int *pWidth, int *pHeight);
    bool isDeviceBelowPreset(int nPreset) const;
    int getResolutionIndex() const { return m_bIsAndroid ? m_nAndroidPreset : m_nIosPreset; }
    bool getVideoSize(int *pWidth, int *pHeight) const;

    // ---- Queries and setters ----
    int getMirrorRecordType() const { return m_nRecordType; }
    void setMirrorRecordType(int nType);
    int getConnectMirrorStep() const { return m_nConnectStep; }
    void setConnectMirrorStep(int nStep);
    bool isAndroid() const { return m_bIsAndroid; }
    void setAndroid(bool bAndroid) { m_bIsAndroid = bAndroid; }
    bool isMirroring() const { return m_bMirrorShown && !m_bWaitingFirstPicture; }
    bool hasReceiver() const { return bool(m_pReceiver); }
    bool isConnected() const { return m_bConnected; }
    // The phone is mirrored by its own screenrecord, picture only: its
    // Android API level (0 unknown); -1 when the phone's agent sends it.
    int pictureOnlySdk() const { return m_nPictureOnlySdk; }
    // Why such a phone sends no sound, for the windows that offer it.
    static QString pictureOnlyReason();
    // An iPhone mirrored through the AirPlay receiver: picture only.
    bool isAirPlayPictureOnly() const { return !m_bIsAndroid && m_pAirPlay; }
    static QString airPlayPictureOnlyReason();
    // The AirPlay receiver's stream while one runs (tests look at its child).
    AirPlayStream *airPlayStream() const { return m_pAirPlay; }
    bool isPhoneAudioAllowed() const { return m_bIsAndroid ? m_bAndroidAudioPermission : !m_pAirPlay; }
    int getRecordContent() const { return m_nRecordContent; }
    void setRecordContent(int nContent) { m_nRecordContent = nContent; }
    int getAudioSource() const { return m_nAudioSource; }
    void setAudioSource(int nSource) { m_nAudioSource = nSource; }
    bool isPhoneAudioWanted() const { return m_bPhoneAudioWanted; }
    void setPhoneAudioWanted(bool bWanted);
    bool isAudioPermissionRequested() const { return m_bAudioPermissionRequested; }
    void setAudioPermissionRequested(bool bRequested) { m_bAudioPermissionRequested = bRequested; }
    bool isPCMicrophone() const { return m_bPcMicrophone; }
    void setPCMicrophone(bool bOn) { m_bPcMicrophone = bOn; }
    bool hasPCMicrophone() const;
    bool isUSBConnectPending() const { return m_bUsbConnectPending; }
    void setUSBConnectPending(bool bPending) { m_bUsbConnectPending = bPending; }
    int getAndroidDeviceCount() const;
    bool isSoundChoiceChanged(int nContent) const;
    int deviceWidth() const { return m_nDeviceWidth; }
    int deviceHeight() const { return m_nDeviceHeight; }
    int outputWidth() const { return m_nOutputWidth; }
    int outputHeight() const { return m_nOutputHeight; }
    DlgMirrorStreamToolbar *toolbar() const;
    const std::array<std::uint8_t, 6> &macAddress() const { return m_mac; }

    // The four-digit pairing PIN: written by the Wi-Fi pairing page.
    static QString pinCode;
    // The PC has a speaker device: written by the mirror window.
    bool pcHasSpeaker = false;

public slots:
    void OnConnected();
    void OnDisconnected();
    void OnErrorOccurred(int hr);
    void OnResolutionChanged(float fWidth, float fHeight);
    void OnApplyChangedResolution();
    void OnAudioPermissions(bool bHas);
    void OnMirrorStartAlert(bool bShow);
    void OnConnectShowMirror(bool bConnect);
    void OnProtocolVersion(int nVersion);
    void OnErrorTimeStamp();
    void slotAndroidUSBConnect(int nVideoPort, int nAudioPort);
    void setAudioPage();
    void reStartRecord();
    void stopped();
    void onShowHistoryDlg();
    void onHistoryDone();
    void onRefreshNetAddress() { refreshNetAddress(true); }

signals:
    void connected();
    void sgDisconnected();
    void netWorkInfo(QString netName, QString netIP);
    void toQuitDlg();
    void showDlgMirrorRecorder();
    void closeDlgMirrorRecorder();
    void showMainwindow();
    void snapMirrorCompleted(QString strPath);
    void sgNetError();
    void sgReStartiOSServer();
    void sgfeedback();
    void sgReStartAndroidMirrorServer();
    void audioPermissionsChanged(bool bHas);
    void sgResolutionChanged(int nWidth, int nHeight);
    void sgUSBResolutionChanged(int nWidth, int nHeight);
    void reqAudioPermissions();
    void reqUSBAudioPermissions();
    void sgMirrorStartAlert(bool bShow);
    void stopAndroidWifi();
    void sgAndroidWifiConnectFailed();
    // The wireless-debugging connection failed: a JdAdbWifi outcome.
    void sgWifiAdbFailed(int nOutcome);
    void sgAndroidStartMirror();
    void sgUSBConnectAndroid();
    void sgUSBAndroidADBOK();
    void sgCurAndroidUsbDevOff();
    void sgCurAndroidUsbEvents(int nEvent);
    void sgAndroidUSBDebugShowAgain();
    void sgWifiMirrorAndroidAudio(bool bMute);
    void sgUSBMirrorAndroidAudio(bool bMute);
    void sgWifiAndroidProtocolVersion(int nVersion);
    void sgUSBAndroidProtocolVersion(int nVersion);
    void sgAndroidUSBConnecting();
    void sgStartMirrorAndroid();
    void sgConnectMirrorStepChanged();
    void screenCavasEvent(bool bUndoEnabled, bool bRedoEnabled);
    void numberChanged(int n);
    void shapeSelected(CCanvasShapeObject *pShape);
    void textEditChanged(bool bOpen);
    void sgScrollTop();
    void sgScrollBottom();
    void sgScrollTo(int nLeft, int nTop);

private:
    MirrorManager();
    ~MirrorManager() override;

    void createCallback();
    void connectAndroidReports();
    DlgMirrorStreamToolbar *ensureToolbar();
    void destroyToolbar();
    // Quiet enough to make the history window ahead: the phone shown, no
    // recording, no history window.
    bool isQuietForHistory() const;
    EndRecord *historyWindow();
    void releaseReceiver();
    void closeUsbLink();
    void stopRecordQuietly();
    void markPictureUp();
    void onAirPlayFailed(const QString &strWhy);
    void showErrorBox(const QString &strText);
    int presetSetting(const char *szKey, int nDefault);

    static MirrorManager *s_pInstance;

    IOSCallback *m_pCallback = nullptr;
    EngineObjectPtr<CMirrorRecorder> m_pReceiver;
    // Owned; runs the AirPlay receiver for the engine's iPhone receiver.
    AirPlayStream *m_pAirPlay = nullptr;
    std::array<std::uint8_t, 6> m_mac{};
    bool m_bHasNetAddress = false;
    QPointer<DlgMirrorStreamToolbar> m_pToolbar;
    QPointer<EndRecord> m_pHistoryDlg;
    HistoryWindowAhead *m_pHistoryAhead = nullptr;
    bool m_bConnected = false;
    bool m_bMirrorShown = false;
    bool m_bRenderRectValid = false;
    bool m_bClosing = false;
    bool m_bReleased = false;
    bool m_bResolutionChangePending = false;
    bool m_bFirstResolutionPending = false;
    int m_nIosPreset = 3;
    bool m_bAudioPagePending = false;
    bool m_bRestarting = false;
    bool m_bIsAndroid = false;
    bool m_bAndroidAudioPermission = false;
    int m_nPictureOnlySdk = -1;
    bool m_bWaitingFirstPicture = false;
    int m_nDeviceWidth = 0;
    int m_nDeviceHeight = 0;
    int m_nAndroidPreset = 0;
    int m_nRecordContent = 0;
    bool m_bPcMicrophone = false;
    bool m_bPhoneAudioWanted = false;
    bool m_bAudioPermissionRequested = false;
    int m_nAudioSource = 0;
    int m_nOutputWidth = 0;
    int m_nOutputHeight = 0;
    int m_nSnapshotCounter = 0;
    QString m_strLastSnapshotTime;
    QString m_strLastShownSnapshot;
    int m_nVideoWidth = 0;
    int m_nVideoHeight = 0;
    // Owned; left alive (never destroyed while it runs) if it will not end.
    QThread *m_pWorkerThread = nullptr;
    DC::AndroidHelper *m_pAndroidHelper = nullptr;
    int m_nRecordType = RecordTypeNone;
    int m_nConnectStep = StepIdle;
    bool m_bUsbConnectPending = false;
    bool m_bAndroidMuted = true;
    bool m_bAndroidAudioStarted = false;
    bool m_bIosMuted = false;
    // The protocol-update prompt shows once per process, across managers.
    static bool s_bProtocolWarningPending;
};
