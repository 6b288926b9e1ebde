#pragma once

// Draws canvas objects with QPainter: the drawing itself, and the area that
// an eraser or a blur covers (as an opaque mask).

#include "CanvasObject.h"

class QPainter;

namespace delmorra {

class CanvasPainter
{
public:
    // The object as drawn, with its opacity and shadow.
    static void paint(QPainter &painter, const CanvasObject &object);
    // The area an eraser or blur covers, in opaque white.
    static void paintMask(QPainter &painter, const CanvasObject &object);
    // A blurred copy of image; level 1..16.
    static QImage blurred(const QImage &image, int level);

private:
    static void paintBody(QPainter &painter, const CanvasObject &object);
    static void paintShadow(QPainter &painter, const CanvasObject &object);
    static void paintArrow(QPainter &painter, const CanvasObject &object);
    static void paintAirbrush(QPainter &painter, const CanvasObject &object);
    static void paintNumber(QPainter &painter, const CanvasObject &object);
    static void paintText(QPainter &painter, const CanvasObject &object);
};

} // namespace delmorra
