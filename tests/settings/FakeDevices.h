/*
 * Answers the device queries of a test from public fields the test sets beforehand. Changed levels
 * and pitch go back into those fields, so a later query returns them, while display, device and
 * volume requests are also appended to lists in the order they came. setUseDisplay reaches beyond
 * the fake, because it passes its index on to the engine.
 */
#pragma once

#include "engine/EngineApi.h"
#include "settings/DeviceQueries.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Displays, audio devices and recording levels as a test wants them; every
// request the settings model makes is written down.
class FakeDevices : public DeviceQueries
{
public:
    QRect rcDisplay{0, 0, 1920, 1080}; // capture display, (0, 0, w - 1, h - 1)
    QPoint ptDisplayTopLeft{0, 0};
    bool bSpeaker = true;
    bool bMic = true;
    QStringList lstMicIds, lstMicNames, lstSpeakerIds, lstSpeakerNames;
    float fSpeakerLevel = 100.0f;
    float fMicLevel = 100.0f;
    int nPitch = 0;

    QList<int> lstUseDisplay;
    QList<QPair<bool, QString>> lstSelected;
    QList<QPair<int, float>> lstVolumeSet;
    QList<QPair<int, float>> lstVolumeShown;

    void setUseDisplay(int index) override
    {
        lstUseDisplay.append(index);
        scSetCaptureDisplay(index);
    }
    QRect getDefaultAreaRect() override
    {
        // Centred on the display: for 1920 x 1080 the area starts at 320,180.
        QRect area(0, 0, 1280, 720);
        area.moveCenter(rcDisplay.center());
        return area;
    }
    QRect getCurDisplaySizeRect() override { return rcDisplay; }
    QPoint getDisplayTopLeft(int) override { return ptDisplayTopLeft; }
    bool hasSpeakerDevice() override { return bSpeaker; }
    bool hasMicDevice() override { return bMic; }
    void getMicDevices(QStringList &ids, QStringList &names) override
    {
        // Appends to the caller's lists without clearing them; fill ids and names in the same
        // order.
        ids += lstMicIds;
        names += lstMicNames;
    }
    void getSpeakerDevices(QStringList &ids, QStringList &names) override
    {
        ids += lstSpeakerIds;
        names += lstSpeakerNames;
    }
    void audioSelectDeviceChanged(bool bIsMic, const QString &strName) override
    {
        lstSelected.append({bIsMic, strName});
    }
    // Type 0 is the speaker and every other type the microphone.
    void getRecordVolume(int type, float *pLevel) override
    {
        *pLevel = type == 0 ? fSpeakerLevel : fMicLevel;
    }
    void setRecordVolume(int type, float level) override
    {
        (type == 0 ? fSpeakerLevel : fMicLevel) = level;
        lstVolumeSet.append({type, level});
    }
    void getMicPitch(int *pPitch) override { *pPitch = nPitch; }
    // Only the last pitch is kept; no list records it.
    void setMicPitch(int pitch) override { nPitch = pitch; }
    void volume(int type, bool, float level) override { lstVolumeShown.append({type, level}); }
};
