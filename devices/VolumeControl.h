#pragma once

#include "engine/EngineObjectPtr.h"
#include "engine/EngineObjects.h"

#include <QObject>

// Keeper of the two recording levels (type 0 system sound, 1 microphone),
// their mutes and the microphone pitch: stored in the settings and handed to
// the engine. It also owns the engine's two live peak meters that windows
// poll for their level bars. The sound server reports level changes of its
// own devices to nobody here, so the endpoint operations only keep their
// places for the callers.
class VolumeControl : public QObject
{
    Q_OBJECT
public:
    static VolumeControl *instance();
    static void releaseInstance();

    void getRecordVolume(int type, float *level);
    void setRecordVolume(int type, float level);
    void setRecordMute(int type, bool mute);
    void getMicPitch(int *pitch);
    void setMicPitch(int pitch);

    // Creates the system-sound meter (true) or the microphone meter anew.
    void resetLevelMeter(bool systemSound);
    void releaseLevelMeters();
    // The peak of the microphone meter (type 1) or of the system-sound
    // meter (any other type); 0 without that meter.
    void getEndpointVolume(int type, float *level);

    int initCoreAudio();
    void resetCoreAudio();
    void unregisterNotifications();

signals:
    // A preset's level was applied (emitted by the settings model).
    void volume(int type, bool bMute, float f);

private:
    VolumeControl();
    ~VolumeControl() override;

    EngineObjectPtr<CPeakMeter> m_pMicMeter;
    EngineObjectPtr<CPeakMeter> m_pSystemMeter;
};
