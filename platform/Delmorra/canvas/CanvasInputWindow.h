#pragma once

// Takes the pointer over a canvas while a drawing tool is on: an X window
// that draws nothing (InputOnly), whose input shape is the canvas's area
// less the program's own panels and bars. With no tool its input shape is empty, so
// every click reaches the window below. Its events are read from Qt's own X
// connection through a native event filter, on the GUI thread.

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QTimer>

#include <cstdint>

namespace delmorra {

class DrawingCanvas;

class CanvasInputWindow : public QObject, public QAbstractNativeEventFilter
{
public:
    CanvasInputWindow(DrawingCanvas &canvas, const QRect &area);
    ~CanvasInputWindow() override;

    bool isValid() const { return m_nWindow != 0; }
    // Takes the pointer (true) or lets it through.
    void setActive(bool bActive);
    bool isActive() const { return m_bActive; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, long *result) override;

private:
    void updateShape();

    DrawingCanvas &m_canvas;
    const QRect m_rcArea;
    uint32_t m_nWindow = 0;
    uint32_t m_nCursor = 0;
    bool m_bActive = false;
    bool m_bPressed = false;
    QTimer m_shapeTimer;
    QElapsedTimer m_lastPress;
    QPoint m_ptLastPress;
};

} // namespace delmorra
