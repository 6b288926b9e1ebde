#pragma once

// CAudioRecorder: the system sound and/or the microphone into a sound file.
// Release finishes the file before it returns.

#include "engine/EngineCallbacks.h"
#include "engine/EngineObjects.h"

#include "CaptureSession.h"
#include "RecorderCallbacks.h"

#include <memory>

namespace delmorra {

class AudioRecorder : public CAudioRecorder
{
public:
    static AudioRecorder *create(CRecoderCallback *callback, const capture::SessionConfig &config);

    void Release() override;
    int Start() override;
    int Pause() override;
    int Resume() override;
    int GetInfo(RecordResultInfo *info) override;
    int NextSegment(CNextSegmentCallback *callback, const char16_t path[kScMediaPathLen]) override;
    void StartAudioMeter() override;
    void StopAudioMeter() override;

private:
    AudioRecorder(CRecoderCallback *callback, const capture::SessionConfig &config);
    ~AudioRecorder() override;

    RecorderCallbacks m_callbacks; // outlives the session, which reports through it
    std::unique_ptr<capture::CaptureSession> m_pSession;
};

} // namespace delmorra
