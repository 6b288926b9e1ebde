/*
 * Repaints the camera picture with the drawing on top, both on a timer and when the canvas reports
 * a change, and feeds the mouse and keys to that same canvas. One offset, m_scroll, is subtracted
 * when painting and added to mouse positions, which keeps strokes under the pointer. The pictures
 * and the flip type are held by reference and must outlive the view.
 */
#include "CameraCanvasView.h"

#include "CameraPictures.h"
#include "DrawingCanvas.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace delmorra {

namespace {

// The live picture is shown at this pace while drawing.
constexpr int kFrameMs = 40;

} // namespace

CameraCanvasView::CameraCanvasView(QWidget *host, const CameraPictures &pictures, const std::atomic<int> &flipType,
    std::shared_ptr<DrawingCanvas> canvas)
    : QWidget(host)
    , m_pictures(pictures)
    , m_nFlipType(flipType)
    , m_pCanvas(std::move(canvas))
{
    setObjectName(QStringLiteral("DelmorraCameraCanvas"));
    // Qt then does not clear the background, so paintEvent has to cover the whole widget; its
    // black fill does that.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    QPointer<CameraCanvasView> self(this);
    m_pCanvas->setChangedHandler([self] {
        // The update is queued to the application object's thread and self is tested there, so a
        // change reported just before the view goes finds it null.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self] {
            if (self)
                self->update();
        }, Qt::QueuedConnection);
    });
    connect(&m_frames, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    m_frames.start(kFrameMs);
}

CameraCanvasView::~CameraCanvasView()
{
    // The canvas is shared and can outlive the view.
    m_pCanvas->setChangedHandler(nullptr);
}

void CameraCanvasView::setViewport(const QRect &rcGlobal)
{
    if (!parentWidget())
        return;
    setGeometry(QRect(parentWidget()->mapFromGlobal(rcGlobal.topLeft()), rcGlobal.size()));
    raise();
    show();
}

void CameraCanvasView::setScroll(int nHorizontal, int nVertical)
{
    m_scroll = QPoint(qMax(0, nHorizontal), qMax(0, nVertical));
    update();
}

void CameraCanvasView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    const QImage picture = m_pictures.fullPicture(m_nFlipType);
    if (picture.isNull())
        return;
    painter.translate(-m_scroll);
    painter.drawImage(0, 0, m_pCanvas->render(picture));
    m_pCanvas->paintDecorations(painter);
}

QPointF CameraCanvasView::toPicture(const QPoint &pt) const
{
    // With a scroll of (100, 50), a click at (10, 10) is picture pixel (110, 60).
    return QPointF(pt + m_scroll);
}

void CameraCanvasView::mousePressEvent(QMouseEvent *event)
{
    setFocus();
    if (event->button() == Qt::LeftButton)
        m_pCanvas->mousePress(toPicture(event->pos()));
}

void CameraCanvasView::mouseMoveEvent(QMouseEvent *event)
{
    // In a move event button() is always NoButton; buttons() tells what is held.
    if (event->buttons() & Qt::LeftButton)
        m_pCanvas->mouseMove(toPicture(event->pos()));
}

void CameraCanvasView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pCanvas->mouseRelease(toPicture(event->pos()));
}

void CameraCanvasView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pCanvas->mouseDoubleClick(toPicture(event->pos()));
}

void CameraCanvasView::keyPressEvent(QKeyEvent *event)
{
    m_pCanvas->keyPress(event->key(), event->text());
}

} // namespace delmorra
