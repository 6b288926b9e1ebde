// Choosing an area or a window on screen. The screen selection and the crop
// box are not available yet: a screen selection ends at once without a
// choice, the crop box's creator fails.

#include "engine/EngineApi.h"

#include "EngineLog.h"
#include "EngineOptions.h"
#include "EngineText.h"
#include "WindowCatcher.h"
#include "WindowCrop.h"

using namespace delmorra;

void scStartScreenSelection(CScreenSelectionCallback *callback)
{
    // Ending the selection at once keeps the caller from waiting for a
    // choice that never comes.
    engineLog("scStartScreenSelection: not available");
    if (callback)
        callback->OnSelectionEnd();
}

void scCancelScreenSelection() { }

void scStartWindowSelection(CWindowSelectionCallback *callback)
{
    WindowCatcher::instance().start(callback);
}

EngineObjectPtr<CScreenCropBox> scCreateScreenCropBox(
    CScreenCropCallback *callback, ScRect area, ScWindow activeWindow, ScWindow topMostOwner)
{
    engineLog("scCreateScreenCropBox: not available");
    return {};
}

EngineObjectPtr<CWindowCrop> scCreateWindowCrop(
    ScWindow dialog, const ScRect *viewRect, CWindowCropCallback *callback, ScWindow target, ScRect crop)
{
    return WindowCrop::create(dialog, viewRect, callback, target, crop);
}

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

void scSetSelectionSizeLabelFormat(const char16_t format[kScNameLen])
{
    const std::u16string text = engineText(format, kScNameLen);
    updateEngineOptions([&text](EngineOptions &o) { o.selectionSizeLabelFormat = text; });
}

void scSetWindowCropBackgroundColor(ScColor color)
{
    updateEngineOptions([=](EngineOptions &o) { o.windowCropBackground = color; });
}
