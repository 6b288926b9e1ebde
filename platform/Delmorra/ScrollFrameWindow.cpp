/*
 * Builds a display-sized overlay with a hole where the shot's area lies, and paints the frame and
 * lines around that hole. The constructor settles everything that depends on geometry: it places
 * the window, cuts its shape, empties its input region and registers its id, which the destructor
 * takes back. Painting works out the same inner and outer rectangles again, so mask and drawing
 * must keep using the same frame width. Whether the display is dimmed is decided once, at
 * construction.
 */
#include "ScrollFrameWindow.h"

#include "OwnWindows.h"

#include <QPainter>
#include <QRegion>
#include <QX11Info>

#include <xcb/shape.h>
#include <xcb/xcb.h>

namespace delmorra {

ScrollFrameWindow::ScrollFrameWindow(const QRect &area, const QRect &display, const Colours &colours)
    : QWidget(nullptr,
          Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint | Qt::Tool
              | Qt::WindowDoesNotAcceptFocus)
    , m_rcArea(area)
    , m_colours(colours)
    , m_bTranslucent(QX11Info::isPlatformX11() && QX11Info::isCompositingManagerRunning())
{
    setObjectName(QStringLiteral("DelmorraScrollFrame"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    if (m_bTranslucent)
        setAttribute(Qt::WA_TranslucentBackground);
    setGeometry(display);
    // Needs the geometry set above, since localArea() subtracts pos(). An area at 2020,100 of
    // 300x200 on a display at 1920,0 gives inner 100,100 and outer 98,98 of 304x204.
    const QRect inner = localArea();
    const QRect outer = inner.adjusted(-kFrameWidth, -kFrameWidth, kFrameWidth, kFrameWidth);
    QRegion shape = m_bTranslucent ? QRegion(rect()) : QRegion(outer);
    if (!m_bTranslucent) {
        // Without blending only the lines belong to the window.
        shape += QRect(0, outer.top(), width(), 1);
        // QRect's bottom() is the last row inside, here 98 + 204 - 1 = 301, so the line runs
        // through the frame's outermost row.
        shape += QRect(0, outer.bottom(), width(), 1);
        shape += QRect(outer.left(), 0, 1, height());
        shape += QRect(outer.right(), 0, 1, height());
    }
    // The area itself is a hole: it shows what lies under it, whatever the
    // X server does with the picture of an input-less window.
    setMask(shape - QRegion(inner));
    if (QX11Info::isPlatformX11()) {
        xcb_connection_t *connection = QX11Info::connection();
        // Zero rectangles set an empty input region.
        xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED,
            xcb_window_t(winId()), 0, 0, 0, nullptr);
        xcb_flush(connection);
    }
    OwnWindows::addEngineWindow(ScWindow(winId()));
}

ScrollFrameWindow::~ScrollFrameWindow()
{
    OwnWindows::removeEngineWindow(ScWindow(winId()));
}

QColor ScrollFrameWindow::toColor(ScColor color)
{
    // Blue in the lowest byte, then green, red, alpha.
    return QColor(int((color >> 16) & 0xff), int((color >> 8) & 0xff), int(color & 0xff), int(color >> 24));
}

void ScrollFrameWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect inner = localArea();
    const QRect outer = inner.adjusted(-kFrameWidth, -kFrameWidth, kFrameWidth, kFrameWidth);
    if (m_bTranslucent) {
        // Source mode writes the back colour's alpha into the window instead of blending it over
        // what is there.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), toColor(m_colours.back));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    // Lines drawn opaque: without blending a half-transparent colour would
    // come out darker than asked.
    QColor cross = toColor(m_colours.crossLine);
    cross.setAlpha(255);
    painter.setPen(Qt::NoPen);
    painter.fillRect(QRect(0, outer.top(), width(), 1), cross);
    painter.fillRect(QRect(0, outer.bottom(), width(), 1), cross);
    painter.fillRect(QRect(outer.left(), 0, 1, height()), cross);
    painter.fillRect(QRect(outer.right(), 0, 1, height()), cross);
    QColor box = toColor(m_colours.boxLine);
    box.setAlpha(255);
    // Painted after the long lines, so the box colour wins where they cross the ring.
    QRegion ring = QRegion(outer) - QRegion(inner);
    for (const QRect &rc : ring)
        painter.fillRect(rc, box);
}

} // namespace delmorra
