// Phone mirroring receivers. Not available yet.

#include "engine/EngineApi.h"

#include "EngineLog.h"

using namespace delmorra;

EngineObjectPtr<CMirrorRecorder> scCreateMirrorRecorder(CMirrorRecorderCallback *callback, int mode,
    std::uint64_t outputSize, ScWindow window, ScRect renderRect, const char *receiverName,
    const std::uint8_t *hardwareAddress, const char *videoEndpoint, const char *audioEndpoint)
{
    engineLog("scCreateMirrorRecorder mode %d: not available", mode);
    return {};
}
