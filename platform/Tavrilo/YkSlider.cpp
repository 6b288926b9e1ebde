/*
 * Handles left clicks beside the handle itself and leaves other presses, dragging included, to
 * QSlider.
 */
#include "Tavrilo/YkSlider.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>

YkSlider::YkSlider(QWidget *parent)
    : YkSlider(Qt::Horizontal, parent)
{
}

YkSlider::YkSlider(Qt::Orientation orientation, QWidget *parent)
    : QSlider(orientation, parent)
{
}

void YkSlider::mousePressEvent(QMouseEvent *event)
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    if (event->button() != Qt::LeftButton || handle.contains(event->pos())) {
        QSlider::mousePressEvent(event);
        return;
    }
    const bool bHorizontal = orientation() == Qt::Horizontal;
    const int nSpan = bHorizontal ? width() - handle.width() : height() - handle.height();
    // Half the handle is taken off so that its centre lands under the pointer. Example: width 210,
    // handle 10, range 0 to 100: a click at 105 gives 100 of 200, so 50.
    const int nPos = bHorizontal ? event->pos().x() - handle.width() / 2 : event->pos().y() - handle.height() / 2;
    const int nValue = QStyle::sliderValueFromPosition(minimum(), maximum(), nPos, qMax(nSpan, 1), option.upsideDown);
    setSliderPosition(nValue);
    // With tracking off, setSliderPosition alone would leave value() unchanged.
    triggerAction(QAbstractSlider::SliderMove);
    event->accept();
}
