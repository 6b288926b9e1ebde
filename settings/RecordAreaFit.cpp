#include "settings/RecordAreaFit.h"

namespace RecordAreaFit {

namespace {

// One axis: [low, high) on a display [0, size).
void fitAxis(std::int32_t &low, std::int32_t &high, int size)
{
    if (high - low > size) {
        low = 0;
        high = size;
        return;
    }
    if (high - low < kMinSide)
        high = low + kMinSide;
    // The display ends at size (exclusive), like the area's right edge, so
    // an area that touches the edge stays where it is.
    if (high > size) {
        low -= high - size;
        high = size;
    }
    if (low < 0) {
        high -= low;
        low = 0;
    }
}

} // namespace

ScRect fitToDisplay(const ScRect &area, int width, int height)
{
    ScRect fitted = area;
    fitAxis(fitted.left, fitted.right, width);
    fitAxis(fitted.top, fitted.bottom, height);
    return fitted;
}

QRect centredOn(int width, int height, const QRect &display)
{
    QRect rc(0, 0, width, height);
    rc.moveCenter(QPoint((display.left() + display.right()) / 2, (display.top() + display.bottom()) / 2));
    return rc;
}

QSize lockedSize(int width, int height, double ratio, bool bWidthTyped)
{
    if (ratio <= 0)
        return QSize(width, height);
    if (bWidthTyped)
        return QSize(width, int(width / ratio));
    return QSize(int(ratio * height), height);
}

QRect widenedToMinimum(const QRect &rc)
{
    QRect widened = rc;
    if (widened.width() < kMinSide)
        widened.setRight(widened.left() + kMinSide - 1);
    if (widened.height() < kMinSide)
        widened.setBottom(widened.top() + kMinSide - 1);
    return widened;
}

} // namespace RecordAreaFit
