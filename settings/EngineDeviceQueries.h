#pragma once

#include "settings/DeviceQueries.h"

#include <QObject>

// Answers the settings model's device questions straight from the engine and
// the settings store, the way the device manager and the recording-level
// control do. The notifications come out as signals.
class EngineDeviceQueries : public QObject, public DeviceQueries
{
    Q_OBJECT
public:
    explicit EngineDeviceQueries(QObject *parent = nullptr);

    void setUseDisplay(int index) override;
    QRect getDefaultAreaRect() override;
    QRect getCurDisplaySizeRect() override;
    QPoint getDisplayTopLeft(int index) override;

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

signals:
    void sgAudioSelectDeviceChanged(bool bMic, const QString &strName);
    void sgVolume(int type, bool bMute, float level);
};
