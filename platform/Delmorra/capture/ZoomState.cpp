/*
 * Works out, picture by picture, which rectangle of the screen to show for a zoom value. setZoom()
 * only stores the clamped target; step() moves the scale and then the centre a share of the way
 * towards it. Both persist between calls, so the result depends on how often step() runs.
 */
#include "ZoomState.h"

#include "RegionFollower.h"

#include <algorithm>
#include <cmath>

namespace capture {

namespace {
// Close enough to the wanted scale to stop gliding.
constexpr double kScaleSnap = 0.002;
constexpr int kMinSide = 2;
} // namespace

ZoomState::ZoomState(double fStepShare)
    : m_fStepShare(std::max(0.01, std::min(1.0, fStepShare)))
{
}

void ZoomState::setZoom(int nZoom)
{
    m_nZoom = std::max(kMinZoom, std::min(kMaxZoom, nZoom));
}

double ZoomState::scaleFor(int nZoom)
{
    nZoom = std::max(kMinZoom, std::min(kMaxZoom, nZoom));
    // Gives 0.25 at -300, 1.0 at 0 and 4.0 at 300.
    return nZoom >= 0 ? 1.0 + nZoom / 100.0 : 100.0 / (100.0 - nZoom);
}

AreaRect ZoomState::step(const AreaRect &area, int px, int py, const AreaRect &bounds)
{
    const double fTarget = scaleFor(m_nZoom);
    m_fScale += (fTarget - m_fScale) * m_fStepShare;
    // Share steps alone only creep closer; landing exactly on the target makes the comparison with
    // 1.0 below work.
    if (std::fabs(fTarget - m_fScale) < kScaleSnap)
        m_fScale = fTarget;
    if (m_fScale == 1.0) {
        // The next zoom then starts from the area's middle, not an old centre.
        m_bCentred = false;
        return area;
    }
    // Zoomed in: the part follows the pointer inside the area. Zoomed out:
    // it stays around the area, inside the bounds, never past them.
    const bool bIn = m_fScale < 1.0;
    const AreaRect within = bIn ? area : bounds;
    const double fFit = std::min(double(within.nWidth) / area.nWidth, double(within.nHeight) / area.nHeight);
    // An 800x600 area in 1920x1080 bounds fits 1.8 times, so a scale of 4 is held to 1.8.
    const double fScale = std::min(m_fScale, std::max(fFit, 1.0));
    const double fWantX = bIn ? px : area.x + area.nWidth / 2.0;
    const double fWantY = bIn ? py : area.y + area.nHeight / 2.0;
    if (!m_bCentred) {
        m_fCentreX = area.x + area.nWidth / 2.0;
        m_fCentreY = area.y + area.nHeight / 2.0;
        m_bCentred = true;
    }
    m_fCentreX += (fWantX - m_fCentreX) * m_fStepShare;
    m_fCentreY += (fWantY - m_fCentreY) * m_fStepShare;

    AreaRect part;
    part.nWidth = std::max(kMinSide, int(std::lround(area.nWidth * fScale)));
    part.nHeight = std::max(kMinSide, int(std::lround(area.nHeight * fScale)));
    part.x = int(std::lround(m_fCentreX - part.nWidth / 2.0));
    part.y = int(std::lround(m_fCentreY - part.nHeight / 2.0));
    return RegionFollower::clampInto(part, within);
}

} // namespace capture
