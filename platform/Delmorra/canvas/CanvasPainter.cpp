/*
 * Paints one object at a time with a painter that the caller has set up. paint() sets opacity and
 * smoothing, lays down the shadow if there is one and then calls paintBody(), which chooses the
 * drawing by type. The shadow runs paintBody() again on a scratch image, so it follows the
 * object's real outline. Erasers and blur areas take a separate route through paintMask(), as
 * paintBody() draws nothing for them. No state is kept between calls.
 */
#include "CanvasPainter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <algorithm>

namespace delmorra {

namespace {

// The colour is passed separately so that paintMask() can use the same pen in opaque white. The
// width is at least 1, since Qt treats 0 as a cosmetic pen that ignores scaling.
QPen strokePen(const CanvasObject &object, QRgb color)
{
    QPen pen(QColor::fromRgba(color), std::max(1, object.nSize));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

QPainterPath strokePath(const QVector<QPointF> &points)
{
    QPainterPath path;
    if (points.isEmpty())
        return path;
    path.moveTo(points.first());
    // A path with just a starting point draws nothing. This tiny line lets the round caps make a
    // dot, so a single click leaves a mark.
    if (points.size() == 1)
        path.lineTo(points.first() + QPointF(0.01, 0));
    for (int i = 1; i < points.size(); ++i)
        path.lineTo(points[i]);
    return path;
}

// A small deterministic generator, so an airbrush stroke looks the same at
// every repaint.
quint32 nextRandom(quint32 &state)
{
    // The unsigned arithmetic wraps around, which the generator relies on. The low bits of such a
    // sequence repeat in short cycles, so they are dropped.
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

} // namespace

void CanvasPainter::paint(QPainter &painter, const CanvasObject &object)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Opacity applies to each drawing call by itself, so the shadow shows through a translucent
    // object.
    painter.setOpacity(std::clamp(object.nOpacity, 0, 100) / 100.0);
    if (object.shadow.enabled)
        paintShadow(painter, object);
    paintBody(painter, object);
    painter.restore();
}

void CanvasPainter::paintBody(QPainter &painter, const CanvasObject &object)
{
    const QRgb color = object.nColor;
    // Without a brush, rectangles and ellipses are outlines; nFill is used for number discs and
    // text boxes.
    painter.setBrush(Qt::NoBrush);
    switch (object.nType) {
    case CanvasShape_Rectangle:
        painter.setPen(strokePen(object, color));
        painter.drawRect(object.frame());
        break;
    case CanvasShape_Ellipse:
        painter.setPen(strokePen(object, color));
        painter.drawEllipse(object.frame());
        break;
    case CanvasShape_Line:
    case CanvasShape_Pencil:
        painter.setPen(strokePen(object, color));
        painter.drawPath(strokePath(object.vecPoints));
        break;
    case CanvasShape_Arrow:
        paintArrow(painter, object);
        break;
    case CanvasShape_Airbrush:
        paintAirbrush(painter, object);
        break;
    case CanvasShape_Number:
        paintNumber(painter, object);
        break;
    case CanvasShape_Text:
        paintText(painter, object);
        break;
    case CanvasShape_Image:
        if (!object.image.isNull())
            painter.drawImage(object.frame(), object.image);
        break;
    default:
        break;
    }
}

void CanvasPainter::paintShadow(QPainter &painter, const CanvasObject &object)
{
    // The object's shape in the shadow colour, blurred, under the object.
    const QRect area = object.bounds().toAlignedRect();
    if (area.isEmpty())
        return;
    QImage shape(area.size(), QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    {
        QPainter p(&shape);
        p.setRenderHint(QPainter::Antialiasing);
        // Moves canvas coordinates into the scratch image: with the area at (90, 40), canvas point
        // (100, 50) lands on (10, 10).
        p.translate(-area.topLeft());
        CanvasObject plain = object;
        plain.shadow.enabled = 0;
        paintBody(p, plain);
        // SourceIn replaces the colours but keeps the alpha already there, which turns the painted
        // object into a silhouette. The fill is in canvas coordinates because of the translation
        // above.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(QRect(area.topLeft(), area.size()), QColor::fromRgba(object.shadow.color));
    }
    // The painter on the scratch image has ended with the block above, as it must before the image
    // is replaced.
    if (object.shadow.blur > 0)
        shape = blurred(shape, std::min(16, object.shadow.blur));
    painter.drawImage(area.topLeft() + QPoint(object.shadow.offsetX, object.shadow.offsetY), shape);
}

void CanvasPainter::paintArrow(QPainter &painter, const CanvasObject &object)
{
    if (object.vecPoints.size() < 2)
        return;
    const QLineF line(object.vecPoints.first(), object.vecPoints.last());
    // Example: size 4 from (0, 0) to (100, 0) gives a head 14 long and 11.2 wide, with its base at
    // x = 86 and the shaft ending at x = 93.
    const qreal headLength = std::max<qreal>(object.nSize, 4) * 3.5;
    const qreal headWidth = headLength * 0.8;
    const qreal length = line.length();
    // Such a short line has no usable direction, and a length of 0 would be divided by below.
    if (length < 1)
        return;
    const QPointF dir = (line.p2() - line.p1()) / length;
    const QPointF normal(-dir.y(), dir.x());
    // On a short arrow the head shrinks to the line's length, so its base does not fall behind the
    // start.
    const qreal head = std::min(headLength, length);
    const QPointF base = line.p2() - dir * head;
    // The shaft stops inside the head so its round end does not show.
    painter.setPen(strokePen(object, object.nColor));
    painter.drawLine(line.p1(), line.p2() - dir * (head * 0.5));
    QPolygonF tip;
    tip << line.p2() << base + normal * (headWidth / 2) << base - normal * (headWidth / 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(object.nColor));
    painter.drawPolygon(tip);
}

void CanvasPainter::paintAirbrush(QPainter &painter, const CanvasObject &object)
{
    const qreal radius = std::max(2, object.nSize);
    // Seeding from the id gives each object its own scatter, repeated at every repaint. As the
    // numbers are used in path order, a stroke that gains points at its end keeps the dots it
    // already has.
    quint32 state = quint32(object.nId) * 2654435761u + 1;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(object.nColor));
    const QVector<QPointF> &points = object.vecPoints;
    auto spray = [&](const QPointF &centre) {
        const int dots = std::max(6, int(radius));
        for (int i = 0; i < dots; ++i) {
            // Gives an angle from 0 to 6.282, just under a full turn in radians.
            const qreal angle = (nextRandom(state) % 6283) / 1000.0;
            // The square root spreads the dots evenly over the disc; a plain random distance would
            // crowd them at the centre.
            const qreal distance = radius * qSqrt((nextRandom(state) % 1000) / 1000.0);
            const QPointF p = centre + QPointF(qCos(angle), qSin(angle)) * distance;
            painter.drawEllipse(p, 0.8, 0.8);
        }
    };
    if (points.isEmpty())
        return;
    spray(points.first());
    const qreal step = std::max<qreal>(1.0, radius / 3);
    for (int i = 1; i < points.size(); ++i) {
        const QLineF segment(points[i - 1], points[i]);
        // Sprays overlap along the path: radius 9 gives a step of 3, and a segment of length 10
        // gets 3 sprays. The loop starts at 1 because the segment's start has been sprayed
        // already.
        const int steps = std::max(1, int(segment.length() / step));
        for (int s = 1; s <= steps; ++s)
            spray(segment.pointAt(qreal(s) / steps));
    }
}

void CanvasPainter::paintNumber(QPainter &painter, const CanvasObject &object)
{
    const QRectF disc = object.frame();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(object.nFill));
    painter.drawEllipse(disc);
    QFont font(object.strFont);
    // The disc is twice the text size with a minimum of 16, so even the smallest digits have room
    // around them.
    font.setPixelSize(std::max(6, object.nSize));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(object.nColor));
    painter.drawText(disc, Qt::AlignCenter, QString::number(object.nNumber));
}

