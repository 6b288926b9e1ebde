#include "settings/EngineDeviceQueries.h"

#include "Framework/YkSettings.h"
#include "Utility/Log.h"
#include "engine/EngineApi.h"
#include "engine/EngineString.h"
#include "settings/ParameterInfo.h"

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
    if (index >= scGetDisplayCount())
        index = 0;
    scSetCaptureDisplay(index);
    Log("setUseDisplay", 1, "use display index :%d", index);
}

QRect EngineDeviceQueries::getDefaultAreaRect()
{
    QRect area(0, 0, 1280, 720);
    const DisplayInfo *info = scGetCaptureDisplayInfo();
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
    if (!pLevel || (type != 0 && type != 1))
        return;
    YkSettings *settings = YkSettings::instance();
    const QString key = type == 0 ? QStringLiteral("CodecVolumeRender") : QStringLiteral("CodecVolumeMic");
    if (settings->applicationParam(key + QStringLiteral("Mute"), false).toBool())
        *pLevel = 0.0f;
    else
        *pLevel = settings->applicationParam(key, 100.0f).toFloat();
}

void EngineDeviceQueries::setRecordVolume(int type, float level)
{
    YkSettings *settings = YkSettings::instance();
    if (type == 0) {
        scSetSystemSoundVolume(int(level));
        settings->setApplicationParam(QStringLiteral("CodecVolumeRender"), level);
        settings->setApplicationParam(QStringLiteral("CodecVolumeRenderMute"), false);
    } else if (type == 1) {
        const float engineLevel = ParameterInfo::instance()->isMicEnhance() ? level * 2 : level;
        scSetMicrophoneVolume(int(engineLevel));
        settings->setApplicationParam(QStringLiteral("CodecVolumeMic"), level);
        settings->setApplicationParam(QStringLiteral("CodecVolumeMicMute"), false);
    }
}

void EngineDeviceQueries::getMicPitch(int *pPitch)
{
    if (pPitch)
        *pPitch = YkSettings::instance()->applicationParam(QStringLiteral("CodecMicphonePitch"), 0).toInt();
}

void EngineDeviceQueries::setMicPitch(int pitch)
{
    scSetMicrophonePitch(pitch);
    YkSettings::instance()->setApplicationParam(QStringLiteral("CodecMicphonePitch"), pitch);
}

void EngineDeviceQueries::volume(int type, bool bMute, float level)
{
    emit sgVolume(type, bMute, level);
}
