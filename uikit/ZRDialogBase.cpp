/*
 * Puts the dialog in front of its own events as their filter, so a mouse press can be swallowed
 * before any handler of the window runs, and reacts to window state changes after that.
 */
#include "uikit/ZRDialogBase.h"

#include <QEvent>
#include <QToolButton>

ZRDialogBase::ZRDialogBase(QWidget *parent, Qt::WindowFlags flags, bool b)
    : YkDialogBase(parent, flags, b)
{
    installEventFilter(this);
}

ZRDialogBase::~ZRDialogBase() = default;

bool ZRDialogBase::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this && event->type() == QEvent::MouseButtonPress
        && (isFullScreen() || isMaximized() || isMinimized())) {
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ZRDialogBase::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowStateChange) {
        for (const char *name : {"btnMaximize", "btnRestore"}) {
            QToolButton *pButton = findChild<QToolButton *>(QLatin1String(name));
            if (pButton) {
                // The button may have moved from under the cursor without a leave event, so the
                // flag is cleared by hand.
                pButton->setAttribute(Qt::WA_UnderMouse, false);
                pButton->repaint();
            }
        }
    }
    QWidget::changeEvent(event);
}
