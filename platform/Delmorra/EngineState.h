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

    static void setNotifies(CDeviceNotifies *notifies);

    // Calls call with the notification interface, when there is one. scUninit
    // waits for a call in progress, so no notification follows it.
    static void notify(const std::function<void(CDeviceNotifies *)> &call);
};

} // namespace delmorra
