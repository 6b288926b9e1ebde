#include "EngineState.h"

#include "CallbackThread.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace delmorra {

namespace {

std::atomic<bool> g_bRunning{false};
// Guards the interface and the thread that calls it; never held while
// program code runs.
std::mutex g_notifyMutex;
CDeviceNotifies *g_pNotifies = nullptr;
std::unique_ptr<CallbackThread> g_pNotifyThread;

CDeviceNotifies *currentNotifies()
{
    std::lock_guard<std::mutex> lock(g_notifyMutex);
    return g_pNotifies;
}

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
    std::unique_ptr<CallbackThread> ended;
    {
        std::lock_guard<std::mutex> lock(g_notifyMutex);
        g_pNotifies = notifies;
        if (!notifies)
            ended = std::move(g_pNotifyThread);
        else if (!g_pNotifyThread)
            g_pNotifyThread = std::make_unique<CallbackThread>();
    }
    if (!ended)
        return;
    // Waits for a call in progress and drops the rest: none follows.
    const bool bFromItsOwnCall = ended->isCurrent();
    ended->stop();
    // Ended from one of its own calls, the thread still runs that call and
    // returns through its object: the object is left to it.
    if (bFromItsOwnCall)
        ended.release();
}

void EngineState::notify(const std::function<void(CDeviceNotifies *)> &call)
{
    std::lock_guard<std::mutex> lock(g_notifyMutex);
    if (!g_pNotifies || !g_pNotifyThread)
        return;
    g_pNotifyThread->post([call] {
        // The interface of the moment: the program may have changed it or
        // ended the engine since the news was posted.
        if (CDeviceNotifies *notifies = currentNotifies())
            call(notifies);
    });
}

} // namespace delmorra
