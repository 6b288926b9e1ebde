/*
 * Paints the camera's latest picture, and the drawing over it, straight into a caller's frame
 * buffer. The picture and the canvas pointer are fetched under m_mutex, and the slower drawing
 * runs after it is released. The registry holds a weak pointer, so a feed lives only as long as
 * its holders.
 */
#include "CameraFeed.h"

#include "CameraPictures.h"
#include "DrawingCanvas.h"

#include <QPainter>
#include <QTransform>

namespace delmorra {

namespace {

std::mutex s_liveMutex;
std::weak_ptr<CameraFeed> s_live;

} // namespace

std::shared_ptr<CameraFeed> CameraFeed::live()
{
    std::lock_guard<std::mutex> lock(s_liveMutex);
    return s_live.lock();
}

void CameraFeed::setLive(const std::shared_ptr<CameraFeed> &feed)
{
    std::lock_guard<std::mutex> lock(s_liveMutex);
    s_live = feed;
}

CameraFeed::CameraFeed(const CameraPictures &pictures, const std::atomic<int> &flipType)
    : m_pPictures(&pictures)
    , m_pFlipType(&flipType)
{
}

void CameraFeed::detach()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_pPictures)
        m_last = m_pPictures->fullPicture(*m_pFlipType);
    // paint reads these only under the same mutex, so once detach returns their owner may destroy
    // both.
    m_pPictures = nullptr;
    m_pFlipType = nullptr;
    m_pCanvas.reset();
}

void CameraFeed::setCanvas(std::shared_ptr<DrawingCanvas> canvas)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pCanvas = std::move(canvas);
}

void CameraFeed::paint(std::uint8_t *pBgrx, int nStride, int nWidth, int nHeight)
{
    QImage picture;
    std::shared_ptr<DrawingCanvas> canvas;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_pPictures) {
            QImage fresh = m_pPictures->fullPicture(*m_pFlipType);
            // A moment without a picture repeats the last one.
            if (!fresh.isNull())
                m_last = fresh;
        }
        picture = m_last;
        canvas = m_pCanvas;
    }
    // BGRX in memory is what Qt calls RGB32 on a little-endian machine.
    QImage frame(pBgrx, nWidth, nHeight, nStride, QImage::Format_RGB32);
    if (picture.isNull()) {
        frame.fill(Qt::black);
        return;
    }
    {
        // The block ends the painter before the layer is applied to the same image.
        QPainter painter(&frame);
        if (picture.size() == frame.size())
            painter.drawImage(0, 0, picture);
        else
            painter.drawImage(frame.rect(), picture);
    }
    if (!canvas)
        return;
    const CanvasLayerPtr layer = canvas->layer();
    if (layer->isEmpty())
        return;
    QTransform toFrame;
    // The drawing is in picture pixels: a 1280x720 picture on a 640x360 frame scales it by 0.5
    // each way.
    toFrame.scale(qreal(nWidth) / picture.width(), qreal(nHeight) / picture.height());
    layer->apply(frame, toFrame);
}

} // namespace delmorra
