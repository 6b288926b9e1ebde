#pragma once

// Asks the X server whether a key combination is free for a global grab: it
// grabs the key on the root window on a connection of its own and lets go at
// once. A grab that another client holds fails with BadAccess.
class XHotkeyProbe
{
public:
    // mask: Windows hotkey bits (Alt 1, Ctrl 2, Shift 4); vk: virtual-key code.
    // True when another client holds the combination.
    static bool isTaken(int mask, int vk);
};
