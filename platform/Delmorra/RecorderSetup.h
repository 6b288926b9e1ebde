#pragma once

// Turns the program's option blocks into the settings of a recording.

#include "engine/EngineCallbacks.h"
#include "engine/EngineTypes.h"

#include "CaptureSession.h"
#include "CaptureTypes.h"

#include <string>

namespace delmorra {

class RecorderSetup
{
public:
    // False (with the reason) when the source cannot be recorded here.
    static bool videoConfig(int mediaFormat, const char16_t *path, const VideoOption &video,
        const AudioOption &audio, const MouseOption &mouse, capture::SessionConfig &config,
        std::string &strError);
    static bool audioConfig(int mediaFormat, const char16_t *path, const AudioOption &audio,
        capture::SessionConfig &config, std::string &strError);

    // Fills what GetInfo reports: seconds recorded without pauses and bytes
    // written so far; -1 without a record to fill.
    static int resultInfo(capture::CaptureSession &session, RecordResultInfo *info);

    // Opens the session's file and sources; on failure logs why under the
    // creator's name and marks the sound device that failed to open.
    static bool openSession(
        capture::CaptureSession &session, const char *creator, const std::string &strPath);
    // Starts the recording, or has the set-up still running start it when
    // it ends (then a failure reaches the program through OnError only); a
    // sound device whose stream failed to open is marked as at creation.
    static bool startSession(capture::CaptureSession &session);

private:
    static void applyAudio(const AudioOption &audio, capture::AudioSettings &settings);
    static void applyPointer(const MouseOption &mouse, capture::PointerSettings &settings);
    static bool phoneConfig(const VideoOption &video, capture::SessionConfig &config, std::string &strError);
    static bool paintedArea(
        const VideoOption &video, const char *what, capture::SessionConfig &config, std::string &strError);
    static bool cameraConfig(const VideoOption &video, capture::SessionConfig &config, std::string &strError);
    static void phoneSound(const AudioOption &audio, capture::SessionConfig &config);
};

} // namespace delmorra
