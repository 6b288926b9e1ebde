#pragma once

#include "settings/DeviceQueries.h"

// Answers the settings model's device questions through the device manager
// and the recording-level control, so that the selections and levels the
// model announces reach every device widget. The device manager installs it
// while it exists.
class SettingsDeviceQueries : public DeviceQueries
{
public:
    void setUseDisplay(int index) override;
    QRect getDefaultAreaRect() override;
    QRect getCurDisplaySizeRect() override;
    QPoint getDisplayTopLeft(int index) override;
    QRect getDisplaySizeRect(int index) override;
    void getCurDisplayRect(QRect &rcOut) override;
    ScRect getCurDisplayNativeRect() override;
    QList<CameraDeviceInfo> getCameraList() override;

    bool hasSpeakerDevice() override;
    bool hasMicDevice() override;
    void getMicDevices(QStringList &ids, QStringList &names) override;
    void getSpeakerDevices(QStringList &ids, QStringList &names) override;
    void audioSelectDeviceChanged(bool bMic, const QString &strName) override;

    void getRecordVolume(int type, float *pLevel) override;
    void setRecordVolume(int type, float level) override;
    void getMicPitch(int *pPitch) override;
    void setMicPitch(int pitch) override;
    void volume(int type, bool bMute, float level) override;
};
