#pragma once

// The engine's camera window object: the window on the screen (GUI thread)
// and a capture thread of its own that opens the camera, reads, denoises
// and prepares its pictures, and answers resolution changes. Reports leave
// only through the window's callback thread; the open's result is reported
// exactly once. Release stops the capture thread and the callbacks before
// the window goes, so nothing calls the program afterwards.

#include "CameraPictures.h"

#include "engine/EngineCallbacks.h"
#include "engine/EngineObjectPtr.h"
#include "engine/EngineObjects.h"

#include <QPointer>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace delmorra {

class CallbackThread;
class CameraCanvasView;
class CameraFeed;
class CameraRenderWindow;
class DrawingCanvas;

class CameraWindow : public CCameraWindow
{
public:
    // None without a widget application on the calling thread.
    static EngineObjectPtr<CCameraWindow> create(CCameraCallback *callback, const std::string &deviceId, int width,
        int height, int flipType, const ScRect *windowRect, int denoiseLevel);

    void Release() override;
    int TakePhoto(int imageFormat, const char16_t path[kScFilePathLen]) override;
    void Flip(int axis) override;
    int GetFlipType() override;
    void SetFlipType(int flipType) override;
    void MoveRenderWindow(int left, int top) override;
    void GetRenderWindowRect(ScRect *rect) override;
    void ShowPropertyPage(ScWindow parent) override;
    int HasPropertyPage() override;
    void SetShape(int shape) override;
    void SetBorder(int width, ScColor color) override;
    void SetTopMost(bool topMost) override;
    void SetOpacity(int percent) override;
    void Show(bool show, bool raise) override;
    void BringToFront() override;
    void SetRecorded(bool recorded) override;
    int CheckAdapter(bool value) override;
    int GetResolutionCount() override;
    void GetResolution(ScSize *size, int index) override;
    int SetResolution(ScSize size) override;
    CCanvas *EnterCanvas(ScWindow dialog, ScRect *viewport) override;
    void LeaveCanvas() override;
    void SetCanvasRect(ScRect rect) override;
    void SetScrollPosition(int horizontal, int vertical) override;
    void SetDenoise(int level) override;

private:
    CameraWindow() = default;
    ~CameraWindow() override;

    void post(std::function<void(CCameraCallback *)> call);
    void capture(std::string deviceId, ScSize size);
    // Opens the camera; false (reported) when it cannot be used.
    bool openSource(std::unique_ptr<class CameraSource> &source, const std::string &path, ScSize size);
    void reportLost(ScHResult hr);
    void fitHeightTo(ScSize picture);
    bool takeResolutionRequest(ScSize *size);
    void logShowStats() const;
    // Where screen recordings show the camera's picture for the window: at
    // its place while it is hidden and recorded.
    void updateStandIn();

    CCameraCallback *m_pCallback = nullptr;
    std::unique_ptr<CallbackThread> m_pCallbacks;
    QPointer<CameraRenderWindow> m_pWindow;
    std::thread m_capture;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_nFlipType{0};
    std::atomic<int> m_nDenoise{0};
    CameraPictures m_pictures;
    // What a recording of the webcam alone paints its frames from.
    std::shared_ptr<CameraFeed> m_pFeed;
    // The user's drawing on the picture (GUI thread); kept when drawing
    // pauses, so that it stays in a recording and comes back to be edited.
    std::shared_ptr<DrawingCanvas> m_pCanvas;
    QPointer<CameraCanvasView> m_pCanvasView;
    bool m_bShownBeforeCanvas = false;
    bool m_bDrawing = false; // between EnterCanvas and LeaveCanvas
    // Set by the program for screen recordings; until it speaks, a hidden
    // window stands for nothing.
    bool m_bRecordedSet = false;
    bool m_bRecorded = true;

    std::mutex m_mutex; // guards what follows
    bool m_bOpen = false;
    std::vector<ScSize> m_sizes;
    ScSize m_current;
    bool m_bChangeAsked = false;
    ScSize m_requested;
};

} // namespace delmorra
