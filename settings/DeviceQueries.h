#pragma once

#include "engine/EngineTypes.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QStringList>

// What the settings model asks of the capture devices: the displays, the
// audio devices and the recording levels. The device manager of the capture
// devices subsystem answers these once it exists; until it installs itself,
// EngineDeviceQueries answers them straight from the engine and the store.
class DeviceQueries
{
public:
    virtual ~DeviceQueries() = default;

    // The installed answerer (never null).
    static DeviceQueries *instance();
    // Installs an answerer (not owned); nullptr goes back to the default one.
    static void setInstance(DeviceQueries *pQueries);

    // Displays. Rectangles are inclusive (x2 = right - 1).
    virtual void setUseDisplay(int index) = 0;
    virtual QRect getDefaultAreaRect() = 0;
    virtual QRect getCurDisplaySizeRect() = 0;
    virtual QPoint getDisplayTopLeft(int index) = 0;
    // Asked by the preset manager; answered from the engine unless replaced.
    // Display n as (0, 0, width - 1, height - 1); (0, 0, 1279, 719) without it.
    virtual QRect getDisplaySizeRect(int index);
    // The display in use in desktop coordinates; (0, 0, 1279, 719) without it.
    virtual void getCurDisplayRect(QRect &rcOut);
    // The display in use as the engine reports it (right and bottom
    // exclusive); all zero without it.
    virtual ScRect getCurDisplayNativeRect();
    // The webcams, read again from the engine.
    virtual QList<CameraDeviceInfo> getCameraList();

    // Audio devices: parallel lists of identifiers and names, engine order.
    virtual bool hasSpeakerDevice() = 0;
    virtual bool hasMicDevice() = 0;
    virtual void getMicDevices(QStringList &ids, QStringList &names) = 0;
    virtual void getSpeakerDevices(QStringList &ids, QStringList &names) = 0;
    // Asks the device panels to select the device of that name.
    virtual void audioSelectDeviceChanged(bool bMic, const QString &strName) = 0;

    // Recording levels: type 0 system sound, 1 microphone.
    virtual void getRecordVolume(int type, float *pLevel) = 0;
    virtual void setRecordVolume(int type, float level) = 0;
    virtual void getMicPitch(int *pPitch) = 0;
    virtual void setMicPitch(int pitch) = 0;
    // Tells the level meters the level and switch of a source.
    virtual void volume(int type, bool bMute, float level) = 0;
};
