#pragma once

// The window catcher: while the user holds the mouse button (pressed on the
// program's catcher button, or pressed anew), the engine grabs the pointer,
// shows a cross and reports the other program's top-level window under it
// each time it changes; the release ends the catch. Runs on a thread of its
// own; reports leave through a callback thread.

#include "engine/EngineCallbacks.h"

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace delmorra {

class CallbackThread;

class WindowCatcher
{
public:
    static WindowCatcher &instance();

    // Ends a catch in progress (without its completion report), then starts.
    void start(CWindowSelectionCallback *callback);
    // Ends a catch in progress; no report follows.
    void stop();

private:
    WindowCatcher() = default;
    ~WindowCatcher();
    void run(CWindowSelectionCallback *callback, std::vector<ScWindow> vecOffered);

    std::thread m_thread;
    std::atomic<bool> m_bStop{false};
    std::unique_ptr<CallbackThread> m_pCallbacks;
};

} // namespace delmorra
