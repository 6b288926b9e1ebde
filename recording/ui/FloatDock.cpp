/*
 * Pure position arithmetic for the mini bar, with no state kept between calls. The position
 * clampDrag gives a docked bar overlaps the edge, which is how slideOut finds the edge again from
 * the position alone.
 */
#include "recording/ui/FloatDock.h"

namespace {
constexpr int kBeyond = 2;
constexpr int kBeyondBottom = 12;

// Right and bottom one past the last pixel.
int rightOf(const QRect &r)
{
    return r.x() + r.width();
}

int bottomOf(const QRect &r)
{
    return r.y() + r.height();
}
} // namespace

FloatDock::Drag FloatDock::clampDrag(const QPoint &wanted, const QSize &barSize, const QRect &area)
{
    Drag d;
    d.pos = wanted;
    if (d.pos.x() <= area.left() - kBeyond) {
        d.pos.setX(area.left() - kBeyond);
        d.docked = true;
    }
    // With the area ending at 1920 and a bar 200 wide, x = 1722 docks and 1721 does not. Both axes
    // are checked, so a corner clamps both.
    if (d.pos.x() + barSize.width() >= rightOf(area) + kBeyond) {
        d.pos.setX(rightOf(area) - barSize.width() + kBeyond);
        d.docked = true;
    }
    if (d.pos.y() <= area.top() - kBeyond) {
        d.pos.setY(area.top() - kBeyond);
        d.docked = true;
    }
    if (d.pos.y() + barSize.height() >= bottomOf(area) + kBeyondBottom) {
        d.pos.setY(bottomOf(area) - barSize.height() + kBeyondBottom);
        d.docked = true;
    }
    return d;
}

FloatDock::Slide FloatDock::slideOut(const QPoint &shown, const QSize &barSize, const QRect &area,
                                     const QSize &pictureSize, const QPoint &pictureOffset)
{
    Slide s;
    const QRect bar(shown, barSize);
    // The sides are tested before top and bottom, so a bar in a corner leaves sideways.
    if (bar.left() <= area.left()) {
        s.edge = Left;
        s.hidden = shown - QPoint(barSize.width(), 0);
        // A quarter of the picture lies outside: 40 wide at area left 0 gives x = -10.
        s.picture = QPoint(area.left() - int(0.25 * pictureSize.width()), shown.y() + pictureOffset.y());
    } else if (rightOf(bar) >= rightOf(area)) {
        s.edge = Right;
        s.hidden = shown + QPoint(barSize.width(), 0);
        s.picture = QPoint(rightOf(area) - int(0.75 * pictureSize.width()), shown.y() + pictureOffset.y());
    } else if (bar.top() <= area.top()) {
        s.edge = Top;
        s.hidden = shown - QPoint(0, barSize.height());
        s.picture = QPoint(shown.x() + pictureOffset.x(), area.top() - int(0.25 * pictureSize.height()));
    } else if (bottomOf(bar) >= bottomOf(area)) {
        // hidden and picture stay at (0, 0) here, so look at edge before using them.
        s.edge = Bottom;
    }
    return s;
}
