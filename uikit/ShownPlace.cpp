#include "uikit/ShownPlace.h"

#include "os/WindowSystem.h"

#include <QWidget>

namespace ShownPlace {

QPoint of(const QWidget *pWindow)
{
    WindowSystem *pWindows = WindowSystem::instance();
    if (!pWindow->isVisible() || !pWindows || !pWindows->isAvailable())
        return pWindow->pos();
    // Until the window manager has placed and mapped the window, the X
    // server still has the place Qt asked for, often (0, 0): taking that
    // would move the window there once it is placed.
    const WId nWindow = pWindow->winId();
    if (!pWindows->isVisible(nWindow))
        return pWindow->pos();
    const QRect rcShown = pWindows->frameGeometry(nWindow);
    return rcShown.isValid() ? rcShown.topLeft() : pWindow->pos();
}

QRect frameOf(const QWidget *pWindow)
{
    const QRect rcFrame = pWindow->frameGeometry();
    const QRect rcWindow = pWindow->geometry();
    return rcFrame.contains(rcWindow) ? rcFrame : rcWindow;
}

void keep(QWidget *pWindow)
{
    const QPoint ptShown = of(pWindow);
    if (pWindow->isVisible() && ptShown != pWindow->pos())
        pWindow->move(ptShown);
}

} // namespace ShownPlace
