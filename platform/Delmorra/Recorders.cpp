// The recorders' creators: a video recorder of a screen area or a window, a
// sound recorder, and the length of a finished file.

#include "engine/EngineApi.h"

#include "AudioRecorder.h"
#include "EngineLog.h"
#include "EngineText.h"
#include "MediaInfoReader.h"
#include "RecorderSetup.h"
#include "VideoRecorder.h"

#include <algorithm>

using namespace delmorra;

EngineObjectPtr<CVideoRecorder> scCreateVideoRecorder(CRecoderCallback *callback, ScWindow hostWindow,
    int mediaFormat, const char16_t path[kScMediaPathLen], VideoOption video, AudioOption audio,
    MouseOption mouse, int cameraGamePosition, bool showBoundary)
{
    capture::SessionConfig config;
    std::string strError;
    if (!RecorderSetup::videoConfig(mediaFormat, path, video, audio, mouse, config, strError)) {
        engineLog(
            "scCreateVideoRecorder \"%s\": %s", engineUtf8(path, kScMediaPathLen).c_str(), strError.c_str());
        return {};
    }
    engineLog(
        "scCreateVideoRecorder format %d codec %d %dx%d at %d,%d %d fps sound %d/%d pointer %d/%d/%d/%d "
        "\"%s\"",
        mediaFormat, config.video.nCodec, config.video.nWidth, config.video.nHeight, config.video.x,
        config.video.y, config.video.nFps, config.audio.bSystem, config.audio.bMic, config.video.bCursor,
        config.video.pointer.bHighlight, config.video.pointer.bClickRings, config.video.pointer.nFollowMode,
        config.strPath.c_str());
    return EngineObjectPtr<CVideoRecorder>(VideoRecorder::create(callback, config));
}

EngineObjectPtr<CAudioRecorder> scCreateAudioRecorder(
    CRecoderCallback *callback, int mediaFormat, const char16_t path[kScMediaPathLen], AudioOption audio)
{
    capture::SessionConfig config;
    std::string strError;
    if (!RecorderSetup::audioConfig(mediaFormat, path, audio, config, strError)) {
        engineLog(
            "scCreateAudioRecorder \"%s\": %s", engineUtf8(path, kScMediaPathLen).c_str(), strError.c_str());
        return {};
    }
    engineLog("scCreateAudioRecorder format %d codec %d sound %d/%d \"%s\"", mediaFormat, config.audio.nCodec,
        config.audio.bSystem, config.audio.bMic, config.strPath.c_str());
    return EngineObjectPtr<CAudioRecorder>(AudioRecorder::create(callback, config));
}

std::int64_t scGetMediaFileInfo(const char16_t path[kScNameLen], MediaFileInfo *info)
{
    const std::string strPath = engineUtf8(path, kScNameLen);
    const std::int64_t nUs = capture::MediaInfoReader::durationUs(strPath);
    // Rounded to the nearest second, but a file that holds anything to play
    // is never called empty: the program removes a file of length 0 as one
    // that never held a picture, and a recording cut after a tenth of a
    // second is still one the user may want.
    const std::int64_t nSeconds = nUs > 0 ? std::max<std::int64_t>(1, (nUs + 500000) / 1000000) : 0;
    if (nUs < 0)
        engineLog("scGetMediaFileInfo \"%s\": cannot be read", strPath.c_str());
    if (info)
        info->duration = nSeconds;
    return nSeconds;
}
