#include "uikit/UiKitZoom.h"

#include "Framework/YkResourceMgr.h"

QSize UiKitZoom::zoomedSize(const QSize &size)
{
    const double zoom = YkResourceMgr::getZoomDPI();
    const double factor = zoom > 1.25 ? zoom : 1.0;
    return QSize(int(size.width() * factor * 0.5), int(size.height() * factor * 0.5));
}
