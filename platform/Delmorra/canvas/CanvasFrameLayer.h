#pragma once

// Puts a canvas into every picture of a screen recording: the canvas's
// finished layer, read without a lock, drawn where the canvas lies on the
// screen (blur areas blur the live picture).

#include "FrameLayer.h"

#include <QPoint>

namespace delmorra {

class DrawingCanvas;

class CanvasFrameLayer : public capture::FrameLayer
{
public:
    // origin: where the canvas's top-left lies on the screen. The canvas
    // outlives this layer's use (its owner removes the layer first).
    CanvasFrameLayer(const DrawingCanvas &canvas, const QPoint &origin);

    bool isEmpty() const override;
    void draw(uint8_t *pFrame, int nStride, const capture::FrameMapping &map) override;

private:
    const DrawingCanvas &m_canvas;
    const QPoint m_ptOrigin;
};

} // namespace delmorra
