#include "OwnWindows.h"

#include <QGuiApplication>
#include <QWindow>

#include <mutex>

namespace delmorra {

namespace {
std::mutex g_mutex;
std::set<ScWindow> g_engineWindows;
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

} // namespace delmorra
