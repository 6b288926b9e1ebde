#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>

#include <functional>

class QWidget;

// Lets the user move a window without a title bar by dragging any part of
// it that does not take the mouse itself (labels, frames, empty space):
// buttons, sliders and fields keep their clicks. The window follows the
// pointer; a hold function, when given, turns each wanted geometry into the
// one allowed (for instance held inside the display in use) at every step
// of the drag.
class WindowDragger : public QObject
{
public:
    using Hold = std::function<QRect(const QRect &rcWanted)>;

    // Watches the window (and is owned by it).
    explicit WindowDragger(QWidget *pWindow, Hold hold = Hold());

    bool isDragging() const { return m_bDragging; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_pWindow;
    Hold m_hold;
    bool m_bDragging = false;
    QPoint m_ptOffset; // from the window's top-left to the pointer
};
