/*
 * Paints the pointer effects straight into the pixels of a picture, clipped to its edges. Presses
 * are stored in root coordinates as they come in; at each drawn picture the expired ones are
 * dropped and the rest become rings whose size and opacity follow from their age alone. The
 * pointer and the ring centres are mapped to picture coordinates only when drawing. The layers go
 * on in a fixed order: spotlight, highlight disc, rings.
 */
#include "MouseEffects.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace capture {

namespace {
// Soft outer edge of the highlight, in pixels.
constexpr double kHighlightFeather = 6.0;
// Outside the spotlight a picture keeps this much of its brightness (of 256).
constexpr int kSpotlightKeep = 96;
// This edge lies outside the circle, so the circle itself keeps its full brightness; the
// highlight's edge lies inside its radius.
constexpr double kSpotlightFeather = 8.0;
// The ring of the right button when the click colour is too grey to invert.
constexpr uint32_t kRightFallback = 0xff2f80ed;

// A view of the caller's picture, which it does not own. pixel() checks no bounds, so callers
// clamp x and y first.
struct Canvas
{
    uint8_t *pData;
    int nStride, nWidth, nHeight;
    uint8_t *pixel(int x, int y) const { return pData + size_t(y) * nStride + size_t(x) * 4; }
};

// nAlpha runs from 0 to 255. The differences are signed, so a colour can darken as well as
// brighten: 100 towards 200 at alpha 110 gives 143. The fourth byte stays as it is.
inline void blend(uint8_t *d, uint32_t nColor, int nAlpha)
{
    const int b = int(nColor & 0xff), g = int((nColor >> 8) & 0xff), r = int((nColor >> 16) & 0xff);
    d[0] = uint8_t(d[0] + (b - d[0]) * nAlpha / 255);
    d[1] = uint8_t(d[1] + (g - d[1]) * nAlpha / 255);
    d[2] = uint8_t(d[2] + (r - d[2]) * nAlpha / 255);
}

// nKeep is of 256, so 256 changes nothing and 96 turns 200 into 75.
inline void dim(uint8_t *d, int nKeep)
{
    d[0] = uint8_t(d[0] * nKeep >> 8);
    d[1] = uint8_t(d[1] * nKeep >> 8);
    d[2] = uint8_t(d[2] * nKeep >> 8);
}

// Calls paint(x, y, distance) for each picture pixel within nReach of (cx, cy).
template <typename Paint> void forEachNear(const Canvas &c, int cx, int cy, int nReach, Paint paint)
{
    // A centre too far outside the picture leaves an empty range, and nothing is painted.
    const int y0 = std::max(0, cy - nReach), y1 = std::min(c.nHeight - 1, cy + nReach);
    const int x0 = std::max(0, cx - nReach), x1 = std::min(c.nWidth - 1, cx + nReach);
    for (int y = y0; y <= y1; ++y) {
        const double dy = y - cy;
        for (int x = x0; x <= x1; ++x) {
            const double dx = x - cx;
            paint(c.pixel(x, y), std::sqrt(dx * dx + dy * dy));
        }
    }
}

void fillSoftDisc(const Canvas &c, int cx, int cy, int nRadius, uint32_t nColor, int nAlpha)
{
    forEachNear(c, cx, cy, nRadius + 1, [&](uint8_t *d, double fDist) {
        // With radius 24 the disc has its full alpha up to distance 18, half of it at 21 and none
        // from 24 on.
        const double fCover = std::min(1.0, (nRadius - fDist) / kHighlightFeather);
        if (fCover > 0)
            blend(d, nColor, int(nAlpha * fCover));
    });
}

void strokeRing(const Canvas &c, int cx, int cy, int nRadius, int nWidth, uint32_t nColor, int nAlpha)
{
    const double fHalf = nWidth / 2.0;
    forEachNear(c, cx, cy, nRadius + nWidth, [&](uint8_t *d, double fDist) {
        // With width 4 the ring is solid within 1.5 pixels of its radius and fades to nothing at
        // 2.5.
        const double fCover = std::min(1.0, fHalf + 0.5 - std::fabs(fDist - nRadius));
        if (fCover > 0)
            blend(d, nColor, int(nAlpha * fCover));
    });
}

void dimOutsideCircle(const Canvas &c, int cx, int cy, int nRadius)
{
    const double fOuter = nRadius + kSpotlightFeather;
    for (int y = 0; y < c.nHeight; ++y) {
        const double dy = y - cy;
        uint8_t *row = c.pixel(0, y);
        // Rows the soft edge does not reach need no distances. This also keeps the square root
        // below from a negative argument.
        if (std::fabs(dy) >= fOuter) {
            for (int x = 0; x < c.nWidth; ++x)
                dim(row + x * 4, kSpotlightKeep);
            continue;
        }
        const int nHalf = int(std::ceil(std::sqrt(fOuter * fOuter - dy * dy)));
        // Both ends are clamped to the row, so the three loops touch each pixel exactly once, even
        // with the circle off to one side.
        const int xIn0 = std::max(0, std::min(c.nWidth, cx - nHalf));
        const int xIn1 = std::max(0, std::min(c.nWidth, cx + nHalf + 1));
        for (int x = 0; x < xIn0; ++x)
            dim(row + x * 4, kSpotlightKeep);
        for (int x = xIn1; x < c.nWidth; ++x)
            dim(row + x * 4, kSpotlightKeep);
        for (int x = xIn0; x < xIn1; ++x) {
            const double dx = x - cx;
            const double fOut = (std::sqrt(dx * dx + dy * dy) - nRadius) / kSpotlightFeather;
            // Halfway through the edge 176 of 256 is kept; from its end on 96, which matches the
            // flat parts.
            if (fOut > 0)
                dim(row + x * 4, 256 - int((256 - kSpotlightKeep) * std::min(1.0, fOut)));
        }
    }
}
} // namespace

