#pragma once

#include <QRect>
#include <QSize>

// Where the recording control panel goes: the geometry rules, free of
// widgets. Rectangles are Qt rectangles in desktop coordinates; "free"
// always means strictly inside, never touching an edge.
namespace PanelPlacement {

enum Side { Below, Right, Above, Left, Corner };

// The place of a panel of the given size beside the recorded rectangle,
// inside the work area: below (right-aligned), right (bottom-aligned),
// above (left-aligned), left (top-aligned), the first side with room,
// slid along that side into the work area. With no room on any side
// (Corner): of the bottom-right corner of the captured display's work area
// and each side pushed back into the work area, the place covering the
// least of the recorded rectangle, the corner when none covers less.
QRect besideRecordRect(const QRect &rcWork, const QRect &rcRecord, const QSize &size,
    const QRect &rcCaptureWork, Side *pSide = nullptr);

// The geometry moved back inside the work area (bottom, right, top, left in
// this order); unchanged when it is inside already.
QRect keptInWorkArea(const QRect &rcWork, const QRect &rcGeometry);

// The geometry held inside the display, as a window that is dragged must
// be.
QRect clampedToDisplay(const QRect &rcDisplay, const QRect &rcGeometry);

// The zoom slider's upper end: how far, in percent, the recorded content
// can be zoomed out within the display (never above 300). Zero-sized
// content gives 0.
int zoomMaximum(const QSize &display, const QSize &content);

} // namespace PanelPlacement
