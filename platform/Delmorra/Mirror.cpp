// Phone mirroring receivers (mirror/): the Android receiver, and the
// AirPlay one, whose sessions the program's child receiver takes and
// serves framed on the local host (the phone's pairing and decryption
// are that receiver's).

#include "engine/EngineApi.h"

#include "EngineLog.h"
#include "mirror/MirrorReceiver.h"

using namespace delmorra;

EngineObjectPtr<CMirrorRecorder> scCreateMirrorRecorder(CMirrorRecorderCallback *callback, int mode,
    std::uint64_t outputSize, ScWindow window, ScRect renderRect, const char *receiverName,
    const std::uint8_t *hardwareAddress, const char *videoEndpoint, const char *audioEndpoint)
{
    (void)outputSize; // the phone picks its picture size; recordings scale
    (void)hardwareAddress;
    if (mode != MirrorMode_Android && mode != MirrorMode_AirPlay) {
        engineLog("scCreateMirrorRecorder mode %d (%s): not available", mode, receiverName ? receiverName : "");
        return {};
    }
    if (!videoEndpoint || !audioEndpoint) {
        engineLog("scCreateMirrorRecorder: endpoints missing");
        return {};
    }
    if (mode == MirrorMode_AirPlay)
        engineLog("scCreateMirrorRecorder: AirPlay receiver \"%s\"", receiverName ? receiverName : "");
    return MirrorReceiver::create(
        callback, window, renderRect, videoEndpoint, audioEndpoint, mode == MirrorMode_AirPlay);
}
