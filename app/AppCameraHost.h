#pragma once

#include "devices/CameraHost.h"

// The program's answers to the webcam manager: the recording controller's
// state, start and stop, the privacy guide, usage statistics, the tray icon
// and the history window. Installed by the start-up with the recording host.
class AppCameraHost : public CameraHost
{
public:
    AppCameraHost() = default;

    bool isRecordStarted() override;
    bool isRecording() override;
    int recordSource() override;
    bool hasVideoRecorder() override;
    bool hasRecordedTwoSeconds() override;
    void stopRecord() override;
    bool startCameraRecord(QWidget *pToolbar, int nWidth, int nHeight) override;
    void pauseRecord() override;
    void resumeRecord() override;

    int privacyGuide() override;
    void sendEvent(int nType, const QString &strAction, const QString &strLabel) override;
    void trayCameraState() override;
    void trayStartEnabled(bool bEnabled) override;
    void trayHideAllActions() override;
    void trayFloatPanel(bool bShow) override;
    QSystemTrayIcon *trayIcon() override;
    void trayFloatPanelHidden(bool bHidden) override;
    QObject *recorder() override;
    bool checkOutputFolder() override;
    int recordSeconds() override;
    void startAudioMeter() override;
    void stopAudioMeter() override;
    void nextSegment() override;
    QString soundUnstableTip() override;
    QFrame *createSegmentPanel(QWidget *pParent) override;
    int checkStop(QFrame *pPanel, qint64 nSeconds, qint64 nMegabytes) override;
    CameraDrawTools *createDrawTools(QWidget *pParent) override;
    QObject *hotkeys() override;
    int cameraRecordBarWidth() override;
    int cameraSettingWidth() override;

    void runHistoryWindow() override;
    void closeHistoryWindow() override;
};
