/*
 * Answers by forwarding: display and audio-device questions go to the engine, levels and pitch to
 * RecordLevels, and notifications for the panels leave as signals. The object has no fields of its
 * own, so its answers follow the engine's current capture display and need no refresh. File-local
 * helpers hold the shared parts, the fallback size and the reading of device lists.
 */
#include "settings/EngineDeviceQueries.h"

#include "Utility/Log.h"
#include "engine/EngineApi.h"
#include "engine/EngineString.h"
#include "settings/RecordLevels.h"

namespace {

const QRect kFallbackDisplay(0, 0, 1280, 720);

QRect sizeRectOf(const DisplayInfo *info)
{
    if (!info)
        return kFallbackDisplay;
    return QRect(0, 0, info->monitor.width(), info->monitor.height());
}

using DeviceCount = int (*)();
using DeviceInfo = int (*)(int, AudioDeviceInfo *);

// Appends without clearing, so the lists passed in are normally empty. A device that fails to read
// is left out of both lists, which keeps them parallel; after such a gap a list position is no
// longer the engine's index.
void listDevices(DeviceCount count, DeviceInfo read, QStringList &ids, QStringList &names)
{
    const int n = count();
    for (int i = 0; i < n; ++i) {
        AudioDeviceInfo info;
        if (read(i, &info) != 0)
            continue;
        ids.append(fromEngineString(info.id));
        names.append(fromEngineString(info.name));
    }
}

} // namespace

EngineDeviceQueries::EngineDeviceQueries(QObject *parent)
    : QObject(parent)
{
}

void EngineDeviceQueries::setUseDisplay(int index)
{
    // A stored index can outlive its display: with two displays left, index 2 falls back to 0.
    if (index >= scGetDisplayCount())
        index = 0;
    scSetCaptureDisplay(index);
    Log("setUseDisplay", 1, "use display index :%d", index);
}

QRect EngineDeviceQueries::getDefaultAreaRect()
{
    QRect area(0, 0, 1280, 720);
    const DisplayInfo *info = scGetCaptureDisplayInfo();
    // On a 1920 x 1080 display the centre is (959, 539), which puts the area at (320, 180) to
    // (1599, 899). Without a display it stays at the origin.
    if (info)
        area.moveCenter(sizeRectOf(info).center());
    return area;
}

QRect EngineDeviceQueries::getCurDisplaySizeRect()
{
    return sizeRectOf(scGetCaptureDisplayInfo());
}

QPoint EngineDeviceQueries::getDisplayTopLeft(int index)
{
    const DisplayInfo *info = scGetDisplayInfo(index);
    if (!info)
        return QPoint(0, 0);
    return QPoint(info->monitor.left, info->monitor.top);
}

bool EngineDeviceQueries::hasSpeakerDevice()
{
    // An installed virtual audio device counts as a speaker even when the engine lists no render
    // device.
    return scGetAudioRenderDeviceCount() > 0 || scIsVirtualAudioDeviceInstalled() != 0;
}

bool EngineDeviceQueries::hasMicDevice()
{
    return scGetAudioCaptureDeviceCount() != 0;
}

void EngineDeviceQueries::getMicDevices(QStringList &ids, QStringList &names)
{
    listDevices(scGetAudioCaptureDeviceCount, scGetAudioCaptureDeviceInfo, ids, names);
}

void EngineDeviceQueries::getSpeakerDevices(QStringList &ids, QStringList &names)
{
    listDevices(scGetAudioRenderDeviceCount, scGetAudioRenderDeviceInfo, ids, names);
}

void EngineDeviceQueries::audioSelectDeviceChanged(bool bMic, const QString &strName)
{
    emit sgAudioSelectDeviceChanged(bMic, strName);
}

void EngineDeviceQueries::getRecordVolume(int type, float *pLevel)
{
    RecordLevels::read(type, pLevel);
}

void EngineDeviceQueries::setRecordVolume(int type, float level)
{
    RecordLevels::set(type, level);
}

void EngineDeviceQueries::getMicPitch(int *pPitch)
{
    if (pPitch)
        *pPitch = RecordLevels::pitch();
}

void EngineDeviceQueries::setMicPitch(int pitch)
{
    RecordLevels::setPitch(pitch);
}

void EngineDeviceQueries::volume(int type, bool bMute, float level)
{
    emit sgVolume(type, bMute, level);
}
