/*
 * Lays an input-only X window over the canvas's area and feeds its left-button events to the
 * canvas. The window is made with plain xcb, not as a Qt widget, so its events are caught by a
 * native event filter. It stays mapped until it is destroyed; setActive turns input on and off by
 * changing the input shape. While active, a timer redoes the shape so that the program's panels
 * stay clickable as they move. With m_nWindow zero the other methods do nothing.
 */
#include "CanvasInputWindow.h"

#include "DrawingCanvas.h"
#include "EngineLog.h"
#include "OwnWindows.h"

#include <QCoreApplication>
#include <QRegion>
#include <QX11Info>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <vector>

namespace delmorra {

namespace {
// Two presses this close in time and place make a double click.
constexpr int kDoubleClickMs = 400;
// Horizontal and vertical distance added: 2 across and 2 down still counts, 3 and 2 does not.
constexpr int kDoubleClickReach = 4;
// The program's windows may move while a tool is on.
constexpr int kShapeRefreshMs = 500;
// The cross of X's cursor font.
constexpr uint16_t kCrosshairGlyph = 34;
} // namespace

CanvasInputWindow::CanvasInputWindow(DrawingCanvas &canvas, const QRect &area)
    : m_canvas(canvas)
    , m_rcArea(area)
{
    xcb_connection_t *connection = QX11Info::isPlatformX11() ? QX11Info::connection() : nullptr;
    if (!connection || area.isEmpty()) {
        engineLog("canvas: no input window without X");
        return;
    }
    m_nWindow = xcb_generate_id(connection);
    const uint32_t mask = XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK;
    // Values go in the order of their mask bits. The 1 is override-redirect, which keeps the
    // window manager from framing or placing the window; motion is asked for only while a button
    // is held.
    const uint32_t values[] = {1,
        XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_BUTTON_MOTION};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, m_nWindow, QX11Info::appRootWindow(), int16_t(area.x()),
        int16_t(area.y()), uint16_t(area.width()), uint16_t(area.height()), 0, XCB_WINDOW_CLASS_INPUT_ONLY,
        XCB_COPY_FROM_PARENT, mask, values);
    // A cross over the area while drawing.
    const xcb_font_t font = xcb_generate_id(connection);
    xcb_open_font(connection, font, 6, "cursor");
    m_nCursor = xcb_generate_id(connection);
    // In the cursor font the glyph after a shape is its mask. The cursor outlives the font it was
    // made from, so the font can be closed right away.
    xcb_create_glyph_cursor(connection, m_nCursor, font, font, kCrosshairGlyph, kCrosshairGlyph + 1, 0, 0, 0,
        0xffff, 0xffff, 0xffff);
    xcb_close_font(connection, font);
    xcb_change_window_attributes(connection, m_nWindow, XCB_CW_CURSOR, &m_nCursor);
    OwnWindows::addEngineWindow(ScWindow(m_nWindow));
    // Shaped before mapping, because an unshaped window would take clicks over its whole area.
    updateShape();
    xcb_map_window(connection, m_nWindow);
    xcb_flush(connection);
    QCoreApplication::instance()->installNativeEventFilter(this);

    m_shapeTimer.setInterval(kShapeRefreshMs);
    QObject::connect(&m_shapeTimer, &QTimer::timeout, this, [this] { updateShape(); });
}

CanvasInputWindow::~CanvasInputWindow()
{
    if (!m_nWindow)
        return;
    QCoreApplication::instance()->removeNativeEventFilter(this);
    OwnWindows::removeEngineWindow(ScWindow(m_nWindow));
    xcb_connection_t *connection = QX11Info::connection();
    xcb_destroy_window(connection, m_nWindow);
    xcb_free_cursor(connection, m_nCursor);
    xcb_flush(connection);
}

void CanvasInputWindow::setActive(bool bActive)
{
    if (!m_nWindow || bActive == m_bActive)
        return;
    m_bActive = bActive;
    xcb_connection_t *connection = QX11Info::connection();
    if (bActive) {
        // Raised when turned on, since other windows may have come to lie over it in the meantime.
        const uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(connection, m_nWindow, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        m_shapeTimer.start();
    } else {
        m_shapeTimer.stop();
        if (m_bPressed) {
            m_bPressed = false;
            m_canvas.mouseRelease(QPointF());
        }
    }
    updateShape();
    xcb_flush(connection);
}

// An inactive window gets zero rectangles, an empty input shape that lets clicks through to what
// lies below.
void CanvasInputWindow::updateShape()
{
    if (!m_nWindow)
        return;
    // The area in the window's own coordinates, less the program's panels.
    QRegion region;
    if (m_bActive) {
        region = QRegion(QRect(QPoint(), m_rcArea.size()));
        // Screen frames become window coordinates: with the area at (100,50), a panel at (300,80)
        // is cut out at (200,30).
        for (const QRect &frame : OwnWindows::programPanelFrames())
            region -= frame.translated(-m_rcArea.topLeft());
    }
    std::vector<xcb_rectangle_t> rects;
    for (const QRect &r : region)
        rects.push_back({int16_t(r.x()), int16_t(r.y()), uint16_t(r.width()), uint16_t(r.height())});
    xcb_shape_rectangles(QX11Info::connection(), XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED,
        m_nWindow, 0, 0, uint32_t(rects.size()), rects.data());
    xcb_flush(QX11Info::connection());
}

// Returning true keeps Qt from handling the event further, so it is done only for this window's
// events; others pass on.
bool CanvasInputWindow::nativeEventFilter(const QByteArray &eventType, void *message, long *)
{
    if (eventType != "xcb_generic_event_t" || !m_nWindow)
        return false;
    auto *event = static_cast<xcb_generic_event_t *>(message);
    // The top bit marks events sent by another client and is not part of the type.
    const uint8_t type = event->response_type & 0x7f;
    if (type == XCB_BUTTON_PRESS || type == XCB_BUTTON_RELEASE) {
        auto *button = reinterpret_cast<xcb_button_press_event_t *>(event);
        if (button->event != m_nWindow)
            return false;
        // Only the left button draws.
        if (button->detail != 1)
            return true;
        const QPoint point(button->event_x, button->event_y);
        if (type == XCB_BUTTON_PRESS) {
            // Each press restarts the clock, so a third quick press counts as a double click
            // again.
            const bool bDouble = m_lastPress.isValid() && m_lastPress.elapsed() < kDoubleClickMs
                && (point - m_ptLastPress).manhattanLength() <= kDoubleClickReach;
            m_lastPress.start();
            m_ptLastPress = point;
            m_bPressed = true;
            if (bDouble)
                m_canvas.mouseDoubleClick(point);
            else
                m_canvas.mousePress(point);
        } else if (m_bPressed) {
            m_bPressed = false;
            m_canvas.mouseRelease(point);
        }
        return true;
    }
    if (type == XCB_MOTION_NOTIFY) {
        auto *motion = reinterpret_cast<xcb_motion_notify_event_t *>(event);
        if (motion->event != m_nWindow)
            return false;
        if (m_bPressed)
            m_canvas.mouseMove(QPointF(motion->event_x, motion->event_y));
        return true;
    }
    return false;
}

} // namespace delmorra
