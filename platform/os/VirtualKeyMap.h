#pragma once

// Conversions between X keysyms and Windows virtual-key codes, the key codes
// that hotkey reports and the key-name map speak. 0 means "no such key".
class VirtualKeyMap
{
public:
    static int vkFromKeysym(unsigned long keysym);
    static unsigned long keysymFromVk(int vk);

    // Modifier keys, as the X keyboard reader classifies them.
    enum Modifier { NoModifier = 0, Ctrl = 1, Alt = 2, Shift = 4, Win = 8 };
    static Modifier modifierOfKeysym(unsigned long keysym);
};
