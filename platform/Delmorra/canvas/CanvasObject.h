#pragma once

// One drawn object of a canvas, in canvas pixels. Objects are values: a
// change makes a changed copy, so that the undo history can keep earlier
// lists of objects by sharing them.

#include "engine/EngineTypes.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QRgb>
#include <QString>
#include <QVector>

#include <memory>

namespace delmorra {

struct CanvasObject
{
    int nId = 0; // stable over changes; 0 = none
    int nType = CanvasShape_None; // CanvasShape
    // Strokes (pencil, airbrush, eraser, blur brush): the path. Two-point
    // shapes (rectangle, ellipse, line, arrow, boxes, picture, text box):
    // start and end corner. Number: its centre.
    QVector<QPointF> vecPoints;
    int nSize = 1; // pen width; the text's and the number's pixel size
    QRgb nColor = 0xffff0000; // 0xAARRGGBB (the same bits as an ScColor)
    QRgb nFill = 0;
    int nNumber = 0;
    QString strText;
    QString strFont;
    QImage image; // the picture, ARGB32 premultiplied
    int nOpacity = 100; // 0..100
    ShapeShadow shadow;
    int nBlurLevel = 2; // 1..16

    // Whether the object removes drawing under it (eraser) or blurs the
    // picture under it instead of painting.
    bool isEraser() const;
    bool isBlur() const;
    bool isStroke() const;
    // Start and end corner of a two-point shape, ordered.
    QRectF frame() const;
    // Everything the object may touch (pen, arrow head, shadow).
    QRectF bounds() const;
    // Whether a click at point (with a tolerance) hits the object.
    bool hit(const QPointF &point, qreal tolerance = 4.0) const;
    void translate(const QPointF &offset);
    // The text box's size for the object's text, font and size.
    QSizeF textSize() const;
    qreal numberDiameter() const;
};

using CanvasObjectPtr = std::shared_ptr<const CanvasObject>;
using CanvasObjectList = QVector<CanvasObjectPtr>;

} // namespace delmorra
