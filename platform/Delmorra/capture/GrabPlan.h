#pragma once

#include "CaptureTypes.h"

#include <cstdint>
#include <vector>

namespace capture {

// What of a picture to grab again, from the rectangles of the screen that
// changed since the last grab (picture coordinates): those rectangles, made
// even on every side for 4:2:0 pictures, clipped and few; or the whole
// picture where that costs no more (most of it changed, or the changes came
// in so many pieces that one grab of them all is cheaper).
struct GrabPlan
{
    // More rectangles than this are taken together as their bounding box.
    static const int kMostRects = 32;

    bool bWhole = true;
    std::vector<AreaRect> vecRects;
    int64_t nPixels = 0; // what the grab covers

    static GrabPlan make(const std::vector<AreaRect> &vecChanged, int nWidth, int nHeight);
    static GrabPlan whole(int nWidth, int nHeight);
};

} // namespace capture
