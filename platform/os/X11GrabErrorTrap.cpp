/*
 * Records in a process-wide flag whether the X server refused a request while a trap object is
 * alive, and translates hotkey masks.
 */
#include <X11/Xlib.h>

#include "os/X11GrabErrorTrap.h"

namespace {
// Only one trap is set at a time: grabs run on the GUI thread.
bool g_bAccessDenied = false;

int onGrabError(Display *, XErrorEvent *error)
{
    if (error->error_code == BadAccess)
        g_bAccessDenied = true;
    return 0;
}
} // namespace

X11GrabErrorTrap::X11GrabErrorTrap(Display *pDisplay)
    : m_pDisplay(pDisplay)
{
    XSync(m_pDisplay, False);
    g_bAccessDenied = false;
    m_previous = XSetErrorHandler(onGrabError);
}

X11GrabErrorTrap::~X11GrabErrorTrap()
{
    // Errors still on their way must arrive before the previous handler is back in place.
    XSync(m_pDisplay, False);
    XSetErrorHandler(m_previous);
}

bool X11GrabErrorTrap::denied()
{
    XSync(m_pDisplay, False);
    return g_bAccessDenied;
}

unsigned int X11GrabErrorTrap::modifiersOf(int mask)
{
    // Mask 5 gives Mod1Mask | ShiftMask; 0 gives no modifiers.
    unsigned int mods = 0;
    if (mask & 1)
        mods |= Mod1Mask;
    if (mask & 2)
        mods |= ControlMask;
    if (mask & 4)
        mods |= ShiftMask;
    return mods;
}
