#include "uikit/ToolBarMenu.h"

#include <QMouseEvent>

ToolBarMenu::ToolBarMenu(QWidget *parent)
    : QMenu(parent)
{
}

void ToolBarMenu::mouseReleaseEvent(QMouseEvent *event)
{
    QAction *pAction = actionAt(event->pos());
    // Separators and disabled entries behave as in a plain menu.
    if (pAction && !pAction->isSeparator() && pAction->isEnabled()) {
        pAction->activate(QAction::Trigger);
        return;
    }
    QMenu::mouseReleaseEvent(event);
}
