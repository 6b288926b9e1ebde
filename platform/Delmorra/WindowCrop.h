#pragma once

// The live view of one window for choosing the part of it to record: a
// widget inside the program's dialog (at the view rectangle given in screen
// coordinates) showing the window's picture at its own size, scrolled by the
// dialog's scroll bars, with the chosen part framed. Dragging inside the
// frame moves it, dragging its edges or corners resizes it. It reports the
// window's size, the frame's changes, and the window closing, minimised or
// restored. The view covers the dialog's scroll area, so the wheel over it,
// and a drag that leaves it, become requests to the dialog to scroll. Lives on the GUI thread; reports leave through a callback
// thread.

#include "engine/EngineCallbacks.h"
#include "engine/EngineObjectPtr.h"
#include "engine/EngineObjects.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace delmorra {

class CallbackThread;

class WindowCropView : public QWidget
{
public:
    WindowCropView(QWidget *pDialog, ScWindow target, const QRect &rcCrop, CWindowCropCallback *callback,
        CallbackThread *pCallbacks);

    void scrollTo(int x, int y);
    void setViewRect(const QRect &rcScreen);
    QRect crop() const { return m_rcCrop; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    enum Edge { EdgeNone = 0, EdgeLeft = 1, EdgeTop = 2, EdgeRight = 4, EdgeBottom = 8, EdgeMove = 16 };
    void poll();
    int edgesAt(const QPoint &ptWindow) const;
    void report(std::function<void(CWindowCropCallback *)> call);
    // Asks the dialog to scroll to pt, kept within the window's picture.
    void requestScroll(QPoint pt);
    // Where the view is, or is about to be: the dialog answers a request
    // through its event loop, and a fast wheel sends the next one before.
    QPoint scrollBase() const;

    ScWindow m_hTarget;
    QRect m_rcCrop; // in the window's own coordinates
    CWindowCropCallback *m_pCallback;
    CallbackThread *m_pCallbacks;
    QImage m_picture;
    QPoint m_ptScroll;
    QPoint m_ptRequested;
    QElapsedTimer m_requestClock;
    QTimer m_timer;
    QSize m_szWindow;
    bool m_bGone = false;
    bool m_bMinimized = false;
    int m_nDrag = EdgeNone;
    QPoint m_ptDragStart;
    QRect m_rcDragStart;
};

class WindowCrop : public CWindowCrop
{
public:
    // None when the dialog or the window is unknown.
    static EngineObjectPtr<CWindowCrop> create(
        ScWindow dialog, const ScRect *viewRect, CWindowCropCallback *callback, ScWindow target, ScRect crop);

    void Release() override;
    void ScrollTo(int x, int y) override;
    void SetViewRect(const ScRect *screenRect) override;
    void Show(bool show) override;

private:
    WindowCrop() = default;
    ~WindowCrop() override;

    std::unique_ptr<CallbackThread> m_pCallbacks;
    QPointer<WindowCropView> m_pView;
};

} // namespace delmorra
