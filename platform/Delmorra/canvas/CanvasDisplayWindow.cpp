#include "CanvasDisplayWindow.h"

#include "DrawingCanvas.h"
#include "OwnWindows.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <QWindow>
#include <QX11Info>

#include <xcb/shape.h>
#include <xcb/xcb.h>

namespace delmorra {

namespace {
// Without an alpha channel a pixel is shown (in its full colour) when at
// least this opaque.
constexpr int kShapeAlpha = 96;
constexpr int kKeyboardRetryMs = 25;
} // namespace

CanvasDisplayWindow::CanvasDisplayWindow(DrawingCanvas &canvas, const QRect &area)
    : QWidget(nullptr,
          Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint | Qt::Tool)
    , m_canvas(canvas)
    , m_bTranslucent(QX11Info::isPlatformX11() && QX11Info::isCompositingManagerRunning())
{
    setObjectName("CanvasDisplayWindow");
    setAttribute(Qt::WA_ShowWithoutActivating);
    if (m_bTranslucent)
        setAttribute(Qt::WA_TranslucentBackground);
    setGeometry(area);
    // No pointer input at all (an empty input shape): clicks go to the
    // input window or through. Not Qt's transparent-for-input flag, which
    // would also leave out the keys typed into a text box.
    xcb_connection_t *connection = QX11Info::connection();
    xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED,
        xcb_window_t(winId()), 0, 0, 0, nullptr);
    xcb_flush(connection);
    OwnWindows::addEngineWindow(ScWindow(winId()));
}

CanvasDisplayWindow::~CanvasDisplayWindow()
{
    OwnWindows::removeEngineWindow(ScWindow(winId()));
}

QImage CanvasDisplayWindow::picture() const
{
    QImage image = m_canvas.layer()->screenImage();
    if (image.size() != size()) {
        QImage sized(size(), QImage::Format_ARGB32_Premultiplied);
        sized.fill(Qt::transparent);
        QPainter painter(&sized);
        painter.drawImage(0, 0, image);
        image = sized;
    }
    QPainter painter(&image);
    m_canvas.paintDecorations(painter);
    return image;
}

void CanvasDisplayWindow::refresh()
{
    const CanvasLayerPtr layer = m_canvas.layer();
    // Only the part that holds anything is looked at (all of it while a
    // selection or a text box is drawn over it).
    const QRect area = m_canvas.hasDecorations() ? rect() : layer->bounds() & rect();
    bool bShown = !area.isEmpty();
    if (bShown)
        m_image = picture();
    if (bShown && !m_bTranslucent)
        bShown = shapeTo(area);
    if (bShown && !isVisible())
        show();
    else if (!bShown && isVisible())
        hide();
    if (bShown) {
        update(area | m_rcShown);
        if (m_canvas.isTyping())
            takeKeyboard(40);
    }
    m_rcShown = area;
}

bool CanvasDisplayWindow::shapeTo(const QRect &area)
{
    // One rectangle per run of shown pixels on a line: already in the
    // banded order a region is made of.
    QVector<QRect> runs;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(m_image.scanLine(y));
        int start = -1;
        for (int x = area.left(); x <= area.right() + 1; ++x) {
            const bool bOpaque = x <= area.right() && qAlpha(line[x]) >= kShapeAlpha;
            if (bOpaque) {
                line[x] = qUnpremultiply(line[x]) | 0xff000000;
                if (start < 0)
                    start = x;
            } else if (start >= 0) {
                runs.append(QRect(start, y, x - start, 1));
                start = -1;
            }
        }
    }
    if (runs.isEmpty())
        return false; // an empty mask would show the whole window
    QRegion shape;
    shape.setRects(runs.constData(), runs.size());
    setMask(shape);
    return true;
}

void CanvasDisplayWindow::takeKeyboard(int nTries)
{
    if (!m_canvas.isTyping() || !isVisible())
        return;
    // The window is left alone by the window manager, so it takes the
    // keyboard itself, and only once mapped (X refuses it before).
    if (!windowHandle() || !windowHandle()->isExposed()) {
        if (nTries > 0)
            QTimer::singleShot(kKeyboardRetryMs, this, [this, nTries] { takeKeyboard(nTries - 1); });
        return;
    }
    xcb_connection_t *connection = QX11Info::connection();
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_POINTER_ROOT, xcb_window_t(winId()), XCB_CURRENT_TIME);
    xcb_flush(connection);
}

void CanvasDisplayWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, m_image);
}

void CanvasDisplayWindow::keyPressEvent(QKeyEvent *event)
{
    m_canvas.keyPress(event->key(), event->text());
}

} // namespace delmorra