MouseEffects::MouseEffects(const PointerSettings &settings)
    : m_bHighlight(settings.bHighlight)
    , m_bClickRings(settings.bClickRings)
    , m_nHighlightColor(settings.nHighlightColor)
    , m_nClickColor(settings.nClickColor)
{
}

void MouseEffects::setSpotlight(bool bOn, int nDiameter)
{
    m_bSpotlight = bOn;
    m_nSpotlightDiameter = std::max(kSpotlightMin, std::min(kSpotlightMax, nDiameter));
}

void MouseEffects::addClick(int nButton, int x, int y, int64_t nAtNs)
{
    if (!m_bClickRings || nButton < ButtonLeft || nButton > ButtonRight)
        return;
    m_vecPresses.push_back({nButton, x, y, nAtNs});
}

uint32_t MouseEffects::ringColor(int nButton, uint32_t nClickColor)
{
    if (nButton != ButtonRight)
        return nClickColor | 0xff000000u;
    const uint32_t nInverse = ~nClickColor & 0x00ffffffu;
    // Inverting a mid grey gives the same grey: take a fixed blue then.
    int nDiff = 0;
    // The largest channel difference decides: the fallback is taken only when all three channels
    // lie between 80 and 175.
    for (int nShift = 0; nShift < 24; nShift += 8)
        nDiff = std::max(
            nDiff, std::abs(int((nClickColor >> nShift) & 0xff) - int((nInverse >> nShift) & 0xff)));
    return nDiff < 96 ? kRightFallback : (nInverse | 0xff000000u);
}

bool MouseEffects::ringShape(int64_t nAgeNs, int &nRadius, int &nAlpha)
{
    if (nAgeNs < 0 || nAgeNs >= kRingLifeNs)
        return false;
    const double t = double(nAgeNs) / kRingLifeNs;
    // Grows fast at first and slows down; fades out evenly.
    const double fGrow = 1.0 - (1.0 - t) * (1.0 - t);
    // At half its life a ring has radius 27 of 34 and alpha 115.
    nRadius = kRingStartRadius + int(std::lround((kRingEndRadius - kRingStartRadius) * fGrow));
    nAlpha = int(std::lround(230 * (1.0 - t)));
    return nAlpha > 0;
}

std::vector<MouseEffects::Ring> MouseEffects::rings(int64_t nNowNs)
{
    std::vector<Ring> vecRings;
    auto gone = [nNowNs](const Press &p) { return nNowNs - p.nAtNs >= kRingLifeNs; };
    m_vecPresses.erase(std::remove_if(m_vecPresses.begin(), m_vecPresses.end(), gone), m_vecPresses.end());
    for (const Press &p : m_vecPresses) {
        Ring ring;
        // A press later than this picture's time is skipped but stays stored, so it shows in a
        // later picture.
        if (!ringShape(nNowNs - p.nAtNs, ring.nRadius, ring.nAlpha))
            continue;
        ring.x = p.x;
        ring.y = p.y;
        ring.nColor = ringColor(p.nButton, m_nClickColor);
        vecRings.push_back(ring);
    }
    return vecRings;
}

void MouseEffects::draw(uint8_t *pFrame, int nStride, const FrameMapping &map, int px, int py, int64_t nNowNs)
{
    const Canvas c{pFrame, nStride, map.nWidth, map.nHeight};
    const int fx = map.toFrameX(px), fy = map.toFrameY(py);
    // Dimming comes first, or it would darken the disc and the rings too.
    if (m_bSpotlight)
        dimOutsideCircle(c, fx, fy, m_nSpotlightDiameter / 2);
    if (m_bHighlight)
        fillSoftDisc(c, fx, fy, kHighlightRadius, m_nHighlightColor, kHighlightAlpha);
    if (m_vecPresses.empty())
        return;
    for (const Ring &ring : rings(nNowNs))
        strokeRing(c, map.toFrameX(ring.x), map.toFrameY(ring.y), ring.nRadius, kRingWidth, ring.nColor,
            ring.nAlpha);
}

} // namespace capture
