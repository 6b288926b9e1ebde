/*
 * Hands out the window system in use, building the X11 one only when it is first needed and
 * nothing is installed, and gives the optional queries default answers. The list, visibility and
 * hit test are composed from the pure virtual queries, so a subclass gets them by implementing
 * those.
 */
#include "os/WindowSystem.h"

#include "os/X11WindowSystem.h"

namespace {
WindowSystem *g_pInstalled = nullptr;
} // namespace

WindowSystem *WindowSystem::instance()
{
    if (g_pInstalled)
        return g_pInstalled;
    static X11WindowSystem real;
    return &real;
}

void WindowSystem::setInstance(WindowSystem *pWindowSystem)
{
    g_pInstalled = pWindowSystem;
}

QList<WindowSystem::WindowEntry> WindowSystem::windowList() const
{
    QList<WindowEntry> lstEntries;
    for (const WId nWindow : clientList()) {
        WindowEntry entry;
        entry.nWindow = nWindow;
        entry.strTitle = windowTitle(nWindow);
        lstEntries.append(entry);
    }
    return lstEntries;
}

qint64 WindowSystem::processId(WId) const
{
    return 0;
}

bool WindowSystem::isVisible(WId nWindow) const
{
    return isWindow(nWindow) && !isMinimized(nWindow);
}

QImage WindowSystem::windowPicture(WId) const
{
    return QImage();
}

void WindowSystem::activate(WId) { }

WId WindowSystem::windowAt(const QPoint &ptDesktop) const
{
    // The stacking order runs bottom to top, so walking it backwards makes the first visible frame
    // holding the point the topmost one.
    const QList<WId> lstStack = clientList(true);
    for (auto it = lstStack.crbegin(); it != lstStack.crend(); ++it)
        if (isVisible(*it) && frameGeometry(*it).contains(ptDesktop))
            return *it;
    return 0;
}
