#pragma once

// What no recording and no snapshot shows: the windows the user excluded,
// the engine's own overlays (OwnWindows: the drawing shown over a recording)
// and, while the program asks for it, every window of the program except
// those it lets in. Grabs read it afresh for every picture.

#include "engine/EngineTypes.h"

#include "CaptureTypes.h"

#include <QImage>
#include <QRect>

namespace delmorra {

capture::HiddenWindows hiddenWindows();

// The screen's picture of rc (root coordinates) without the windows that no
// picture shows; null when the screen cannot be read this way.
QImage grabWithoutHiddenWindows(const QRect &rc);
// The same with the caller's choice of what to leave out.
QImage grabWithoutWindows(const QRect &rc, const capture::HiddenWindowsFn &fnHidden);
// Lets go of what grabWithoutHiddenWindows keeps for the next picture (its
// X connection and a buffer of the last picture's size).
void releaseKeptGrabber();

// Has the X server keep every top-level window's picture (automatic
// composition) from now until the engine ends, so that what lies under a
// hidden window is at hand as soon as a recording starts.
void keepWindowPictures();

} // namespace delmorra
