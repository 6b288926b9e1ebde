/*
 * Gives access to one canvas object by its id and keeps no copy of it. Getters fetch the current
 * object through read(), and setters pass changeObject() a function that edits it. The canvas is
 * held by reference and must outlive the shape.
 */
#include "CanvasShape.h"

#include "CanvasObject.h"
#include "DrawingCanvas.h"

#include <algorithm>

namespace delmorra {

CanvasShape::CanvasShape(DrawingCanvas &canvas, int nId)
    : m_canvas(canvas)
    , m_nId(nId)
{
}

CanvasObject CanvasShape::read() const
{
    // An id the canvas returns nothing for yields a default object, so getters then report
    // defaults such as size 1 and opacity 100.
    const CanvasObjectPtr object = m_canvas.object(m_nId);
    return object ? *object : CanvasObject();
}

int CanvasShape::GetType()
{
    return read().nType;
}

void CanvasShape::SetSize(int pixels)
{
    m_canvas.changeObject(m_nId, [pixels](CanvasObject &o) { o.nSize = std::clamp(pixels, 1, 1000); });
}

int CanvasShape::GetSize()
{
    return read().nSize;
}

void CanvasShape::SetColor(ScColor color)
{
    m_canvas.changeObject(m_nId, [color](CanvasObject &o) { o.nColor = color; });
}

void CanvasShape::GetColor(ScColor *color)
{
    // With a null pointer nothing is written.
    if (color)
        *color = read().nColor;
}

void CanvasShape::SetFillColor(ScColor color)
{
    m_canvas.changeObject(m_nId, [color](CanvasObject &o) { o.nFill = color; });
}

void CanvasShape::GetFillColor(ScColor *color)
{
    if (color)
        *color = read().nFill;
}

void CanvasShape::SetNumber(int number)
{
    m_canvas.changeObject(m_nId, [number](CanvasObject &o) { o.nNumber = number; });
}

int CanvasShape::GetNumber()
{
    return read().nNumber;
}

void CanvasShape::SetOpacity(int percent)
{
    m_canvas.changeObject(m_nId, [percent](CanvasObject &o) { o.nOpacity = std::clamp(percent, 0, 100); });
}

int CanvasShape::GetOpacity()
{
    return read().nOpacity;
}

void CanvasShape::SetShadow(const ShapeShadow *shadow)
{
    if (!shadow)
        return;
    // Limits are applied to a copy, so the caller's struct stays as it was, and the function
    // captures that copy by value. The blur limit of 16 matches the cap in paintShadow().
    ShapeShadow value = *shadow;
    value.enabled = value.enabled ? 1 : 0;
    value.blur = std::clamp(value.blur, 0, 16);
    value.offsetX = std::clamp(value.offsetX, -200, 200);
    value.offsetY = std::clamp(value.offsetY, -200, 200);
    m_canvas.changeObject(m_nId, [value](CanvasObject &o) { o.shadow = value; });
}

void CanvasShape::GetShadow(ShapeShadow *shadow)
{
    if (shadow)
        *shadow = read().shadow;
}

} // namespace delmorra
