// Sound devices, levels, meters and the virtual speaker. Until the sound
// side is built, the engine knows no device: counts are 0, selections and
// record requests fail, and states say "not usable".

#include "engine/EngineApi.h"

#include "EngineLog.h"
#include "EngineOptions.h"
#include "EngineText.h"

#include <cstring>

using namespace delmorra;

namespace {

constexpr int kNotAvailable = -1;
constexpr int kNotUsable = 1;

} // namespace

int scGetAudioRenderDeviceCount()
{
    return 0;
}

int scGetAudioRenderDeviceInfo(int index, AudioDeviceInfo *info)
{
    if (info)
        *info = AudioDeviceInfo();
    return kNotAvailable;
}

int scGetAudioCaptureDeviceCount()
{
    return 0;
}

int scGetAudioCaptureDeviceInfo(int index, AudioDeviceInfo *info)
{
    if (info)
        *info = AudioDeviceInfo();
    return kNotAvailable;
}

int scSelectAudioRenderDevice(const char16_t *id)
{
    engineLog("scSelectAudioRenderDevice \"%s\": no such device", engineUtf8(id, kScNameLen).c_str());
    return kNotAvailable;
}

void scGetCurrentAudioRenderDeviceId(char16_t id[kScNameLen])
{
    if (id)
        std::memset(id, 0, kScNameLen * sizeof(char16_t));
}

int scSelectAudioCaptureDevice(const char16_t *id)
{
    engineLog("scSelectAudioCaptureDevice \"%s\": no such device", engineUtf8(id, kScNameLen).c_str());
    return kNotAvailable;
}

int scGetAudioCaptureDeviceState()
{
    return kNotUsable;
}

int scGetAudioRenderDeviceState()
{
    return kNotUsable;
}

int scCheckAudioCaptureDeviceActive()
{
    return kNotUsable;
}

int scCheckAudioRenderDeviceActive()
{
    return kNotUsable;
}

void scGetDefaultAudioRenderDeviceName(char16_t name[kScNameLen])
{
    if (name)
        std::memset(name, 0, kScNameLen * sizeof(char16_t));
}

void scGetDefaultAudioCaptureDeviceName(char16_t name[kScNameLen])
{
    if (name)
        std::memset(name, 0, kScNameLen * sizeof(char16_t));
}

ScHResult scGetAudioDeviceError(int kind)
{
    // No device was opened, so there is no open error to report.
    return kHrOk;
}

int scGetRenderMixFormat(RenderMixFormat *format)
{
    if (format)
        *format = RenderMixFormat();
    return kNotAvailable;
}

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
