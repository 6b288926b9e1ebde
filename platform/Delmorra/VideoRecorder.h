#pragma once

// CVideoRecorder: a screen area or a window, with the system sound and the
// microphone, into one file (or a chain of segment files).

#include "engine/EngineCallbacks.h"
#include "engine/EngineObjects.h"

#include "CaptureSession.h"
#include "RecorderCallbacks.h"
#include "WhiteboardLayer.h"

#include <QPointer>

#include <memory>

namespace delmorra {

class CanvasScreenHost;
class DrawingCanvas;
class WhiteboardWindow;

class VideoRecorder : public CVideoRecorder
{
public:
    // Null when the recording cannot be prepared (the reason is logged).
    static VideoRecorder *create(CRecoderCallback *callback, const capture::SessionConfig &config);
    // A recording is prepared or runs: work that can wait waits.
    static bool anyLive();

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
    CCanvas *GetCanvas() override;
    void StartAudioMeter() override;
    void StopAudioMeter() override;
    void SetWhiteboard(int on) override;

private:
    VideoRecorder(CRecoderCallback *callback, const capture::SessionConfig &config);
    ~VideoRecorder() override;

    // Drawing over the recording: events leave on the recorder's own
    // callback thread; the windows that show it come with the first
    // GetCanvas (on the GUI thread).
    void attachCanvas();
    // The keystrokes and button presses the user chose to show; null for
    // none.
    std::shared_ptr<capture::FrameLayer> keystrokeLayer() const;
    capture::AreaRect recordedArea() const;

    RecorderCallbacks m_callbacks; // first: the canvas and the session report through its thread
    std::shared_ptr<DrawingCanvas> m_pCanvas;
    QPointer<CanvasScreenHost> m_pCanvasHost;
    std::shared_ptr<capture::WhiteboardLayer> m_pWhiteboard;
    QPointer<WhiteboardWindow> m_pWhiteboardWindow;
    std::unique_ptr<capture::CaptureSession> m_pSession;
};

} // namespace delmorra
