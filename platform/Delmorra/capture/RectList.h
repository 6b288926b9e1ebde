#pragma once

#include "CaptureTypes.h"

#include <algorithm>
#include <vector>

namespace capture {

// A region as a list of rectangles, for the few windows a picture deals with.

inline AreaRect intersected(const AreaRect &a, const AreaRect &b)
{
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.nWidth, b.x + b.nWidth), y1 = std::min(a.y + a.nHeight, b.y + b.nHeight);
    if (x1 <= x0 || y1 <= y0)
        return AreaRect{};
    return AreaRect{x0, y0, x1 - x0, y1 - y0};
}

inline bool isEmpty(const AreaRect &r)
{
    return r.nWidth <= 0 || r.nHeight <= 0;
}

// The parts of a outside cut (at most four rectangles), appended to out.
inline void subtractInto(const AreaRect &a, const AreaRect &cut, std::vector<AreaRect> &out)
{
    const AreaRect c = intersected(a, cut);
    if (isEmpty(c)) {
        if (!isEmpty(a))
            out.push_back(a);
        return;
    }
    if (c.y > a.y)
        out.push_back({a.x, a.y, a.nWidth, c.y - a.y});
    if (c.y + c.nHeight < a.y + a.nHeight)
        out.push_back({a.x, c.y + c.nHeight, a.nWidth, a.y + a.nHeight - c.y - c.nHeight});
    if (c.x > a.x)
        out.push_back({a.x, c.y, c.x - a.x, c.nHeight});
    if (c.x + c.nWidth < a.x + a.nWidth)
        out.push_back({c.x + c.nWidth, c.y, a.x + a.nWidth - c.x - c.nWidth, c.nHeight});
}

inline std::vector<AreaRect> subtracted(const std::vector<AreaRect> &region, const AreaRect &cut)
{
    std::vector<AreaRect> out;
    out.reserve(region.size() + 4);
    for (const AreaRect &r : region)
        subtractInto(r, cut, out);
    return out;
}

// Adds r to a region of rectangles that do not overlap.
inline void addTo(std::vector<AreaRect> &vecRegion, const AreaRect &r)
{
    if (isEmpty(r))
        return;
    std::vector<AreaRect> vecNew{r};
    for (const AreaRect &have : vecRegion) {
        vecNew = subtracted(vecNew, have);
        if (vecNew.empty())
            return;
    }
    vecRegion.insert(vecRegion.end(), vecNew.begin(), vecNew.end());
}

// A region grown past nMax rectangles becomes their bounding box: it covers
// more, never less, and what is done per rectangle stays bounded however
// often other programs move their windows or draw.
inline void keepFew(std::vector<AreaRect> &vecRegion, size_t nMax)
{
    if (vecRegion.size() <= nMax)
        return;
    int x0 = vecRegion.front().x, y0 = vecRegion.front().y;
    int x1 = x0 + vecRegion.front().nWidth, y1 = y0 + vecRegion.front().nHeight;
    for (const AreaRect &r : vecRegion) {
        x0 = std::min(x0, r.x);
        y0 = std::min(y0, r.y);
        x1 = std::max(x1, r.x + r.nWidth);
        y1 = std::max(y1, r.y + r.nHeight);
    }
    vecRegion.assign(1, AreaRect{x0, y0, x1 - x0, y1 - y0});
}

inline AreaRect shifted(const AreaRect &r, int dx, int dy)
{
    return AreaRect{r.x + dx, r.y + dy, r.nWidth, r.nHeight};
}

} // namespace capture
