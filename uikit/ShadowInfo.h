#pragma once

#include <QColor>

// Drop shadow of a drawn text or picture object; owned by the object's user
// and edited in place by ShadowSetDlg.
struct ShadowInfo
{
    bool enabled = false;
    QColor color = Qt::black;
    int offsetX = 0;
    int offsetY = 0;
    int blur = 0;
};
