/*
 * Takes a snapshot of the window manager's client list, filtered, and hands it out by index;
 * windows opened or closed later do not change it. Without a window manager create gives an empty
 * holder, whereas a desktop with nothing to offer gives a list whose Count is 0.
 */
#include "WindowList.h"

#include "EngineLog.h"

#include "os/WindowSystem.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace delmorra {

WindowList::WindowList(std::vector<ScWindow> vecWindows)
    : m_vecWindows(std::move(vecWindows))
{
}

std::vector<ScWindow> WindowList::offeredWindows()
{
    WindowSystem *ws = WindowSystem::instance();
    const qint64 nOwnPid = QCoreApplication::applicationPid();
    const QList<WId> lstStack = ws->clientList(true); // bottom to top
    std::vector<ScWindow> vecWindows;
    vecWindows.reserve(size_t(lstStack.size()));
    // The stack comes bottom to top, so walking it backwards puts the topmost window at index 0.
    for (auto it = lstStack.crbegin(); it != lstStack.crend(); ++it) {
        if (ws->isDesktopOrDock(*it) || ws->processId(*it) == nOwnPid)
            continue;
        vecWindows.push_back(ScWindow(*it));
    }
    return vecWindows;
}

EngineObjectPtr<CWindowList> WindowList::create(const char *pszCaller)
{
    if (!WindowSystem::instance()->isAvailable()) {
        engineLog("%s: no window manager", pszCaller);
        return {};
    }
    QElapsedTimer timer;
    timer.start();
    std::vector<ScWindow> vecWindows = offeredWindows();
    engineLog("%s: %zu window(s) in %lld ms", pszCaller, vecWindows.size(), (long long)timer.elapsed());
    return EngineObjectPtr<CWindowList>(new WindowList(std::move(vecWindows)));
}

void WindowList::Release()
{
    delete this;
}

int WindowList::Count()
{
    return int(m_vecWindows.size());
}

ScWindow WindowList::At(int index)
{
    // An index out of range, negative included, gives 0.
    return index >= 0 && size_t(index) < m_vecWindows.size() ? m_vecWindows[size_t(index)] : 0;
}

} // namespace delmorra