void CanvasPainter::paintText(QPainter &painter, const CanvasObject &object)
{
    const QRectF box = object.frame();
    if (qAlpha(object.nFill) > 0)
        painter.fillRect(box, QColor::fromRgba(object.nFill));
    QFont font(object.strFont);
    font.setPixelSize(std::max(1, object.nSize));
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(object.nColor));
    const qreal padding = (box.height() - QFontMetricsF(font).lineSpacing() * (object.strText.count('\n') + 1)) / 2;
    painter.drawText(box.adjusted(padding, padding, -padding, -padding), Qt::AlignLeft | Qt::AlignTop,
        object.strText);
}

void CanvasPainter::paintMask(QPainter &painter, const CanvasObject &object)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (object.nType == CanvasShape_EraserBox || object.nType == CanvasShape_BlurBox) {
        painter.fillRect(object.frame(), Qt::white);
    } else {
        // The object's colour and opacity are left out, because the mask's alpha decides how much
        // is erased or blurred.
        painter.setPen(strokePen(object, 0xffffffff));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(strokePath(object.vecPoints));
    }
    painter.restore();
}

QImage CanvasPainter::blurred(const QImage &image, int level)
{
    // Shrinking with smoothing averages blocks of pixels; growing back with
    // smoothing spreads them out again: a cheap, strong blur.
    const int factor = std::clamp(level, 1, 16) * 2 + 2;
    // Level 2 gives a factor of 6, so 600 x 300 shrinks to 100 x 50. Narrow images keep at least
    // one pixel, as scaling to an empty size would give a null image.
    const QSize small(std::max(1, image.width() / factor), std::max(1, image.height() / factor));
    // Smooth scaling may change the pixel format, so the result is converted back to the format
    // that came in.
    return image.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(image.format());
}

} // namespace delmorra
