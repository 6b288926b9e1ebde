#pragma once

#include "CaptureTypes.h"

#include <vector>

namespace capture {

// Moves a recorded area of fixed size with the pointer, kept on one monitor:
// FollowPointer moves it only as far as needed to keep the pointer a margin
// inside it, FollowCentred keeps the pointer in its middle, FollowFixed
// leaves it where it is. Plain geometry, no X.
class RegionFollower
{
public:
    // screen: the whole X screen; monitors: its monitors (empty = one).
    RegionFollower(const AreaRect &screen, const std::vector<AreaRect> &vecMonitors);

    void setMode(int nMode) { m_nMode = nMode; }
    int mode() const { return m_nMode; }

    // Where area goes for the pointer at (px, py).
    AreaRect place(const AreaRect &area, int px, int py) const;

    // The rectangle an area of nWidth x nHeight near the pointer is kept in:
    // the monitor under the pointer when the area fits on it, else the whole
    // screen.
    AreaRect bounds(int px, int py, int nWidth, int nHeight) const;

    // rect moved (not resized) to lie inside within as far as it can.
    static AreaRect clampInto(const AreaRect &rect, const AreaRect &within);

private:
    AreaRect followEdges(const AreaRect &area, int px, int py) const;

    AreaRect m_rcScreen;
    std::vector<AreaRect> m_vecMonitors;
    int m_nMode = FollowFixed;
};

} // namespace capture
