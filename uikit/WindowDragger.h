#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>

#include <functional>

class QWidget;
class QWindow;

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

    // A hold for windows free to go to any screen: the wanted geometry moved
    // inside the work area of the screen under the pointer (a window larger
    // than that area keeps its top-left corner in it).
    static QRect keptOnScreen(const QRect &rcWanted);

    bool isDragging() const { return m_bDragging; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool windowEvent(QEvent *event);
    bool handleEvent(QEvent *event);

    QWidget *m_pWindow;
    QPointer<QWindow> m_pHandle;
    Hold m_hold;
    bool m_bDragging = false;
    // The drag ended on the native window; the widget's release is still to come.
    bool m_bReleased = false;
    QPoint m_ptOffset; // from the window's top-left to the pointer
};
