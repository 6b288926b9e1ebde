#pragma once

#include <QPoint>

class QWidget;

// Where a window of the program is really shown. Qt can keep a stale place
// for a window that the window manager placed or mapped ((0, 0) is common),
// and a later resize sends the window to that place; these ask the X server
// instead and put Qt right.
namespace ShownPlace {

// The top-left corner where the X server shows the window; Qt's own idea
// while the window is hidden or no X server answers.
QPoint of(const QWidget *pWindow);

// Tells Qt where the window is shown, when its idea differs.
void keep(QWidget *pWindow);

} // namespace ShownPlace
