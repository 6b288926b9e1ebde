// Choosing an area or a window on screen: the screen selection
// (ScreenSelection), the recording area's box (ScreenCropBox), the window
// catcher and the window crop view.

#include "engine/EngineApi.h"

#include "EngineLog.h"
#include "EngineOptions.h"
#include "EngineText.h"
#include "ScreenCropBox.h"
#include "ScreenSelection.h"
#include "WindowCatcher.h"
#include "WindowCrop.h"

using namespace delmorra;

// No handle is returned and cancelling takes no argument: which selection ends is up to
// ScreenSelection's own state.
void scStartScreenSelection(CScreenSelectionCallback *callback)
{
    ScreenSelection::start(callback);
}

void scCancelScreenSelection()
{
    ScreenSelection::cancel();
}

// Start and cancel must reach the same WindowCatcher, hence the shared instance.
void scStartWindowSelection(CWindowSelectionCallback *callback)
{
    WindowCatcher::instance().start(callback);
}

void scCancelWindowSelection()
{
    WindowCatcher::instance().stop();
}

EngineObjectPtr<CScreenCropBox> scCreateScreenCropBox(
    CScreenCropCallback *callback, ScRect area, ScWindow activeWindow, ScWindow topMostOwner)
{
    return ScreenCropBox::create(callback, area, activeWindow, topMostOwner);
}

EngineObjectPtr<CWindowCrop> scCreateWindowCrop(
    ScWindow dialog, const ScRect *viewRect, CWindowCropCallback *callback, ScWindow target, ScRect crop)
{
    return WindowCrop::create(dialog, viewRect, callback, target, crop);
}

// Both colours go in with one update. SelectionWindow reads the options at each paint and takes 0
// as unset: the line then falls back to its blue and the fill to black with alpha 110.
void scSetSelectionBoxColors(ScColor line, ScColor fill)
{
    updateEngineOptions([=](EngineOptions &o) {
        o.selectionBoxLine = line;
        o.selectionBoxFill = fill;
    });
}

void scSetSelectionAnchorColors(ScColor anchor1, ScColor anchor2)
{
    updateEngineOptions([=](EngineOptions &o) {
        o.selectionAnchor1 = anchor1;
        o.selectionAnchor2 = anchor2;
    });
}

void scSetSelectionCornerColor(ScColor color)
{
    updateEngineOptions([=](EngineOptions &o) { o.selectionCorner = color; });
}

// The array parameter is really a pointer, so the length is passed along as the bound for reading
// it. The lambda holds the local text by reference and must therefore have run before this
// function returns; the colour setters capture by value.
void scSetSelectionSizeLabelFormat(const char16_t format[kScNameLen])
{
    const std::u16string text = engineText(format, kScNameLen);
    updateEngineOptions([&text](EngineOptions &o) { o.selectionSizeLabelFormat = text; });
}

void scSetWindowCropBackgroundColor(ScColor color)
{
    updateEngineOptions([=](EngineOptions &o) { o.windowCropBackground = color; });
}
