/*
 * Reads and changes the volume, mute and pitch of the recording sources in the application
 * settings, and passes every change on to the engine. A setter calls the engine first and then the
 * store, and reading asks only the store. Level and mute have separate keys, so muting leaves the
 * stored level in place.
 */
#include "settings/RecordLevels.h"

#include "Framework/YkSettings.h"
#include "engine/EngineApi.h"
#include "settings/ParameterInfo.h"

namespace {

struct LevelKeys
{
    const char *level;
    const char *mute;
};

constexpr LevelKeys kRenderKeys{"CodecVolumeRender", "CodecVolumeRenderMute"};
constexpr LevelKeys kMicKeys{"CodecVolumeMic", "CodecVolumeMicMute"};
const char *const kPitchKey = "CodecMicphonePitch";

const LevelKeys &keysOf(int type)
{
    return type == 1 ? kMicKeys : kRenderKeys;
}

YkSettings *settings()
{
    return YkSettings::instance();
}

float storedLevel(int type)
{
    return settings()->applicationParam(keysOf(type).level, 100.0f).toFloat();
}

void sendLevel(int type, float level)
{
    if (type == 0) {
        scSetSystemSoundVolume(int(level));
        return;
    }
    // Only the value sent is doubled: a stored 80 goes out as 160 and the store keeps 80, so
    // enhancement never compounds.
    if (ParameterInfo::instance()->isMicEnhance())
        level *= 2;
    scSetMicrophoneVolume(int(level));
}

} // namespace

bool RecordLevels::isKnownType(int type)
{
    return type == 0 || type == 1;
}

void RecordLevels::read(int type, float *pLevel)
{
    if (!pLevel || !isKnownType(type))
        return;
    *pLevel = settings()->applicationParam(keysOf(type).mute, false).toBool() ? 0.0f : storedLevel(type);
}

void RecordLevels::set(int type, float level)
{
    if (!isKnownType(type))
        return;
    sendLevel(type, level);
    settings()->setApplicationParam(keysOf(type).level, level);
    settings()->setApplicationParam(keysOf(type).mute, false);
}

void RecordLevels::setMute(int type, bool bMute)
{
    if (!isKnownType(type))
        return;
    // Unmuting needs no argument because the level survived under its own key; a level never
    // stored counts as 100.
    sendLevel(type, bMute ? 0.0f : storedLevel(type));
    settings()->setApplicationParam(keysOf(type).mute, bMute);
}

int RecordLevels::pitch()
{
    return settings()->applicationParam(kPitchKey, 0).toInt();
}

void RecordLevels::setPitch(int nPitch)
{
    scSetMicrophonePitch(nPitch);
    settings()->setApplicationParam(kPitchKey, nPitch);
}
