#include "CanvasDisplayWindow.h"

#include "DrawingCanvas.h"
#include "OwnWindows.h"

#include <QBitmap>
#include <QKeyEvent>
#include <QPainter>
#include <QX11Info>

namespace delmorra {

namespace {
// Without an alpha channel a pixel is shown when at least this opaque.
constexpr int kShapeAlpha = 96;
} // namespace

CanvasDisplayWindow::CanvasDisplayWindow(DrawingCanvas &canvas, const QRect &area)
    : QWidget(nullptr,
          Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint | Qt::Tool
              | Qt::WindowTransparentForInput)
    , m_canvas(canvas)
    , m_bTranslucent(QX11Info::isPlatformX11() && QX11Info::isCompositingManagerRunning())
{
    setObjectName("CanvasDisplayWindow");
    setAttribute(Qt::WA_ShowWithoutActivating);
    if (m_bTranslucent)
        setAttribute(Qt::WA_TranslucentBackground);
    setGeometry(area);
    winId();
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
        if (m_canvas.isTyping() && !isActiveWindow())
            activateWindow();
    }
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
