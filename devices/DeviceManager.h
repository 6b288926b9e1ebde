#pragma once

#include "engine/EngineTypes.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QStringList>

#include <functional>

class CDeviceNotifies;
class DeviceNotifies;
class SettingsDeviceQueries;
class DebounceTimer;
class QWidget;

// The one process-wide object through which the program learns about its
// capture devices: the speaker, microphone and webcam lists, the displays,
// and the engine's device notifications as Qt signals. List changes of one
// kind are gathered for a second and announced once. Every place that selects
// a device also emits the selection signals here, so all device widgets
// follow one choice. It also carries the built-in speaker's installation and
// the restart that may follow it.
class DeviceManager : public QObject
{
    Q_OBJECT
public:
    static DeviceManager *instance();
    static void releaseInstance();

    // The engine's notification adapter; it outlives the manager.
    DeviceNotifies *getDeviceNotifies() const { return m_pNotifies; }

    // Device lists: parallel identifiers and names, engine order, appended.
    void getMicDevices(QStringList &ids, QStringList &names);
    void getSpeakerDevices(QStringList &ids, QStringList &names);
    // The chosen microphone (bMic) or speaker is what the engine records
    // while it is listed; while it is not, the default device records and
    // the choice is kept for when the device is back (a missing device is
    // logged once each time it goes). False while a chosen device is
    // missing.
    bool followDeviceChoice(bool bMic);
    // The chosen device is listed (or none is chosen).
    bool isChoiceListed(bool bMic);
    bool hasMicDevice();
    bool hasSpeakerDevice();
    QList<CameraDeviceInfo> getCameraList();
    QStringList getCameraIdList() const;

    // Displays: QRect in Qt's convention, engine pixels.
    QRect getDisplaySizeRect(int index);
    QRect getCurDisplaySizeRect();
    QRect getDefaultAreaRect();
    QPoint getDisplayTopLeft(int index);
    QString getDisplayName(int index);
    QRect getCurDisplayRect();
    void getCurDisplayRect(QRect &rcOut) { rcOut = getCurDisplayRect(); }
    QRect getCurDisplayWorkRect();
    ScRect getCurDisplayNativeRect();
    void setUseDisplay(int index);

    bool isCoreTerminated() const { return m_bCoreTerminated; }

    // Built-in speaker. True when the user chose to restart the computer
    // now because an installation is still pending.
    bool checkVadRebootPending(QWidget *parent);
    // channelMode 1 stereo, 2 5.1; returns the engine's result code (or a
    // time-out code when the engine never answered).
    int installVirtualSpeaker(int channelMode, QWidget *parent);
    void onVadSetupResult(int result, QWidget *parent);
    // Removes the built-in speaker behind a wait dialog; the engine's result
    // (or the time-out code when it never answered). The caller handles it.
    int uninstallVirtualSpeaker(QWidget *parent);

    // What asks the system to restart the computer (the shell's restart,
    // which also handles start with the session); without one the login
    // manager is asked directly. Never forced.
    static void setRestartComputer(std::function<void()> restart);

    // How long an installation or removal may take before it counts as failed.
    void setInstallTimeoutMs(int ms) { m_nInstallTimeoutMs = ms; }

signals:
    void audioDeviceChanged(bool bRender);
    void audioRenderDefultDeviceChanged();
    void audioCaptureSelectDeviceChanged();
    void ledShowChanged(bool bShow);
    void defultAudioRenderStateChanged(int state);
    void defultAudioCaptureStateChanged(int state);
    void audioSelectDeviceChanged(bool bMic, const QString &strText);
    void cameraDeviceChanged();
    void displayChanged();
    void curDisplayRectChanged();
    void sgCoreTerminated(unsigned long exitCode);

private:
    DeviceManager();
    ~DeviceManager() override;

    DebounceTimer *makeTimer(void (DeviceManager::*onTimeout)());
    void connectNotifies();
    void refillCameraList();

    void onSpeakerTimer();
    void onMicTimer();
    void onCameraTimer();
    void onDisplayTimer();
    void onAudioDevicesChanged();
    void onAudioRenderDefultDeviceChanged();
    void onCoreTerminated(unsigned long exitCode);
    void onIVANotPrimary();

    static void restartComputer();
    // Asks whether to restart the computer now; true only for "Restart Now".
    bool askRestartComputer(QWidget *parent);

    DeviceNotifies *m_pNotifies = nullptr;
    SettingsDeviceQueries *m_pSettingsQueries = nullptr;
    QList<CameraDeviceInfo> m_lstCameras;
    DebounceTimer *m_pSpeakerTimer = nullptr;
    DebounceTimer *m_pMicTimer = nullptr;
    DebounceTimer *m_pCameraTimer = nullptr;
    DebounceTimer *m_pDisplayTimer = nullptr;
    bool m_bCoreTerminated = false;
    int m_nInstallTimeoutMs = 120000;
    bool m_bMicMissingLogged = false;
    bool m_bSpeakerMissingLogged = false;
};
