/*
 * Passes full-screen changes seen by a window watcher to the current listener. The constructor
 * sets the shared s_pCurrent, which is looked up again at each change, so the newest listener gets
 * the call.
 */
#include "app/ListenAppFull.h"

#include "Utility/Log.h"
#include "os/FullScreenWatcher.h"
#include "os/WindowSystem.h"

namespace {
CallBackFullChange *s_pCurrent = nullptr;
}

ListenAppFull::ListenAppFull()
{
    WindowSystem *windows = WindowSystem::instance();
    if (windows && windows->isAvailable())
        m_pWatcher = windows->createFullScreenWatcher(this);
    if (m_pWatcher) {
        connect(m_pWatcher, &FullScreenWatcher::sgFullScreenChanged, this, [](bool bFullScreen) {
            if (s_pCurrent)
                s_pCurrent->appfullChange(bFullScreen);
        });
    } else {
        Log("ListenAppFull", 1, "no window manager to watch");
    }
    s_pCurrent = this;
}

ListenAppFull::~ListenAppFull()
{
    // An older listener must not clear a newer one's pointer.
    if (s_pCurrent == this)
        s_pCurrent = nullptr;
}

CallBackFullChange *ListenAppFull::current()
{
    return s_pCurrent;
}
