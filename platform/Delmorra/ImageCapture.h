#pragma once

// The image-capture object: an on-screen area selection (SelectionWindow)
// over the screens frozen at its creation, with a drawing canvas over the
// chosen area, whose events (the canvas's too) reach the program's CImageCaptureCallback on a thread of the
// engine's own (CallbackThread). It is created, driven and released on the
// GUI thread.

#include "engine/EngineCallbacks.h"
#include "engine/EngineObjects.h"

#include <QPointer>

#include <memory>

namespace delmorra {

class CallbackThread;
class DrawingCanvas;
class SelectionWindow;

class ImageCapture : public CImageCapture
{
public:
    explicit ImageCapture(CImageCaptureCallback *callback);

    void Release() override;
    int SaveImage(int imageFormat, const char16_t path[kScFilePathLen]) override;
    void CopyToClipboard() override;
    void SetBlurLevel(int level) override;
    void SetSelectRect(int left, int top, int right, int bottom) override;
    ScWindow GetWindowHandle() override;
    CCanvas *GetCanvas() override;
    int GetScrollTarget(ScrollTarget *target) override;
    void SelectFullScreen() override;

private:
    ~ImageCapture() override;

    void post(void (*call)(CImageCaptureCallback *));

    CImageCaptureCallback *m_pCallback = nullptr;
    std::unique_ptr<CallbackThread> m_pThread;
    QPointer<SelectionWindow> m_pWindow;
    std::shared_ptr<DrawingCanvas> m_pCanvas;
    int m_nBlurLevel = 1;
};

} // namespace delmorra
