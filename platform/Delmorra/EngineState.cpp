#include "EngineState.h"

#include <atomic>
#include <mutex>

namespace delmorra {

namespace {

std::atomic<bool> g_bRunning{false};
std::mutex g_notifyMutex;
CDeviceNotifies *g_pNotifies = nullptr;

} // namespace

bool EngineState::isRunning()
{
    return g_bRunning;
}

void EngineState::setRunning(bool running)
{
    g_bRunning = running;
}

void EngineState::setNotifies(CDeviceNotifies *notifies)
{
    std::lock_guard<std::mutex> lock(g_notifyMutex);
    g_pNotifies = notifies;
}

void EngineState::notify(const std::function<void(CDeviceNotifies *)> &call)
{
    std::lock_guard<std::mutex> lock(g_notifyMutex);
    if (g_pNotifies)
        call(g_pNotifies);
}

} // namespace delmorra
