#include "uikit/YkAutoMoveScrollArea.h"

#include <QScrollBar>

YkAutoMoveScrollArea::YkAutoMoveScrollArea(QWidget *parent)
    : QScrollArea(parent)
{
}

YkAutoMoveScrollArea::~YkAutoMoveScrollArea() { }

// The child's position in its parent, mapped from the child's own coordinates:
// for a child of the scrolled widget this is twice its distance from the top
// of the view, which the halving below relies on.
int YkAutoMoveScrollArea::childTop(QWidget *child) const
{
    return child->mapTo(const_cast<YkAutoMoveScrollArea *>(this), child->pos()).y();
}

void YkAutoMoveScrollArea::scrollToWidget(QWidget *child, int xmargin, int ymargin)
{
    ensureWidgetVisible(child, xmargin, ymargin);
    QScrollBar *bar = verticalScrollBar();
    int y = childTop(child);
    if (bar->value() >= y)
        return;
    bar->setValue(bar->value() + viewport()->height() - child->height());
    y = childTop(child);
    if (bar->value() != y)
        bar->setValue(bar->value() + (y - bar->value()) / 2);
}
