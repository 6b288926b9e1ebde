#pragma once

// The program's handle on one drawn object (CCanvasShapeObject). A change
// through it is one undo step and repaints. The handle stays valid as long
// as its canvas; once its object is gone (undone, deleted, cleared) reads
// give defaults and changes do nothing.

#include "engine/EngineObjects.h"

namespace delmorra {

class DrawingCanvas;
struct CanvasObject;

class CanvasShape : public CCanvasShapeObject
{
public:
    CanvasShape(DrawingCanvas &canvas, int nId);
    ~CanvasShape() override = default;

    int GetType() override;
    void SetSize(int pixels) override;
    int GetSize() override;
    void SetColor(ScColor color) override;
    void GetColor(ScColor *color) override;
    void SetFillColor(ScColor color) override;
    void GetFillColor(ScColor *color) override;
    void SetNumber(int number) override;
    int GetNumber() override;
    void SetOpacity(int percent) override;
    int GetOpacity() override;
    void SetShadow(const ShapeShadow *shadow) override;
    void GetShadow(ShapeShadow *shadow) override;

private:
    CanvasObject read() const;

    DrawingCanvas &m_canvas;
    const int m_nId;
};

} // namespace delmorra
