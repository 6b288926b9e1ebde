#pragma once

#include <QPoint>
#include <QRect>

class QWidget;

// Where a window of the program is really shown. Qt can keep a stale place
// for a window that the window manager placed or mapped ((0, 0) is common),
// and a later resize sends the window to that place; these ask the X server
// instead and put Qt right.
namespace ShownPlace {

// The top-left corner where the X server shows the window; Qt's own idea
// while the window is hidden or no X server answers.
QPoint of(const QWidget *pWindow);

// The window with its frame as Qt has it, or the window alone when Qt's frame
// is smaller than the window: Qt measures the frame once per move, and a
// window manager that has not yet sized its frame (a busy machine, a window
// just mapped or moved) leaves a 1x1 frame behind until the next move.
QRect frameOf(const QWidget *pWindow);

// Tells Qt where the window is shown, when its idea differs.
void keep(QWidget *pWindow);

} // namespace ShownPlace
