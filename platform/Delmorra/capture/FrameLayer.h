#pragma once

// Something drawn into every picture of a screen recording on top of what
// was grabbed (the drawing canvas, for one). The frame clock's thread calls
// it; an implementation hands it a finished picture of its own and never
// makes it wait for a lock held while drawing is edited.

#include "CaptureTypes.h"

#include <cstdint>

namespace capture {

class FrameLayer
{
public:
    virtual ~FrameLayer() = default;

    // Nothing to draw now: the picture may be taken as grabbed.
    virtual bool isEmpty() const = 0;
    // Just before the screen is read for a picture: a layer that stands in
    // for something the screen may not show yet takes its state for that
    // picture now, as the grab, slow on a busy machine, may outlast it.
    virtual void beforeGrab() {}
    // Draws onto the BGRX picture (map.nWidth x map.nHeight, nStride bytes a
    // line) that shows the screen's map.source.
    virtual void draw(uint8_t *pFrame, int nStride, const FrameMapping &map) = 0;
};

} // namespace capture
