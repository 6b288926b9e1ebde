#pragma once

// The screen side of a recording's canvas: the drawing shown over the
// recorded area, and the pointer taken there while a tool is on. Lives on
// the GUI thread; follows the canvas's changes queued.

#include <QObject>
#include <QRect>

#include <memory>

namespace delmorra {

class CanvasDisplayWindow;
class CanvasInputWindow;
class DrawingCanvas;

class CanvasScreenHost : public QObject
{
public:
    // area: where the canvas lies on the screen.
    CanvasScreenHost(std::shared_ptr<DrawingCanvas> pCanvas, const QRect &area);
    ~CanvasScreenHost() override;

    // Whether a host can be shown here (a widget application on X).
    static bool isPossible();

    bool takesPointer() const;
    CanvasDisplayWindow *displayWindow() const { return m_pDisplay.get(); }

private:
    void refresh();

    std::shared_ptr<DrawingCanvas> m_pCanvas;
    std::unique_ptr<CanvasDisplayWindow> m_pDisplay;
    std::unique_ptr<CanvasInputWindow> m_pInput;
    bool m_bPending = false;
};

} // namespace delmorra
