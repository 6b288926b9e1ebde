#pragma once

#include <QPointer>

class QObject;
class QWidget;
class QWindow;

// Event filters on the native window of a widget window. That window can be
// made anew (a change of window flags), so a watcher follows the one the
// widget has now.
namespace NativeWindowWatch {

// Moves the filter from the native window watched so far (if any) to the
// one the widget window has now.
void follow(QObject *pFilter, QWidget *pWindow, QPointer<QWindow> &pWatched);

} // namespace NativeWindowWatch
