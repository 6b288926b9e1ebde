/*
 * Passes the camera window's place from the GUI thread to the recording and draws the live camera
 * feed there. setStandIn stores the rectangle, beforeGrab takes a copy for the coming picture, and
 * draw uses that copy, so beforeGrab must run before draw for each picture.
 */
#include "CameraScreenLayer.h"

#include "CameraFeed.h"

#include <atomic>
#include <cstring>
#include <mutex>

namespace delmorra {

namespace {

std::mutex s_mutex;
QRect s_rcStandIn;
std::atomic<bool> s_bStandIn{false};
// A zoomed recording shows the window larger; beyond this it is not drawn.
constexpr int kMaxSide = 8192;

} // namespace

void CameraScreenLayer::setStandIn(const QRect &rcWindow)
{
    std::lock_guard<std::mutex> lock(s_mutex);
    s_rcStandIn = rcWindow;
    s_bStandIn = !rcWindow.isEmpty();
}

QRect CameraScreenLayer::standIn()
{
    std::lock_guard<std::mutex> lock(s_mutex);
    return s_rcStandIn;
}

bool CameraScreenLayer::isEmpty() const
{
    // The flag is a lock-free hint; the rectangle itself is always read under the mutex.
    return !s_bStandIn.load(std::memory_order_relaxed) && m_rcTaken.isEmpty();
}

void CameraScreenLayer::beforeGrab()
{
    m_rcTaken = standIn();
}

void CameraScreenLayer::draw(uint8_t *pFrame, int nStride, const capture::FrameMapping &map)
{
    const QRect rcWindow = m_rcTaken;
    const std::shared_ptr<CameraFeed> pFeed = CameraFeed::live();
    if (rcWindow.isEmpty() || !pFeed)
        return;
    const int x0 = map.toFrameX(rcWindow.left()), y0 = map.toFrameY(rcWindow.top());
    // Left plus width, because QRect::right() is one less than the outer edge.
    const int x1 = map.toFrameX(rcWindow.left() + rcWindow.width());
    const int y1 = map.toFrameY(rcWindow.top() + rcWindow.height());
    const QRect rcTarget(x0, y0, x1 - x0, y1 - y0);
    const QRect rcShown = rcTarget & QRect(0, 0, map.nWidth, map.nHeight);
    if (rcShown.isEmpty() || rcTarget.width() > kMaxSide || rcTarget.height() > kMaxSide)
        return;
    // Sized to the whole window, not its visible part, so clipping does not rescale the picture.
    if (m_picture.size() != rcTarget.size())
        m_picture = QImage(rcTarget.size(), QImage::Format_RGB32);
    pFeed->paint(m_picture.bits(), int(m_picture.bytesPerLine()), m_picture.width(), m_picture.height());
    // BGRX in memory is what Qt calls RGB32 on a little-endian machine.
    for (int y = rcShown.top(); y <= rcShown.bottom(); ++y) {
        // With x0 = -40 the shown part starts at 0 and copying starts at picture column 40.
        std::memcpy(pFrame + std::size_t(y) * std::size_t(nStride) + std::size_t(rcShown.left()) * 4,
            m_picture.constScanLine(y - y0) + (rcShown.left() - x0) * 4, std::size_t(rcShown.width()) * 4);
    }
}

} // namespace delmorra
