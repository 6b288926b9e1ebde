#pragma once

// CVideoRecorder: a screen area or a window, with the system sound and the
// microphone, into one file (or a chain of segment files).

#include "engine/EngineCallbacks.h"
#include "engine/EngineObjects.h"

#include "CaptureSession.h"
#include "IdleCanvas.h"

#include <memory>

namespace delmorra {

class VideoRecorder : public CVideoRecorder
{
public:
    // Null when the recording cannot be prepared (the reason is logged).
    static VideoRecorder *create(CRecoderCallback *callback, const capture::SessionConfig &config);

    void Release() override;
    void Stop() override;
    int Start() override;
    int Pause() override;
    int Resume() override;
    int GetInfo(RecordResultInfo *info) override;
    int Snapshot(int imageFormat, const char16_t path[kScFilePathLen]) override;
    int NextSegment(CNextSegmentCallback *callback, const char16_t path[kScMediaPathLen]) override;
    void SetZoom(int zoom) override;
    void ResetZoom() override;
    void EnableFocus(bool enable) override;
    void SetFocusParams(int value) override;
    void SetFollowMode(int mode) override;
    CCanvas *GetCanvas() override { return &m_canvas; }
    void StartAudioMeter() override;
    void StopAudioMeter() override;
    void SetWhiteboard(int on) override;

private:
    VideoRecorder(CRecoderCallback *callback, const capture::SessionConfig &config);
    ~VideoRecorder() override;

    std::unique_ptr<capture::CaptureSession> m_pSession;
    IdleCanvas m_canvas;
};

} // namespace delmorra
