#pragma once

#include "engine/EngineTypes.h"

// Decisions of the drawing toolbar that need no widget: which tool a box
// selection starts, what each hotkey does and what sets the toolbar
// variants apart.
namespace AnnotationRules {

// The tool the blur or eraser draws with once box selection is switched
// (checked or not); -1 when the current tool has no box form.
int boxModeTool(int nCurrentTool, bool bBoxChecked);

// What a hotkey action does in the toolbar.
enum class HotkeyEffect {
    None,
    QuitEdit,
    PickerSwitch,
    Eraser,
    Clear,
    Rectangle,
    MoreShape, // with the more-shapes entry of hotkeyShapeEntry
    Airbrush, // entry 4, refused in compatibility mode
    Text,
    Magnifier,
    Spotlight,
    Number,
    Picture
};
HotkeyEffect hotkeyEffect(int nAction);
// The more-shapes entry a shape hotkey picks (0 ellipse .. 4 airbrush), -1
// for other actions.
int hotkeyShapeEntry(int nAction);

// More-shapes entries are tool ids 3 (ellipse) to 7 (airbrush).
constexpr int kFirstMoreShape = CanvasShape_Ellipse;
constexpr int kMoreShapeCount = 5;
bool isMoreShape(int nTool);

// The toolbar arrangements: the wide one under a recording or screenshot,
// and the tall one beside the webcam picture.
struct Variant
{
    bool bVertical = false;
    bool bWhiteboard = true;
    int nNumberMax = 9999999;
    int nBlurMax = 16;
    // How many preset colours get a button (negative: all of them).
    int nPresetButtons = 6;

    static Variant horizontal() { return {}; }
    static Variant vertical() { return {true, false, 999999999, 10, -1}; }
};

} // namespace AnnotationRules
