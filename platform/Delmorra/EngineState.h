#pragma once

// Process-wide state of the engine between scInit and scUninit: the device
// notification interface and whether the engine runs.

#include "engine/EngineCallbacks.h"

#include <functional>

namespace delmorra {

class EngineState
{
public:
    static bool isRunning();
    static void setRunning(bool running);

    // The interface that hears of devices; null ends the notifications (a
    // call in progress is waited for, unless it is the caller).
    static void setNotifies(CDeviceNotifies *notifies);

    // Queues call with the notification interface, when there is one, for
    // the engine's notification thread: the watchers that have the news never
    // run program code themselves, and no lock is held while it runs, so a
    // receiver may call back into the engine. Calls run in the order posted;
    // none follows setNotifies(nullptr).
    static void notify(const std::function<void(CDeviceNotifies *)> &call);
};

} // namespace delmorra
