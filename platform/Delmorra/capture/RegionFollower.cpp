#include "RegionFollower.h"

#include <algorithm>

namespace capture {

namespace {
// The pointer stays this share of the area's side away from its edges.
constexpr int kMarginPercent = 10;

int clampStart(int nStart, int nLength, int nMin, int nMaxLength)
{
    // Too long to fit: start at the beginning.
    if (nLength >= nMaxLength)
        return nMin;
    return std::max(nMin, std::min(nStart, nMin + nMaxLength - nLength));
}

// Moves start so that p lies in [start + margin, start + length - margin).
int pushStart(int nStart, int nLength, int p)
{
    const int nMargin = std::min(nLength * kMarginPercent / 100, nLength / 2);
    if (p < nStart + nMargin)
        return p - nMargin;
    if (p >= nStart + nLength - nMargin)
        return p - nLength + nMargin + 1;
    return nStart;
}
} // namespace

RegionFollower::RegionFollower(const AreaRect &screen, const std::vector<AreaRect> &vecMonitors)
    : m_rcScreen(screen)
    , m_vecMonitors(vecMonitors)
{
}

AreaRect RegionFollower::clampInto(const AreaRect &rect, const AreaRect &within)
{
    AreaRect r = rect;
    r.x = clampStart(rect.x, rect.nWidth, within.x, within.nWidth);
    r.y = clampStart(rect.y, rect.nHeight, within.y, within.nHeight);
    return r;
}

AreaRect RegionFollower::bounds(int px, int py, int nWidth, int nHeight) const
{
    for (const AreaRect &monitor : m_vecMonitors) {
        if (monitor.contains(px, py))
            return nWidth <= monitor.nWidth && nHeight <= monitor.nHeight ? monitor : m_rcScreen;
    }
    return m_rcScreen;
}

AreaRect RegionFollower::followEdges(const AreaRect &area, int px, int py) const
{
    AreaRect r = area;
    r.x = pushStart(area.x, area.nWidth, px);
    r.y = pushStart(area.y, area.nHeight, py);
    return r;
}

AreaRect RegionFollower::place(const AreaRect &area, int px, int py) const
{
    AreaRect r = area;
    if (m_nMode == FollowPointer) {
        r = followEdges(area, px, py);
    } else if (m_nMode == FollowCentred) {
        r.x = px - area.nWidth / 2;
        r.y = py - area.nHeight / 2;
    }
    // Even a fixed area stays on the screen.
    const AreaRect within = m_nMode == FollowFixed ? m_rcScreen : bounds(px, py, area.nWidth, area.nHeight);
    return clampInto(r, within);
}

} // namespace capture
