#pragma once

#include <QColor>

// Border of the webcam overlay.
struct BorderStyle
{
    QColor color = QColor(115, 115, 115, 100);
    int width = 4;
};
