#include "screenshot/DlgPaintToScreen.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
const QColor kFrameLine(0, 153, 255);
} // namespace

DlgPaintToScreen::DlgPaintToScreen(QWidget *parent, bool bFixedSize)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool)
{
    setObjectName("DlgPaintToScreen");
    setAttribute(Qt::WA_TranslucentBackground);
    if (bFixedSize)
        setFixedSize(140, 140);
}

void DlgPaintToScreen::setImage(const QImage &image)
{
    m_image = image;
    if (!image.isNull())
        resize(image.width() + 2 * kMargin, image.height() + 2 * kMargin);
    update();
}

void DlgPaintToScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QRect rcImage = rect();
    if (m_bHoverClose) {
        // A soft shadow in the margin marks the picture as a window of its own.
        for (int i = 0; i < kMargin; i += 3)
            painter.fillRect(rect().adjusted(i, i, -i, -i), QColor(0, 0, 0, 8 + i));
        rcImage = rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    }
    if (!m_background.isNull())
        painter.drawImage(rcImage, m_background);
    if (!m_image.isNull())
        painter.drawImage(rcImage, m_image);
    if (m_bHoverClose) {
        painter.setPen(kFrameLine);
        painter.drawRect(rcImage.adjusted(-1, -1, 0, 0));
    }
}

void DlgPaintToScreen::mousePressEvent(QMouseEvent *event)
{
    if (m_bHoverClose && event->button() == Qt::LeftButton)
        m_ptDrag = event->globalPos() - frameGeometry().topLeft();
}

void DlgPaintToScreen::mouseMoveEvent(QMouseEvent *event)
{
    if (m_bHoverClose && (event->buttons() & Qt::LeftButton))
        move(event->globalPos() - m_ptDrag);
}

void DlgPaintToScreen::mouseDoubleClickEvent(QMouseEvent *)
{
    if (m_bHoverClose)
        close();
}

void DlgPaintToScreen::keyPressEvent(QKeyEvent *event)
{
    if (m_bHoverClose && event->key() == Qt::Key_Escape)
        close();
}

void DlgPaintToScreen::closeEvent(QCloseEvent *event)
{
    event->accept();
    if (m_bFinished)
        return;
    m_bFinished = true;
    emit finished(0);
}
