#pragma once

// The adjustable box that shows the recording area on the screen before a
// recording: a frame drawn just outside the area with eight handles. The
// inside of the area is not part of the window at all (the window is shaped
// to the frame), so what lies in the area stays visible and clickable, and
// the box never shows in a picture of the area; it is also one of the
// engine's own windows, which no recording shows. It stands over other
// programs' windows and over the window that owns it (the home window), and
// under every other window of the program (dialogs, pinned pictures, bars,
// menus): those are read and clicked as if the box were not there.
//
// Dragging the frame moves the area, dragging a handle resizes it (keeping
// the aspect ratio when one is set); the area stays on the capture display.
// Reports leave through a callback thread: drag begin, every change of the
// area (display coordinates, right and bottom exclusive) and drag end.
// Lives on the GUI thread.

#include "engine/EngineCallbacks.h"
#include "engine/EngineObjectPtr.h"
#include "engine/EngineObjects.h"

#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace delmorra {

class CallbackThread;

// The area a drag gives: before is the area at the press (desktop
// coordinates), edges the grabbed edges (0 = the whole area moves), delta
// the pointer's way since the press. The result stays inside display, is at
// least kMinSide on each side and keeps ratio (w, h) when both are set.
struct CropDrag
{
    enum Edge { Left = 1, Top = 2, Right = 4, Bottom = 8 };
    static constexpr int kMinSide = 16;
    static QRect apply(const QRect &before, int edges, const QPoint &delta, const QRect &display, const QSize &ratio);
};

class CropBoxWindow : public QWidget
{
public:
    CropBoxWindow(CScreenCropCallback *callback, CallbackThread *pCallbacks, ScWindow owner);
    ~CropBoxWindow() override;

    // The area in desktop coordinates.
    void setArea(const QRect &rcDesktop);
    QRect area() const { return m_rcArea; }
    void setDisplay(const QRect &rcDisplay) { m_rcDisplay = rcDisplay; }
    void setRatio(const QSize &ratio) { m_ratio = ratio; }

    static constexpr int kBand = 8; // the frame's width outside the area
    static constexpr int kHandle = 8; // side of a handle, inside the frame

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QVector<QRect> handles() const; // window coordinates
    int edgesAt(const QPoint &ptWindow) const;
    void updateCursor(const QPoint &ptWindow);
    void reportArea();

    CScreenCropCallback *m_pCallback;
    CallbackThread *m_pCallbacks;
    ScWindow m_owner;
    QTimer m_restack; // one restack for the window changes of one turn
    QRect m_rcArea; // desktop
    QRect m_rcDisplay; // desktop
    QSize m_ratio;
    bool m_bDragging = false;
    int m_nEdges = 0;
    QPoint m_ptPress; // global
    QRect m_rcPress;
};

class ScreenCropBox : public CScreenCropBox
{
public:
    // None without a widget application on the calling thread.
    static EngineObjectPtr<CScreenCropBox> create(
        CScreenCropCallback *callback, ScRect area, ScWindow activeWindow, ScWindow topMostOwner);

    void Release() override;
    int SetRect(int left, int top, int right, int bottom) override;
    void SetAspectRatio(ScSize ratio) override;
    void Show(bool show) override;

private:
    ScreenCropBox() = default;
    ~ScreenCropBox() override;
    // The capture display in desktop coordinates (empty when unknown).
    static QRect captureDisplay();

    std::unique_ptr<CallbackThread> m_pCallbacks;
    QPointer<CropBoxWindow> m_pWindow;
};

} // namespace delmorra
