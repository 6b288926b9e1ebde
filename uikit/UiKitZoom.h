#pragma once

#include <QSize>

// Display-zoom scaling of the skins' pictures, which are drawn at twice the
// size: half the pixel size, times the zoom factor once it is above 125 %.
class UiKitZoom
{
public:
    static QSize zoomedSize(const QSize &size);
};
