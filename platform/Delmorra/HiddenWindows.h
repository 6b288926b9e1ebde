#pragma once

// The one list of windows that no recording and no snapshot shows: the
// windows the user excluded, the engine's own windows that must never be
// pictured (a drawing canvas, say) and, while the program asks for it, every
// window of the program except those it lets in. Grabs read it afresh for
// every picture.

#include "engine/EngineTypes.h"

#include "CaptureTypes.h"

namespace delmorra {

capture::HiddenWindows hiddenWindows();

// Keeps one of the engine's own windows out of every picture (or lets it in
// again); independent of the program's exclusions and of scClearExcludedWindows.
void hideFromCapture(ScWindow window, bool hide);

// Has the X server keep every top-level window's picture (automatic
// composition) from now until the engine ends, so that what lies under a
// hidden window is at hand as soon as a recording starts.
void keepWindowPictures();

} // namespace delmorra
