#pragma once

// Asks the desktop whether a key combination is free for a global grab. On
// X11 it grabs the key on the root window on a connection of its own and lets
// go at once; a grab that another client holds fails with BadAccess. Without
// an X server nothing is taken.
//
// Virtual so that a test can install a stand-in with setInstance().
class HotkeyProbe
{
public:
    virtual ~HotkeyProbe() = default;

    static HotkeyProbe *instance();
    static void setInstance(HotkeyProbe *pProbe);

    // mask: Windows hotkey bits (Alt 1, Ctrl 2, Shift 4); vk: virtual-key code.
    // True when another client holds the combination.
    virtual bool isTaken(int mask, int vk) const;
};
