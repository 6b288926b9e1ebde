/*
 * Passes levels, mutes and pitch straight to RecordLevels and keeps no copy of them. Its own state
 * is the two peak meters, which are empty until resetLevelMeter() creates them and again after
 * releaseLevelMeters().
 */
#include "devices/VolumeControl.h"

#include "engine/EngineApi.h"
#include "settings/RecordLevels.h"

namespace {

VolumeControl *g_pInstance = nullptr;

} // namespace

VolumeControl *VolumeControl::instance()
{
    if (!g_pInstance)
        g_pInstance = new VolumeControl;
    return g_pInstance;
}

void VolumeControl::releaseInstance()
{
    // Deleting null does nothing, so a release before first use or a second one is harmless;
    // clearing the pointer lets instance() build a new object.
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

void VolumeControl::getRecordVolume(int type, float *level)
{
    RecordLevels::read(type, level);
}

void VolumeControl::setRecordVolume(int type, float level)
{
    RecordLevels::set(type, level);
}

void VolumeControl::setRecordMute(int type, bool mute)
{
    RecordLevels::setMute(type, mute);
}

void VolumeControl::getMicPitch(int *pitch)
{
    if (pitch)
        *pitch = RecordLevels::pitch();
}

void VolumeControl::setMicPitch(int pitch)
{
    RecordLevels::setPitch(pitch);
}

void VolumeControl::resetLevelMeter(bool systemSound)
{
    EngineObjectPtr<CPeakMeter> &meter = systemSound ? m_pSystemMeter : m_pMicMeter;
    // Lets the old meter go before asking for its successor, so this member never holds on to one
    // while the other is created.
    meter.reset();
    // The meter kinds run opposite to this class's types: here 1 is system sound and 0 the
    // microphone.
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

void VolumeControl::unregisterNotifications() { }
