// The recorders. Screen and sound capture are not built yet: both creators
// fail with an empty holder, as the program expects of a recorder that
// cannot start.

#include "engine/EngineApi.h"

#include "EngineLog.h"
#include "EngineText.h"

using namespace delmorra;

EngineObjectPtr<CVideoRecorder> scCreateVideoRecorder(CRecoderCallback *callback, ScWindow hostWindow,
    int mediaFormat, const char16_t path[kScMediaPathLen], VideoOption video, AudioOption audio,
    MouseOption mouse, int cameraGamePosition, bool showBoundary)
{
    engineLog("scCreateVideoRecorder format %d \"%s\": not available", mediaFormat,
        engineUtf8(path, kScMediaPathLen).c_str());
    return {};
}

EngineObjectPtr<CAudioRecorder> scCreateAudioRecorder(
    CRecoderCallback *callback, int mediaFormat, const char16_t path[kScMediaPathLen], AudioOption audio)
{
    engineLog("scCreateAudioRecorder format %d \"%s\": not available", mediaFormat,
        engineUtf8(path, kScMediaPathLen).c_str());
    return {};
}
