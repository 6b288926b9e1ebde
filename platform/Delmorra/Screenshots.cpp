// Screenshot tools. The image capture lives in ImageCapture.cpp, the
// magnifier in Magnifier.cpp; the scrolling and menu captures are not
// available yet: their creators fail.

#include "engine/EngineApi.h"

#include "EngineLog.h"
#include "EngineOptions.h"
#include "Magnifier.h"

using namespace delmorra;

EngineObjectPtr<CScrollCapture> scCreateScrollCapture(
    CScreenshotWholeCallback *callback, std::uint64_t value64, std::uint32_t value32, const ScRect *rect)
{
    engineLog("scCreateScrollCapture: not available");
    return {};
}

EngineObjectPtr<CMenuCapture> scCreateMenuCapture(CMenushotCallback *callback)
{
    engineLog("scCreateMenuCapture: not available");
    return {};
}

EngineObjectPtr<CMagnifier> scCreateMagnifier(
    int magnification, int size, int border, ScColor color, int shape, ScWindow host)
{
    return Magnifier::create(magnification, size, border, color, shape, host);
}

void scSetScrollCaptureBackColor(ScColor color)
{
    updateEngineOptions([=](EngineOptions &o) { o.scrollCaptureBack = color; });
}

void scSetScrollCaptureCrossLineColor(ScColor color)
{
    updateEngineOptions([=](EngineOptions &o) { o.scrollCaptureCrossLine = color; });
}

void scSetScrollCaptureBoxLineColor(ScColor color)
{
    updateEngineOptions([=](EngineOptions &o) { o.scrollCaptureBoxLine = color; });
}

void scSetMenuCaptureBackColor(ScColor color)
{
    updateEngineOptions([=](EngineOptions &o) { o.menuCaptureBack = color; });
}

void scSetMenuCaptureBoxLineColor(ScColor color)
{
    updateEngineOptions([=](EngineOptions &o) { o.menuCaptureBoxLine = color; });
}
