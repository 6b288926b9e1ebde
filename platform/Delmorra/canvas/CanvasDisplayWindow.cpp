#include "CanvasDisplayWindow.h"

#include "DrawingCanvas.h"
#include "OwnWindows.h"

#include <QBitmap>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <QWindow>
#include <QX11Info>

#include <xcb/shape.h>
#include <xcb/xcb.h>

namespace delmorra {

namespace {
// Without an alpha channel a pixel is shown when at least this opaque.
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
    const bool bShown = !m_canvas.layer()->isEmpty() || m_canvas.isTyping();
    m_image = picture();
    if (!m_bTranslucent) {
        // The shape: every pixel opaque enough, shown in its full colour.
        QImage plain = m_image.convertToFormat(QImage::Format_ARGB32);
        QImage mask(plain.size(), QImage::Format_MonoLSB);
        // Bit 1 (black, colour 1) shows a pixel; bit 0 (white) leaves it out.
        mask.setColorCount(2);
        mask.setColor(0, qRgb(255, 255, 255));
        mask.setColor(1, qRgb(0, 0, 0));
        mask.fill(0);
        for (int y = 0; y < plain.height(); ++y) {
            QRgb *line = reinterpret_cast<QRgb *>(plain.scanLine(y));
            uchar *bits = mask.scanLine(y);
            for (int x = 0; x < plain.width(); ++x) {
                if (qAlpha(line[x]) >= kShapeAlpha) {
                    bits[x >> 3] |= uchar(1u << (x & 7));
                    line[x] |= 0xff000000;
                }
            }
        }
        m_image = plain;
        setMask(QBitmap::fromImage(mask));
    }
    if (bShown && !isVisible())
        show();
    else if (!bShown && isVisible())
        hide();
    if (bShown) {
        update();
        if (m_canvas.isTyping())
            takeKeyboard(40);
    }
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
