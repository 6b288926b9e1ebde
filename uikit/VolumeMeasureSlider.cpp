/*
 * Draws a normal styled slider and then a level bar over its groove, cut off at a length that
 * depends on both the last reported level and the slider's position. setVolumeMeasure() stores the
 * level and schedules a repaint; paintEvent() lets the style draw first, then passes the groove
 * and handle rectangles to drawLevelBar(). The tool tip follows the value through a signal
 * connection.
 */
#include "uikit/VolumeMeasureSlider.h"

#include <QPainter>
#include <QStyleOptionSlider>
#include <QWheelEvent>

VolumeMeasureSlider::VolumeMeasureSlider(QWidget *parent)
    : QSlider(parent)
{
    connect(this, &QSlider::valueChanged, this, [this](int value) { setToolTip(QString::number(value)); });
}

QString VolumeMeasureSlider::measureMargin() const
{
    return QString("%1,%2,%3,%4")
        .arg(m_nMarginTop)
        .arg(m_nMarginRight)
        .arg(m_nMarginBottom)
        .arg(m_nMarginLeft);
}

void VolumeMeasureSlider::setMeasureMargin(const QString &text)
{
    // Malformed text leaves all four margins as they were: it must split into exactly four parts.
    // Spaces around a part are dropped, and a part that is not a number becomes 0, so "1, 2,x,4"
    // gives 1, 2, 0, 4.
    if (text.isEmpty() || text == measureMargin())
        return;
    const QStringList parts = text.split(',');
    if (parts.size() != 4)
        return;
    m_nMarginTop = parts.at(0).trimmed().toInt();
    m_nMarginRight = parts.at(1).trimmed().toInt();
    m_nMarginBottom = parts.at(2).trimmed().toInt();
    m_nMarginLeft = parts.at(3).trimmed().toInt();
}

void VolumeMeasureSlider::setValueWithTip(int value)
{
    setValue(value);
    // setValue() emits valueChanged only when the value really changes, so the tip is set here as
    // well; otherwise setting 0 on a new slider would leave it without one.
    setToolTip(QString::number(value));
}

void VolumeMeasureSlider::setVolumeMeasure(float f)
{
    m_fLevel = f;
    update();
}

void VolumeMeasureSlider::wheelEvent(QWheelEvent *event)
{
    if (m_bWheelDisabled) {
        event->accept(); // consumed: nothing behind the slider scrolls either
        return;
    }
    QSlider::wheelEvent(event);
}

void VolumeMeasureSlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    if (tickPosition() != NoTicks)
        option.subControls |= QStyle::SC_SliderTickmarks;
    style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);
    // Both rectangles come from the same option the style has just drawn with, so the bar lines up
    // with the visible groove and handle.
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    drawLevelBar(painter, groove, handle);
}

void VolumeMeasureSlider::drawLevelBar(QPainter &painter, const QRect &groove, const QRect &handle)
{
    // A slider without range shows no level.
    const float ratio = maximum() != 0 ? float(value()) / float(maximum()) : 0.0f;
    const bool horizontal = orientation() == Qt::Horizontal;
    // For a slider 200 pixels wide at value 50 of 100 with level 0.5, this gives 200 * 0.5 * 0.5 =
    // 50 pixels.
    const int length = int((horizontal ? width() : height()) * m_fLevel * ratio);
    QRect clip = groove;
    if (horizontal)
        clip.setWidth(length);
    else
        clip.setHeight(length);
    // The bar is drawn at its full length and only the clip shortens it, so its rounded ends stay
    // at the ends of the groove while the level cuts it straight.
    painter.setClipRect(clip);
    const QRect bar = groove.adjusted(m_nMarginLeft, m_nMarginTop, -m_nMarginRight, -m_nMarginBottom);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(m_clrMeasure, 2, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(m_clrMeasure);
    // The bar never covers the handle.
    const bool crossesHandle = horizontal ? bar.right() > handle.left() : bar.bottom() > handle.top();
    if (crossesHandle) {
        // The bar is split around the handle. QRect's right() is the last column inside, so a
        // handle covering columns 40 to 49 gives a first part ending at 39 and a second starting
        // at 50.
        QRect before = bar, after = bar;
        if (horizontal) {
            before.setRight(handle.left() - 1);
            after.setLeft(handle.right() + 1);
        } else {
            before.setBottom(handle.top() - 1);
            after.setTop(handle.bottom() + 1);
        }
        painter.drawRoundedRect(before, m_fXRadius, m_fYRadius, Qt::AbsoluteSize);
        painter.drawRoundedRect(after, m_fXRadius, m_fYRadius, Qt::AbsoluteSize);
    } else {
        painter.drawRoundedRect(bar, m_fXRadius, m_fYRadius, Qt::AbsoluteSize);
    }
    painter.setClipRect(rect());
}
