/*
 * Decodes the picture anew at each paint, so nothing is cached; an empty path or a failed read
 * leaves the area between the margins without a picture.
 */
#include "uikit/ThumbFrame.h"

#include "Framework/YkPicture.h"

#include <QImage>
#include <QPainter>

ThumbFrame::ThumbFrame(QWidget *parent)
    : QFrame(parent)
{
}

ThumbFrame::~ThumbFrame() { }

void ThumbFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (m_strImagePath.isEmpty())
        return;
    // A sticker folder is the user's to fill: decoded only within the limit.
    QImage image;
    if (YkPicture::read(m_strImagePath, &image) != YkPicture::Read)
        return;
    const QRect area = rect().adjusted(m_nLeftMargin, 0, -m_nRightMargin, 0);
    QSize target = image.size().scaled(area.size(), Qt::KeepAspectRatio);
    // An odd width grows by one pixel, 53 to 54 say; being below the area's width, it still fits.
    if (target.width() < area.width() && target.width() % 2 == 1)
        target.rwidth() += 1;
    QRect place(QPoint(0, 0), target);
    place.moveCenter(area.center());
    painter.drawImage(place, image);
}
