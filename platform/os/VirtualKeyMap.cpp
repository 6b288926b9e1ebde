/*
 * Translates key codes in both directions without keeping any state. Letters, digits, function
 * keys and keypad digits are computed as offsets within a range; what remains is searched in
 * kPairs, and a key found in neither gives 0. Several keysyms can share one code, so going there
 * and back may end at a different keysym.
 */
#include "os/VirtualKeyMap.h"

#include <X11/keysym.h>

namespace {
struct KeyPair
{
    unsigned long keysym;
    int vk;
};

// Keys whose codes are not a plain range. The first entry for a code is the
// one used when going from code to keysym.
const KeyPair kPairs[] = {
    {XK_BackSpace, 8},
    {XK_Tab, 9},
    {XK_Return, 13},
    {XK_KP_Enter, 13},
    {XK_Pause, 19},
    {XK_Caps_Lock, 20},
    {XK_Escape, 27},
    {XK_space, 32},
    {XK_Prior, 33},
    {XK_Next, 34},
    {XK_End, 35},
    {XK_Home, 36},
    {XK_Left, 37},
    {XK_Up, 38},
    {XK_Right, 39},
    {XK_Down, 40},
    {XK_Print, 44},
    {XK_Insert, 45},
    {XK_Delete, 46},
    {XK_Super_L, 91},
    {XK_Super_R, 92},
    {XK_Menu, 93},
    {XK_KP_Multiply, 106},
    {XK_KP_Add, 107},
    {XK_KP_Subtract, 109},
    {XK_KP_Decimal, 110},
    {XK_KP_Divide, 111},
    {XK_Num_Lock, 144},
    {XK_Scroll_Lock, 145},
    {XK_Shift_L, 160},
    {XK_Shift_R, 161},
    {XK_Control_L, 162},
    {XK_Control_R, 163},
    {XK_Alt_L, 164},
    {XK_Alt_R, 165},
    {XK_Meta_L, 164},
    {XK_Meta_R, 165},
    {XK_semicolon, 186},
    {XK_equal, 187},
    {XK_comma, 188},
    {XK_minus, 189},
    {XK_period, 190},
    {XK_slash, 191},
    {XK_grave, 192},
    {XK_bracketleft, 219},
    {XK_backslash, 220},
    {XK_bracketright, 221},
    {XK_apostrophe, 222},
};
} // namespace

int VirtualKeyMap::vkFromKeysym(unsigned long keysym)
{
    // Both letter cases give the upper-case code: XK_c and XK_C are each 2 past their start, so
    // both become 67.
    if (keysym >= XK_a && keysym <= XK_z)
        return 'A' + int(keysym - XK_a);
    if (keysym >= XK_A && keysym <= XK_Z)
        return 'A' + int(keysym - XK_A);
    if (keysym >= XK_0 && keysym <= XK_9)
        return '0' + int(keysym - XK_0);
    if (keysym >= XK_F1 && keysym <= XK_F24)
        return 112 + int(keysym - XK_F1);
    // Keypad digits keep codes apart from the top row: XK_KP_5 gives 101, while XK_5 gives 53.
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9)
        return 96 + int(keysym - XK_KP_0);
    for (const KeyPair &pair : kPairs) {
        if (pair.keysym == keysym)
            return pair.vk;
    }
    return 0;
}

unsigned long VirtualKeyMap::keysymFromVk(int vk)
{
    // The lower-case keysym is returned, so XK_A turned into 65 and back becomes XK_a.
    if (vk >= 'A' && vk <= 'Z')
        return XK_a + (vk - 'A');
    if (vk >= '0' && vk <= '9')
        return XK_0 + (vk - '0');
    // The range spans 24 codes, the same as XK_F1 to XK_F24: 116 gives XK_F5 and 135 gives XK_F24.
    if (vk >= 112 && vk <= 135)
        return XK_F1 + (vk - 112);
    if (vk >= 96 && vk <= 105)
        return XK_KP_0 + (vk - 96);
    // Table order decides shared codes: 13 gives XK_Return, not XK_KP_Enter, and 164 gives
    // XK_Alt_L, not XK_Meta_L. Moving an entry changes the result.
    for (const KeyPair &pair : kPairs) {
        if (pair.vk == vk)
            return pair.keysym;
    }
    return 0;
}

// Meta counts as Alt, in line with kPairs, where both share 164 and 165. Left and right keys are
// not told apart here.
VirtualKeyMap::Modifier VirtualKeyMap::modifierOfKeysym(unsigned long keysym)
{
    switch (keysym) {
    case XK_Control_L:
    case XK_Control_R:
        return Ctrl;
    case XK_Alt_L:
    case XK_Alt_R:
    case XK_Meta_L:
    case XK_Meta_R:
        return Alt;
    case XK_Shift_L:
    case XK_Shift_R:
        return Shift;
    case XK_Super_L:
    case XK_Super_R:
        return Win;
    default:
        return NoModifier;
    }
}
