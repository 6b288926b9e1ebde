/*
 * Finds out whether a key combination is free by grabbing it for a moment on a separate X
 * connection, and keeps the probe in use replaceable.
 */
#include "os/HotkeyProbe.h"

#include "Utility/Log.h"
#include "os/VirtualKeyMap.h"

#include <QGuiApplication>

#include <X11/Xlib.h>

// After Qt: Xlib defines names Qt uses.
#include "os/X11GrabErrorTrap.h"

namespace {
HotkeyProbe *g_pInstalled = nullptr;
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
    // Keycode 0 means the keyboard lacks the key; XGrabKey would read it as AnyKey and ask for
    // every key.
    if (keycode != 0) {
        const unsigned int mods = X11GrabErrorTrap::modifiersOf(mask);
        const Window root = DefaultRootWindow(display);
        // Set up before the grab, because Xlib reports a refusal through its error handler, whose
        // default ends the program. The block ends the trap while the display is still open.
        X11GrabErrorTrap trap(display);
        XGrabKey(display, keycode, mods, root, False, GrabModeAsync, GrabModeAsync);
        taken = trap.denied();
        if (!taken)
            XUngrabKey(display, keycode, mods, root);
    }
    XCloseDisplay(display);
    Log("XHotkeyProbe", 1, "key %d mask %d taken:%d", vk, mask, int(taken));
    return taken;
}
