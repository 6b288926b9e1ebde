#pragma once

// What no recording and no snapshot shows: the windows the user excluded,
// the engine's own overlays (OwnWindows: the drawing shown over a recording)
// and, while the program asks for it, every window of the program except
// those it lets in. Grabs read it afresh for every picture.

#include "engine/EngineTypes.h"

#include "CaptureTypes.h"

#include <QImage>
#include <QRect>

#include <functional>

namespace delmorra {

capture::HiddenWindows hiddenWindows();

// The screen's picture of rc (root coordinates) without the windows that no
// picture shows; null when the screen cannot be read this way.
QImage grabWithoutHiddenWindows(const QRect &rc);
// The same with the caller's choice of what to leave out.
QImage grabWithoutWindows(const QRect &rc, const capture::HiddenWindowsFn &fnHidden);
// The first of them into image, whose memory is used again when it has rc's
// size and is not shared (a new picture of the whole desktop costs more in
// the first use of its memory than the grab itself); false when the screen
// cannot be read this way.
bool grabWithoutHiddenWindowsInto(const QRect &rc, QImage &image);
// Makes a grab of rc ready on a thread of its own (the grabber's connection
// and buffer, used once) and hands ready, on that thread, a picture of rc's
// size whose memory has been used. releaseKeptGrabber waits for it.
void prepareGrab(const QRect &rc, std::function<void(QImage)> ready);
// Lets go of what grabWithoutHiddenWindows keeps for the next picture (its
// X connection and a buffer of the last picture's size), once a grab made
// ready by prepareGrab has ended.
void releaseKeptGrabber();

// Has the X server keep every top-level window's picture (automatic
// composition) from now until the engine ends, so that what lies under a
// hidden window is at hand as soon as a recording starts.
void keepWindowPictures();

} // namespace delmorra
