#include "OwnWindows.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWindow>
#include <QX11Info>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <xcb/xcb.h>

namespace delmorra {

namespace {
std::mutex g_mutex;
std::set<ScWindow> g_engineWindows;

// The child of the root that holds window (the window manager's frame of a
// managed window, the window itself otherwise); none when it is gone.
xcb_window_t topOfTree(xcb_connection_t *c, xcb_window_t root, xcb_window_t window)
{
    xcb_window_t top = window;
    for (int nDepth = 0; nDepth < 16; ++nDepth) {
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, top), nullptr);
        const xcb_window_t parent = tree ? tree->parent : XCB_WINDOW_NONE;
        free(tree);
        if (parent == XCB_WINDOW_NONE)
            return XCB_WINDOW_NONE;
        if (parent == root)
            return top;
        top = parent;
    }
    return XCB_WINDOW_NONE;
}
bool isViewable(xcb_connection_t *c, xcb_window_t window)
{
    xcb_get_window_attributes_reply_t *attributes
        = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    const bool bViewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    free(attributes);
    return bViewable;
}

// The screen still shows a window the program has hidden.
bool hiddenWindowSeen(xcb_connection_t *c, xcb_window_t root)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    for (QWindow *pWindow : QGuiApplication::topLevelWindows()) {
        if (pWindow->isVisible() || !pWindow->handle())
            continue;
        const xcb_window_t top = topOfTree(c, root, xcb_window_t(pWindow->winId()));
        if (top != XCB_WINDOW_NONE && isViewable(c, top))
            return true;
    }
    return false;
}
} // namespace

void OwnWindows::addEngineWindow(ScWindow window)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_engineWindows.insert(window);
}

void OwnWindows::removeEngineWindow(ScWindow window)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_engineWindows.erase(window);
}

std::set<ScWindow> OwnWindows::engineWindows()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_engineWindows;
}

bool OwnWindows::isEngineWindow(ScWindow window)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_engineWindows.count(window) != 0;
}

QVector<QWindow *> OwnWindows::programWindows()
{
    QVector<QWindow *> windows;
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return windows;
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (!window->isVisible() || (window->handle() && isEngineWindow(ScWindow(window->winId()))))
            continue;
        windows.append(window);
    }
    return windows;
}

bool OwnWindows::floats(const QWindow *window)
{
    return (window->flags() & Qt::WindowStaysOnTopHint) || window->type() == Qt::Popup
        || window->type() == Qt::ToolTip;
}

QVector<QWindow *> OwnWindows::programPanels()
{
    QVector<QWindow *> panels;
    for (QWindow *window : programWindows()) {
        if (floats(window))
            panels.append(window);
    }
    return panels;
}

QVector<QRect> OwnWindows::programPanelFrames()
{
    QVector<QRect> frames;
    for (QWindow *window : programPanels())
        frames.append(window->frameGeometry());
    return frames;
}

std::vector<ScWindow> OwnWindows::programPlainWindows()
{
    std::vector<ScWindow> windows;
    for (QWindow *window : programWindows()) {
        if (!floats(window) && window->handle())
            windows.push_back(ScWindow(window->winId()));
    }
    return windows;
}

bool OwnWindows::waitHiddenProgramWindowsGone(int nMaxMs)
{
    xcb_connection_t *c = QX11Info::connection();
    if (!c)
        return true;
    const xcb_window_t root = xcb_window_t(QX11Info::appRootWindow());
    QElapsedTimer clock;
    clock.start();
    while (hiddenWindowSeen(c, root)) {
        if (clock.elapsed() >= nMaxMs)
            return false;
        QThread::msleep(2);
    }
    return true;
}

void OwnWindows::stackUnderProgramWindows(ScWindow window, ScWindow except)
{
    xcb_connection_t *c = QX11Info::connection();
    if (!c)
        return;
    const xcb_window_t root = xcb_window_t(QX11Info::appRootWindow());
    std::vector<xcb_window_t> vecTops;
    for (QWindow *pWindow : programWindows()) {
        if (!pWindow->handle() || ScWindow(pWindow->winId()) == except)
            continue;
        const xcb_window_t top = topOfTree(c, root, xcb_window_t(pWindow->winId()));
        if (top != XCB_WINDOW_NONE)
            vecTops.push_back(top);
    }
    const xcb_window_t self = xcb_window_t(window);
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    if (!tree)
        return;
    // Bottom to top.
    const xcb_window_t *pChildren = xcb_query_tree_children(tree);
    const int nChildren = xcb_query_tree_children_length(tree);
    int nLowest = -1;
    int nSelf = -1;
    for (int i = 0; i < nChildren; ++i) {
        if (pChildren[i] == self)
            nSelf = i;
        else if (nLowest < 0 && std::find(vecTops.begin(), vecTops.end(), pChildren[i]) != vecTops.end())
            nLowest = i;
    }
    const xcb_window_t sibling = nLowest >= 0 ? pChildren[nLowest] : XCB_WINDOW_NONE;
    const bool bInPlace = nLowest >= 0 ? nSelf == nLowest - 1 : nSelf == nChildren - 1;
    free(tree);
    if (bInPlace || nSelf < 0)
        return;
    if (sibling == XCB_WINDOW_NONE) {
        const uint32_t values[] = {XCB_STACK_MODE_ABOVE};
        xcb_configure_window(c, self, XCB_CONFIG_WINDOW_STACK_MODE, values);
    } else {
        const uint32_t values[] = {sibling, XCB_STACK_MODE_BELOW};
        xcb_configure_window(c, self, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
    }
    xcb_flush(c);
}

} // namespace delmorra
