#include "devices/VolumeControl.h"

#include "Framework/YkSettings.h"
#include "settings/ParameterInfo.h"
#include "engine/EngineApi.h"

namespace {

VolumeControl *g_pInstance = nullptr;

struct LevelKeys
{
    const char *level;
    const char *mute;
};

constexpr LevelKeys kRenderKeys{"CodecVolumeRender", "CodecVolumeRenderMute"};
constexpr LevelKeys kMicKeys{"CodecVolumeMic", "CodecVolumeMicMute"};
const char *const kPitchKey = "CodecMicphonePitch";

bool isKnownType(int type)
{
    return type == 0 || type == 1;
}

const LevelKeys &keysOf(int type)
{
    return type == 1 ? kMicKeys : kRenderKeys;
}

YkSettings *settings()
{
    return YkSettings::instance();
}

} // namespace

VolumeControl *VolumeControl::instance()
{
    if (!g_pInstance)
        g_pInstance = new VolumeControl;
    return g_pInstance;
}

void VolumeControl::releaseInstance()
{
    delete g_pInstance;
    g_pInstance = nullptr;
}

VolumeControl::VolumeControl()
    : QObject(nullptr)
{
}

VolumeControl::~VolumeControl()
{
    releaseLevelMeters();
}

int VolumeControl::engineLevel(int type, float level)
{
    if (type == 1 && ParameterInfo::instance()->isMicEnhance())
        level *= 2;
    return int(level);
}

void VolumeControl::sendLevel(int type, float level)
{
    if (type == 0)
        scSetSystemSoundVolume(engineLevel(type, level));
    else
        scSetMicrophoneVolume(engineLevel(type, level));
}

void VolumeControl::getRecordVolume(int type, float *level)
{
    if (!level || !isKnownType(type))
        return;
    const LevelKeys &keys = keysOf(type);
    if (settings()->applicationParam(keys.mute, false).toBool())
        *level = 0.0f;
    else
        *level = settings()->applicationParam(keys.level, 100.0f).toFloat();
}

void VolumeControl::setRecordVolume(int type, float level)
{
    if (!isKnownType(type))
        return;
    sendLevel(type, level);
    const LevelKeys &keys = keysOf(type);
    settings()->setApplicationParam(keys.level, level);
    settings()->setApplicationParam(keys.mute, false);
}

void VolumeControl::setRecordMute(int type, bool mute)
{
    if (!isKnownType(type))
        return;
    const LevelKeys &keys = keysOf(type);
    sendLevel(type, mute ? 0.0f : settings()->applicationParam(keys.level, 100.0f).toFloat());
    settings()->setApplicationParam(keys.mute, mute);
}

void VolumeControl::getMicPitch(int *pitch)
{
    if (pitch)
        *pitch = settings()->applicationParam(kPitchKey, 0).toInt();
}

void VolumeControl::setMicPitch(int pitch)
{
    scSetMicrophonePitch(pitch);
    settings()->setApplicationParam(kPitchKey, pitch);
}

void VolumeControl::resetLevelMeter(bool systemSound)
{
    EngineObjectPtr<CPeakMeter> &meter = systemSound ? m_pSystemMeter : m_pMicMeter;
    meter.reset();
    meter = scCreatePeakMeter(systemSound ? 1 : 0);
}

void VolumeControl::releaseLevelMeters()
{
    m_pSystemMeter.reset();
    m_pMicMeter.reset();
}

void VolumeControl::getEndpointVolume(int type, float *level)
{
    if (!level)
        return;
    *level = 0.0f;
    const EngineObjectPtr<CPeakMeter> &meter = type == 1 ? m_pMicMeter : m_pSystemMeter;
    if (meter)
        *level = meter->GetPeak();
}

int VolumeControl::initCoreAudio()
{
    return 0;
}

void VolumeControl::resetCoreAudio()
{
    unregisterNotifications();
    initCoreAudio();
}

void VolumeControl::unregisterNotifications()
{
}
