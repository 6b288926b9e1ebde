#include "uikit/TextWidget.h"

#include "Framework/YkProductInfo.h"

#include <QPainter>

TextWidget::TextWidget(QWidget *parent)
    : QWidget(parent)
{
}

void TextWidget::paintEvent(QPaintEvent *)
{
    // The opposite brand test to the line edit's placeholder, on purpose: for a
    // given brand exactly one of the two uses the softer grey.
    QColor color = YkProductInfo::instance()->brand() != QLatin1String("Plimsoll") ? QColor("#b9b3b8")
                                                                                   : QColor(Qt::lightGray);
    if (m_clrText.isValid())
        color = m_clrText;
    QPainter painter(this);
    painter.setPen(color);
    if (parentWidget())
        painter.setFont(parentWidget()->font());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_strText);
}
