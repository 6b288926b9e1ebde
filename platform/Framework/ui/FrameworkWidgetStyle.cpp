#include "Framework/Framework.h"

#include <QAbstractScrollArea>
#include <QFrame>
#include <QStyle>
#include <QVariant>
#include <QWidget>

// Styling a widget needs Qt Widgets, so this part of Framework is built into
// the window library; the rest of the class is in the widget-free core.
bool Framework::customizeWidgetStyle(QWidget *widget)
{
    if (!widget)
        return false;
    widget->setAttribute(Qt::WA_StyledBackground, true);
    widget->setProperty("ykCustomized", true);
    if (auto *frame = qobject_cast<QFrame *>(widget))
        frame->setFrameShape(QFrame::NoFrame);
    if (auto *area = qobject_cast<QAbstractScrollArea *>(widget))
        area->viewport()->setAttribute(Qt::WA_StyledBackground, true);
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
    return true;
}
