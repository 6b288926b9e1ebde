// Phone mirroring receivers: the Android receiver (mirror/). AirPlay is not
// offered: its sessions need the phone maker's pairing and decryption.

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
    if (mode != MirrorMode_Android) {
        engineLog("scCreateMirrorRecorder mode %d (%s): not available", mode, receiverName ? receiverName : "");
        return {};
    }
    if (!videoEndpoint || !audioEndpoint) {
        engineLog("scCreateMirrorRecorder: endpoints missing");
        return {};
    }
    return MirrorReceiver::create(callback, window, renderRect, videoEndpoint, audioEndpoint);
}
