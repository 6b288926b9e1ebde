/*
 * Maps the canvas's layer from screen coordinates into a recorded frame and draws straight into
 * the frame's own buffer.
 */
#include "CanvasFrameLayer.h"

#include "DrawingCanvas.h"

#include <QImage>
#include <QTransform>

namespace delmorra {

CanvasFrameLayer::CanvasFrameLayer(const DrawingCanvas &canvas, const QPoint &origin)
    : m_canvas(canvas)
    , m_ptOrigin(origin)
{
}

bool CanvasFrameLayer::isEmpty() const
{
    return m_canvas.layer()->isEmpty();
}

void CanvasFrameLayer::draw(uint8_t *pFrame, int nStride, const capture::FrameMapping &map)
{
    const CanvasLayerPtr layer = m_canvas.layer();
    if (layer->isEmpty() || map.source.nWidth <= 0 || map.source.nHeight <= 0)
        return;
    // BGRX in memory is what Qt calls RGB32 on a little-endian machine.
    QImage frame(pFrame, map.nWidth, map.nHeight, nStride, QImage::Format_RGB32);
    // Qt applies the later call first: shift, then scale. With the source at x 100 and 1000 wide,
    // a frame 500 wide and the origin at 300, canvas x 0 lands on 100.
    QTransform toFrame;
    toFrame.scale(qreal(map.nWidth) / map.source.nWidth, qreal(map.nHeight) / map.source.nHeight);
    toFrame.translate(m_ptOrigin.x() - map.source.x, m_ptOrigin.y() - map.source.y);
    layer->apply(frame, toFrame);
}

} // namespace delmorra
