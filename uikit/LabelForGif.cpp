/*
 * Paints the movie's current frame in place of QLabel's own drawing, and leaves labels without a
 * valid movie to QLabel.
 */
#include "uikit/LabelForGif.h"

#include <QMovie>
#include <QPainter>

LabelForGif::LabelForGif(QWidget *parent)
    : QLabel(parent)
{
}

LabelForGif::~LabelForGif() { }

void LabelForGif::paintEvent(QPaintEvent *event)
{
    QMovie *player = movie();
    if (!player || !player->isValid()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Source mode copies the frame's alpha instead of blending, so transparent pixels also
    // overwrite what was there.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const QPixmap frame = player->currentPixmap();
    if (hasScaledContents())
        painter.drawPixmap(0, 0, frame.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    else
        painter.drawPixmap(0, 0, frame);
}
