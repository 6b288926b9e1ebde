/*
 * Moves a pop-up to one of the four corners of the anchor rectangle, keeping the size it has at
 * the call.
 */
#include "uikit/PopupPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void PopupPlacement::besideAnchor(QWidget *popup, QWidget *anchor, const QRect &anchorRect)
{
    if (!popup || !anchor || anchorRect.isEmpty())
        return;
    QRect g = popup->geometry();
    QScreen *screen = QGuiApplication::primaryScreen();
    const QSize screenSize = screen ? screen->geometry().size() : QSize(1920, 1080);
    const QPoint p = anchor->mapToGlobal(anchorRect.bottomLeft());
    // On a screen 1080 high, a bottom edge at 900 plus a pop-up 200 high makes 1100, so it opens
    // above.
    const bool bFitsBelow = p.y() + g.height() <= screenSize.height();
    const bool bTooWide = p.x() + g.width() > screenSize.width();
    if (bFitsBelow && !bTooWide)
        g.moveTopLeft(p);
    else if (bFitsBelow)
        g.moveTopRight(anchor->mapToGlobal(anchorRect.bottomRight()));
    else if (bTooWide)
        g.moveBottomRight(anchor->mapToGlobal(anchorRect.topRight()));
    else
        g.moveBottomLeft(anchor->mapToGlobal(anchorRect.topLeft()));
    popup->setGeometry(g);
}
