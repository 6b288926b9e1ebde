/*
 * Works out an object's geometry from its type, points and size: where it sits, what area it may
 * touch and whether a click lands on it. frame() is the base that bounds() widens by pen and
 * shadow, and hit() tests against the frame or the path. The results are computed at each call, so
 * a copy with changed points or size needs no update step.
 */
#include "CanvasObject.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLineF>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QStringList>

#include <algorithm>

namespace delmorra {

namespace {
// The text box keeps this much room around its text.
constexpr qreal kTextPadding = 4.0;
} // namespace

bool CanvasObject::isEraser() const
{
    return nType == CanvasShape_Eraser || nType == CanvasShape_EraserBox;
}

bool CanvasObject::isBlur() const
{
    return nType == CanvasShape_Blur || nType == CanvasShape_BlurBox;
}

bool CanvasObject::isStroke() const
{
    // Counts the shapes whose points form a path. The box forms of eraser and blur have two
    // corners and take the last case of frame().
    return nType == CanvasShape_Pencil || nType == CanvasShape_Airbrush || nType == CanvasShape_Eraser
        || nType == CanvasShape_Blur;
}

QRectF CanvasObject::frame() const
{
    if (vecPoints.isEmpty())
        return QRectF();
    if (nType == CanvasShape_Number) {
        // The point is the centre: size 20 at (100, 100) gives a diameter of 40 and a frame from
        // (80, 80) to (120, 120).
        const qreal d = numberDiameter();
        return QRectF(vecPoints.first() - QPointF(d / 2, d / 2), QSizeF(d, d));
    }
    if (nType == CanvasShape_Text)
        return QRectF(vecPoints.first(), textSize());
    if (isStroke()) {
        qreal left = vecPoints.first().x(), right = left, top = vecPoints.first().y(), bottom = top;
        for (const QPointF &p : vecPoints) {
            left = std::min(left, p.x());
            right = std::max(right, p.x());
            top = std::min(top, p.y());
            bottom = std::max(bottom, p.y());
        }
        return QRectF(QPointF(left, top), QPointF(right, bottom));
    }
    // Corners may come in any order: (50, 40) and (10, 20) give a frame at (10, 20), 40 wide and
    // 20 high.
    return QRectF(vecPoints.first(), vecPoints.last()).normalized();
}

QRectF CanvasObject::bounds() const
{
    // Half the pen lies outside the frame, but arrow heads and airbrush dots reach further. An
    // arrow of size 10 has a head 28 wide, 14 to either side, and gets a margin of 27.
    qreal margin = nSize / 2.0 + 2;
    if (nType == CanvasShape_Arrow)
        margin = std::max<qreal>(nSize, 6) * 2.5 + 2;
    else if (nType == CanvasShape_Airbrush)
        margin = nSize + 2;
    QRectF rect = frame().adjusted(-margin, -margin, margin, margin);
    if (shadow.enabled) {
        // paintShadow() uses these bounds as the size of its scratch image, so the room for the
        // blur must be included. A blur of 5 adds 14 - 2 = 12 pixels on each side.
        const qreal spread = std::max(0, shadow.blur) * 2 + 2;
        rect |= rect.translated(shadow.offsetX, shadow.offsetY).adjusted(-spread, -spread, spread, spread);
    }
    return rect;
}

bool CanvasObject::hit(const QPointF &point, qreal tolerance) const
{
    const qreal reach = nSize / 2.0 + tolerance;
    switch (nType) {
    case CanvasShape_Rectangle: {
        // Only the outline counts, not the inside. With size 4 and tolerance 4 the reach is 6, a
        // band from 6 pixels outside the edge to 6 inside.
        const QRectF r = frame();
        return r.adjusted(-reach, -reach, reach, reach).contains(point)
            && !r.adjusted(reach, reach, -reach, -reach).contains(point);
    }
    case CanvasShape_Ellipse: {
        QPainterPath path;
        path.addEllipse(frame());
        QPainterPathStroker stroker;
        stroker.setWidth(reach * 2);
        return stroker.createStroke(path).contains(point);
    }
    case CanvasShape_Line:
    case CanvasShape_Arrow:
    case CanvasShape_Pencil:
    case CanvasShape_Airbrush:
    case CanvasShape_Eraser:
    case CanvasShape_Blur: {
        if (vecPoints.size() == 1)
            return QLineF(vecPoints.first(), point).length() <= reach;
        for (int i = 1; i < vecPoints.size(); ++i) {
            // Distance from the point to the segment.
            const QPointF a = vecPoints[i - 1], b = vecPoints[i];
            const QPointF ab = b - a;
            const qreal len2 = QPointF::dotProduct(ab, ab);
            // Finds the nearest point of the segment: for (0, 0) to (10, 0) and a click at (4, 3),
            // t is 0.4 and the distance 3. Clamping stops at the ends, and the length test avoids
            // dividing by zero for repeated points.
            const qreal t = len2 > 0 ? std::clamp(QPointF::dotProduct(point - a, ab) / len2, 0.0, 1.0) : 0.0;
            if (QLineF(a + ab * t, point).length() <= reach)
                return true;
        }
        return false;
    }
    default:
        // Text, numbers, pictures and boxes can be hit anywhere in their frame, for a number also
        // in the corners beside its disc.
        return frame().adjusted(-tolerance, -tolerance, tolerance, tolerance).contains(point);
    }
}

void CanvasObject::translate(const QPointF &offset)
{
    for (QPointF &p : vecPoints)
        p += offset;
}

QSizeF CanvasObject::textSize() const
{
    QFont font(strFont);
    font.setPixelSize(std::max(1, nSize));
    const QFontMetricsF metrics(font);
    const QStringList lines = strText.split('\n');
    // An empty text still gets one character's width, and one line of height because split()
    // returns one empty entry.
    qreal width = metrics.averageCharWidth();
    for (const QString &line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    return QSizeF(width + 2 * kTextPadding, metrics.lineSpacing() * lines.size() + 2 * kTextPadding);
}

qreal CanvasObject::numberDiameter() const
{
    return std::max(16, nSize * 2);
}

} // namespace delmorra
