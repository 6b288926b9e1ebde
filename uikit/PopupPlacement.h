#pragma once

#include <QRect>

class QWidget;

// Where a small pop-up opens beside the control that opened it.
class PopupPlacement
{
public:
    // Below anchorRect (in anchor's coordinates), left-aligned; right-aligned
    // when it would pass the screen's right edge; above it when there is no
    // room below.
    static void besideAnchor(QWidget *popup, QWidget *anchor, const QRect &anchorRect);
};
