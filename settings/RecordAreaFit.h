#pragma once

#include "engine/EngineTypes.h"

#include <QRect>
#include <QSize>

// The rules that keep a recording area usable on its display: at least
// kMinSide pixels on each side, never larger than the display, inside it.
// Areas in the stored form (right and bottom exclusive) unless a QRect.
namespace RecordAreaFit {

constexpr int kMinSide = 64;

// Each axis on its own: wider than the display gives the whole width;
// narrower than kMinSide is widened to the right; then the area is moved
// back inside the display of width x height.
ScRect fitToDisplay(const ScRect &area, int width, int height);

// A width x height rectangle centred on the display's size rectangle
// (inclusive form, as QRect).
QRect centredOn(int width, int height, const QRect &display);

// The other side of a typed size with the aspect ratio (width / height)
// locked: the width leads when bWidthTyped, else the height; truncated.
QSize lockedSize(int width, int height, double ratio, bool bWidthTyped);

// An area dragged smaller than kMinSide is widened (inclusive form): right
// = left + kMinSide - 1, bottom likewise. Unchanged when large enough.
QRect widenedToMinimum(const QRect &rc);

} // namespace RecordAreaFit
