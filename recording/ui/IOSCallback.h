#pragma once

#include "devices/CanvasWindowCallback.h"

// The phone mirror's reports (and its scroll and drawing reports, sent by
// the shared base), one signal per callback; the phone-mirror manager
// connects them queued.
class IOSCallback : public CanvasWindowCallback<CMirrorRecorderCallback>
{
    Q_OBJECT
public:
    explicit IOSCallback(QObject *parent = nullptr);
    ~IOSCallback() override;

    void OnConnected() override;
    void OnDisconnected() override;
    void OnErrorOccurred(ScHResult hr) override;
    void OnVideoSizeChanged(int width, int height) override;
    void OnAudioPermissionsChanged(int granted) override;
    void OnMirrorStartAlertChanged(int show) override;
    void OnConnectShowMirror(int connected) override;
    void OnReserved12() override;
    void OnProtocolVersion(int version) override;
    void OnErrorTimeStamp() override;
    void OnHaveIosUsbDevice(bool present) override;
    void OnIosUsbTrustPc(bool trusted) override;
    void OnIosUsbGetAudio() override;

signals:
    void connected();
    void disconnected();
    // Declared; no callback sends the next three.
    void recordErrorOccurred(int hr);
    void errorOccurred(int hr);
    void videoSizeChanged(int width, int height);
    void viewSizeChanged(int width, int height);
    void interactived();
    void audioPermissionsChanged(bool bGranted);
    void mirrorStartAlertChanged(bool bShow);
    void connectShowMirror(bool bConnected);
    void protocolVersion(int nVersion);
    void haveiOSUSBDevice(bool bPresent);
    void iOSUSBTrustPC(bool bTrusted);
    void iOSUSBGetAudio();
    void errorTimeStamp();
};
