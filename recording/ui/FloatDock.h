#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where the mini bar goes at the screen edges, without any widget.
//
// While it is dragged the bar stops 2 px beyond the left, right or top edge
// (12 px beyond the bottom) and is then docked there. A docked bar that the
// mouse leaves slides out of the screen past the edge it touches, leaving a
// half picture at that edge; at the bottom edge it stays and is undocked.
namespace FloatDock {

enum Edge { None, Left, Right, Top, Bottom };

struct Drag
{
    QPoint pos;
    bool docked = false;
};

// The position a drag to wanted gives, and whether it docks.
Drag clampDrag(const QPoint &wanted, const QSize &barSize, const QRect &area);

struct Slide
{
    Edge edge = None;
    QPoint hidden;  // the bar's position when slid out
    QPoint picture; // top-left of the half picture
};

// Where the bar at shown (of barSize) slides out to from the edge of area it
// touches; offsets move the half picture along the edge.
Slide slideOut(const QPoint &shown, const QSize &barSize, const QRect &area, const QSize &pictureSize,
               const QPoint &pictureOffset);

} // namespace FloatDock
