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

QVector<QRect> OwnWindows::programPanelFrames()
{
    QVector<QRect> frames;
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return frames;
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        const bool bFloats = (window->flags() & Qt::WindowStaysOnTopHint) || window->type() == Qt::Popup
            || window->type() == Qt::ToolTip;
        if (!window->isVisible() || !bFloats)
            continue;
        if (window->handle() && isEngineWindow(ScWindow(window->winId())))
            continue;
        frames.append(window->frameGeometry());
    }
    return frames;
}

} // namespace delmorra
