/*
 * Turns changed rectangles into a grab plan: each is clipped to the picture and widened to even
 * edges, too many are merged into one box, and a total area past half the picture becomes a whole
 * grab. Without a change inside the picture the plan is empty, with bWhole false.
 */
#include "GrabPlan.h"

#include "RectList.h"

#include <algorithm>

namespace capture {

namespace {
// Out to even edges (a 2x2 block of the picture shares its colour samples),
// within the picture.
AreaRect evenOut(const AreaRect &r, int nWidth, int nHeight)
{
    const int x0 = r.x & ~1, y0 = r.y & ~1;
    // For example x 3, width 4 ends at 7 and becomes x 2, width 6; the min keeps an odd picture
    // width from being exceeded.
    const int x1 = std::min(nWidth, (r.x + r.nWidth + 1) & ~1);
    const int y1 = std::min(nHeight, (r.y + r.nHeight + 1) & ~1);
    return AreaRect{x0, y0, x1 - x0, y1 - y0};
}

AreaRect boundingBox(const std::vector<AreaRect> &vecRects)
{
    // Needs at least one rectangle.
    AreaRect box = vecRects.front();
    for (const AreaRect &r : vecRects) {
        // The far edges are worked out before box.x and box.y move, as they depend on the old
        // values.
        const int x1 = std::max(box.x + box.nWidth, r.x + r.nWidth);
        const int y1 = std::max(box.y + box.nHeight, r.y + r.nHeight);
        box.x = std::min(box.x, r.x);
        box.y = std::min(box.y, r.y);
        box.nWidth = x1 - box.x;
        box.nHeight = y1 - box.y;
    }
    return box;
}
} // namespace

GrabPlan GrabPlan::whole(int nWidth, int nHeight)
{
    GrabPlan plan;
    plan.vecRects.push_back(AreaRect{0, 0, nWidth, nHeight});
    plan.nPixels = int64_t(nWidth) * nHeight;
    return plan;
}

GrabPlan GrabPlan::make(const std::vector<AreaRect> &vecChanged, int nWidth, int nHeight)
{
    const AreaRect rcPicture{0, 0, nWidth, nHeight};
    GrabPlan plan;
    plan.bWhole = false;
    for (const AreaRect &r : vecChanged) {
        const AreaRect part = intersected(r, rcPicture);
        if (!isEmpty(part))
            plan.vecRects.push_back(evenOut(part, nWidth, nHeight));
    }
    if (int(plan.vecRects.size()) > kMostRects)
        plan.vecRects.assign(1, boundingBox(plan.vecRects));
    // Overlapping rectangles count twice, as they are grabbed twice.
    for (const AreaRect &r : plan.vecRects)
        plan.nPixels += int64_t(r.nWidth) * r.nHeight;
    // Past half the picture one grab of it all is cheaper than the pieces.
    if (plan.nPixels * 2 > int64_t(nWidth) * nHeight)
        return whole(nWidth, nHeight);
    return plan;
}

} // namespace capture
