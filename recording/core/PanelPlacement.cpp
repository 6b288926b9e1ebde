#include "recording/core/PanelPlacement.h"

#include <algorithm>

namespace PanelPlacement {

namespace {
// Exclusive edges: one past the last pixel, so neighbouring rectangles share
// no pixel.
int right(const QRect &r) { return r.x() + r.width(); }
int bottom(const QRect &r) { return r.y() + r.height(); }
} // namespace

namespace {
int overlap(const QRect &a, const QRect &b)
{
    const QRect r = a.intersected(b);
    return r.isEmpty() ? 0 : r.width() * r.height();
}

// The candidate slid along its side of the recording into the work area:
// a panel below or above moves sideways, one on the right or left up or
// down. It stays beside the recording either way.
QRect slidAcross(const QRect &D, QRect c, int side)
{
    if (side == Below || side == Above)
        c.moveLeft(std::max(D.x(), std::min(c.x(), right(D) - c.width())));
    else
        c.moveTop(std::max(D.y(), std::min(c.y(), bottom(D) - c.height())));
    return c;
}
} // namespace

QRect besideRecordRect(const QRect &D, const QRect &A, const QSize &size, const QRect &rcCaptureWork, Side *pSide)
{
    const int w = size.width();
    const int h = size.height();
    const QRect candidates[] = {
        QRect(right(A) - w, bottom(A), w, h), // below, right-aligned
        QRect(right(A), bottom(A) - h, w, h), // right, bottom-aligned
        QRect(A.x(), A.y() - h, w, h), // above, left-aligned
        QRect(A.x() - w, A.y(), w, h), // left, top-aligned
    };
    // Each side on its own: the room between the recording and the work
    // area's edge on that side, the panel ending strictly inside it.
    const bool free[] = {
        bottom(D) - bottom(A) > h,
        right(D) - right(A) > w,
        A.y() - D.y() > h,
        A.x() - D.x() > w,
    };
    for (int side = Below; side <= Left; ++side) {
        if (free[side]) {
            if (pSide)
                *pSide = Side(side);
            return slidAcross(D, candidates[side], side);
        }
    }
    if (pSide)
        *pSide = Corner;
    // No side has room: of the corner and each side pushed back into the
    // work area, the place that covers the least of the recording (the
    // corner when they cover as much).
    QRect best(right(rcCaptureWork) - w, bottom(rcCaptureWork) - h, w, h);
    int nBest = overlap(best, A);
    for (const QRect &candidate : candidates) {
        const QRect inside = keptInWorkArea(D, candidate);
        const int nCovered = overlap(inside, A);
        if (nCovered < nBest) {
            best = inside;
            nBest = nCovered;
        }
    }
    return best;
}

QRect keptInWorkArea(const QRect &W, const QRect &G0)
{
    QRect G = G0;
    if (W.contains(G))
        return G;
    if (bottom(G) > bottom(W))
        G.moveTop(G.y() - (bottom(G) - bottom(W)));
    if (right(G) > right(W))
        G.moveLeft(G.x() - (right(G) - right(W)));
    if (G.y() < W.y())
        G.moveTop(W.y()); // its centre half its height below the top
    if (G.x() < W.x())
        G.moveLeft(W.x());
    return G;
}

QRect clampedToDisplay(const QRect &D, const QRect &G0)
{
    QRect G = G0;
    if (G.x() <= D.x())
        G.moveLeft(D.x());
    else if (right(G) >= right(D))
        G.moveLeft(right(D) - G.width());
    if (G.y() <= D.y())
        G.moveTop(D.y());
    else if (bottom(G) >= bottom(D))
        G.moveTop(bottom(D) - G.height());
    return G;
}

int zoomMaximum(const QSize &display, const QSize &content)
{
    if (content.width() < 1 || content.height() < 1)
        return 0;
    const int pw = (display.width() - content.width()) * 100 / content.width();
    const int ph = (display.height() - content.height()) * 100 / content.height();
    return std::min({pw, ph, 300});
}

} // namespace PanelPlacement
