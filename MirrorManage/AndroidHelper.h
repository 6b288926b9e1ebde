#pragma once

#include <QObject>

namespace DC {

// The Android USB link. This first form answers the mirror manager's
// requests without adb: it knows a phone only when RECORDER_TEST_PHONE_PORT
// names the picture port of an agent already reachable on the local host
// (the sound on the next port), and connects to it when asked. The adb and
// agent work comes with the USB link's own work. Lives on the manager's
// worker thread.
class AndroidHelper : public QObject
{
    Q_OBJECT
public:
    explicit AndroidHelper(QObject *parent = nullptr);

    // Starts the link (on its thread).
    Q_INVOKABLE void init();
    // Number of adb devices known; any thread.
    int connectedDeviceCount() const;
    Q_INVOKABLE void stopAdb();

public slots:
    void slotClose();
    void slotUSBConnectAndroid();
    void slotResolutionChanged(int nWidth, int nHeight);
    void slotReqAudioPermissions();
    void slotStartMirrorAndroid();
    void slotAndroidUSBDebugShowAgain();
    void slotMirrorAndroidAudio(bool bMute);
    void slotAndroidProtocolVersion(int nVersion);

signals:
    // The phone's agent serves the picture on nVideoPort and the sound on
    // nAudioPort of the local host.
    void sgAndroidUSBConnect(int nVideoPort, int nAudioPort);
};

} // namespace DC
