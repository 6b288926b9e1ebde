#pragma once

#include "engine/EngineCallbacks.h"

#include <QObject>
#include <QRect>

// Receives the window catcher's and the window crop's reports on the
// engine's threads and re-emits each as one signal; receivers connect
// queued. Rectangles travel as QRects holding the engine's left, top, right
// and bottom values (right and bottom exclusive), as ImageCaptureCallback
// does.
class WindowCallback : public QObject, public CWindowSelectionCallback, public CWindowCropCallback
{
    Q_OBJECT
public:
    explicit WindowCallback(QObject *parent = nullptr);
    ~WindowCallback() override;

    CWindowSelectionCallback *selectionInterface() { return this; }
    CWindowCropCallback *cropInterface() { return this; }

    void OnWindowSelChanged(ScWindow window, std::int64_t unused, ScRect rect) override;
    void OnWindowSelComplete() override;
    void OnScrollTop() override;
    void OnScrollBottom() override;
    void OnScrollTo(int left, int top) override;
    void OnWindowCropChanged(ScRect rect) override;
    void OnWindowResize(int width, int height) override;
    void OnWindowDestroy() override;
    void OnWindowMinimized() override;
    void OnWindowRestored() override;

    static QRect toQRect(const ScRect &rect);
    static ScRect toScRect(const QRect &rect);

signals:
    void WidowSelChanged(ScWindow hwnd, QRect rcWindow);
    void WidowSelComplete();
    void WindowCropChanged(QRect rcCrop);
    void WindowResize(int nWidth, int nHeight);
    void WindowDestroy();
    void WindowMinimized();
    void WindowRestored();
    void sgScrollTop();
    void sgScrollBottom();
    void sgScrollTo(int left, int top);
};
