/*
 * Maps tools and hotkeys to what the toolbar does with them, by pure functions that hold no state.
 * A shape hotkey takes two lookups: hotkeyEffect gives the kind of action, hotkeyShapeEntry the
 * entry for it.
 */
#include "annotation/core/AnnotationRules.h"

#include "hotkeys/HotkeyType.h"

namespace AnnotationRules {

int boxModeTool(int nCurrentTool, bool bBoxChecked)
{
    if (!bBoxChecked)
        return nCurrentTool;
    if (nCurrentTool == CanvasShape_Blur)
        return CanvasShape_BlurBox;
    if (nCurrentTool == CanvasShape_Eraser)
        return CanvasShape_EraserBox;
    // With the box checked, a tool without a box form gives -1, and so does one already in box
    // form, such as CanvasShape_BlurBox.
    return -1;
}

HotkeyEffect hotkeyEffect(int nAction)
{
    switch (nAction) {
    case HotKeyEditEnter: return HotkeyEffect::QuitEdit;
    case HotKeyPickerSwitch: return HotkeyEffect::PickerSwitch;
    case HotKeyEraser: return HotkeyEffect::Eraser;
    case HotKeyClearScreen: return HotkeyEffect::Clear;
    case HotKeyRectangle: return HotkeyEffect::Rectangle;
    case HotKeyCircle:
    case HotKeyLine:
    case HotKeyArrow:
    case HotKeyPencil: return HotkeyEffect::MoreShape;
    case HotKeyGun: return HotkeyEffect::Airbrush;
    case HotKeyText: return HotkeyEffect::Text;
    case HotKeyMagnifying: return HotkeyEffect::Magnifier;
    case HotKeyFocus: return HotkeyEffect::Spotlight;
    case HotKeyLabeling: return HotkeyEffect::Number;
    case HotKeyPictures: return HotkeyEffect::Picture;
    default: return HotkeyEffect::None;
    }
}

int hotkeyShapeEntry(int nAction)
{
    switch (nAction) {
    case HotKeyCircle: return 0;
    case HotKeyArrow: return 1;
    case HotKeyPencil: return 2;
    case HotKeyLine: return 3;
    case HotKeyGun: return 4;
    // HotKeyRectangle ends here too, as it has an effect of its own.
    default: return -1;
    }
}

bool isMoreShape(int nTool)
{
    // The upper end is excluded: the last match is kFirstMoreShape + kMoreShapeCount - 1.
    return nTool >= kFirstMoreShape && nTool < kFirstMoreShape + kMoreShapeCount;
}

} // namespace AnnotationRules
