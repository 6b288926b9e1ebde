#include "screenshot/DlgPaintToScreen.h"

#include <QPainter>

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
    if (!m_background.isNull())
        painter.drawImage(rect(), m_background);
    if (!m_image.isNull())
        painter.drawImage(rect(), m_image);
}
