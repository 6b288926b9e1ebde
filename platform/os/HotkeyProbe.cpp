#include "os/HotkeyProbe.h"

#include "Utility/Log.h"
#include "os/VirtualKeyMap.h"

#include <QGuiApplication>

#include <X11/Xlib.h>

namespace {
HotkeyProbe *g_pInstalled = nullptr;
bool g_bAccessDenied = false;

int onGrabError(Display *, XErrorEvent *error)
{
    if (error->error_code == BadAccess)
        g_bAccessDenied = true;
    return 0;
}

unsigned int xModifiers(int mask)
{
    unsigned int mods = 0;
    if (mask & 1)
        mods |= Mod1Mask;
    if (mask & 2)
        mods |= ControlMask;
    if (mask & 4)
        mods |= ShiftMask;
    return mods;
}
} // namespace

HotkeyProbe *HotkeyProbe::instance()
{
    static HotkeyProbe real;
    return g_pInstalled ? g_pInstalled : &real;
}

void HotkeyProbe::setInstance(HotkeyProbe *pProbe)
{
    g_pInstalled = pProbe;
}

bool HotkeyProbe::isTaken(int mask, int vk) const
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const KeyCode keycode = XKeysymToKeycode(display, VirtualKeyMap::keysymFromVk(vk));
    bool taken = false;
    if (keycode != 0) {
        const unsigned int mods = xModifiers(mask);
        const Window root = DefaultRootWindow(display);
        XSync(display, False);
        g_bAccessDenied = false;
        XErrorHandler previous = XSetErrorHandler(onGrabError);
        XGrabKey(display, keycode, mods, root, False, GrabModeAsync, GrabModeAsync);
        XSync(display, False);
        taken = g_bAccessDenied;
        if (!taken)
            XUngrabKey(display, keycode, mods, root);
        XSync(display, False);
        XSetErrorHandler(previous);
    }
    XCloseDisplay(display);
    Log("XHotkeyProbe", 1, "key %d mask %d taken:%d", vk, mask, int(taken));
    return taken;
}
