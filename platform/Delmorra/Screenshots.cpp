// Screenshot tools. The image capture lives in ImageCapture.cpp, the
// scrolling shot in ScrollCapture.cpp, the magnifier in Magnifier.cpp, the
// pop-up menu shot in MenuCapture.cpp. The screen's picture for the
// program's own screenshot tool leaves out what recordings leave out.

#include "engine/EngineApi.h"

#include "EngineLog.h"
#include "EngineOptions.h"
#include "HiddenWindows.h"
#include "Magnifier.h"
#include "MenuCapture.h"

#include <QApplication>
#include <QThread>

#include <cstring>

using namespace delmorra;

EngineObjectPtr<CMenuCapture> scCreateMenuCapture(CMenushotCallback *callback)
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    // The cast also gives null for an application without widgets.
    if (!app || QThread::currentThread() != app->thread()) {
        engineLog("scCreateMenuCapture: no widget application on this thread");
        return {};
    }
    return EngineObjectPtr<CMenuCapture>(MenuCapture::create(callback));
}

int scGrabScreen(const ScRect *rect, std::uint8_t *bits, int bytesPerLine)
{
    // The row size is worked out in 64 bits: a width of 600000000 needs 2400000000 bytes, more
    // than an int holds. The caller's buffer must hold bytesPerLine times the height.
    if (!rect || !bits || rect->width() <= 0 || rect->height() <= 0 || bytesPerLine < std::int64_t(rect->width()) * 4) {
        engineLog("scGrabScreen: refused");
        return -1;
    }
    const QImage picture = grabWithoutHiddenWindows(QRect(rect->left, rect->top, rect->width(), rect->height()));
    if (picture.isNull())
        return -1;
    // Row by row, as the two row lengths may differ: at 100 pixels and 512 bytes a line, 400 bytes
    // are written and the other 112 stay as they were.
    for (int y = 0; y < picture.height(); ++y)
        memcpy(bits + size_t(y) * size_t(bytesPerLine), picture.constScanLine(y), size_t(picture.width()) * 4);
    return 0;
}

EngineObjectPtr<CMagnifier> scCreateMagnifier(
    int magnification, int size, int border, ScColor color, int shape, ScWindow host)
{
    return Magnifier::create(magnification, size, border, color, shape, host);
}

void scSetScrollCaptureBackColor(ScColor color)
{
    // The update changes this one field and leaves the other options alone. A scrolling shot reads
    // its colours when it is created, so a running one keeps those it started with.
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
    // The colour is captured by value, so the update does not depend on this call's parameter.
    updateEngineOptions([=](EngineOptions &o) { o.menuCaptureBack = color; });
}

void scSetMenuCaptureBoxLineColor(ScColor color)
{
    updateEngineOptions([=](EngineOptions &o) { o.menuCaptureBoxLine = color; });
}
