// Sound levels, meters and the virtual speaker. (The device lists and
// choices are in AudioDeviceApi.cpp.) Meters and the virtual speaker are not
// built yet: their creators fail and the install reports a failure.

#include "engine/EngineApi.h"

#include "EngineLog.h"
#include "EngineOptions.h"
#include "EngineText.h"

#include <cstring>

using namespace delmorra;

void scSetSystemSoundVolume(int level)
{
    updateEngineOptions([level](EngineOptions &o) { o.systemSoundVolume = level; });
}

void scSetMicrophoneVolume(int level)
{
    updateEngineOptions([level](EngineOptions &o) { o.microphoneVolume = level; });
}

void scSetMicrophonePitch(int pitch)
{
    updateEngineOptions([pitch](EngineOptions &o) { o.microphonePitch = pitch; });
}

int scIsVirtualAudioDeviceInstalled()
{
    return 0;
}

void scInstallVirtualAudioDevice(CVadInstallCallback *callback, int channelMode, int reserved)
{
    // The caller waits for the result with a modal dialog, so it always gets one.
    engineLog("scInstallVirtualAudioDevice %d: not available", channelMode);
    if (callback)
        callback->OnInstallCompleted(kHrFail);
}

void scUninstallVirtualAudioDevice(CVadUninstallCallback *callback)
{
    engineLog("scUninstallVirtualAudioDevice: not available");
    if (callback)
        callback->OnUninstallCompleted(kHrFail);
}

EngineObjectPtr<CPeakMeter> scCreatePeakMeter(int kind)
{
    engineLog("scCreatePeakMeter %d: not available", kind);
    return {};
}

EngineObjectPtr<CWaveletMeterSource> scCreateWaveletMeterSource(ScWindow mainWindow, ScPoint screenCorner,
    CWaveletMeterSourceCallback *callback, int kind, ScHResult *result)
{
    engineLog("scCreateWaveletMeterSource %d: not available", kind);
    if (result)
        *result = kHrFail;
    return {};
}

EngineObjectPtr<CAuditionTest> scCreateAuditionTest(CAuditionCallback *callback)
{
    engineLog("scCreateAuditionTest: not available");
    return {};
}
