/*
 * Scales sizes to the display's zoom in two ways. Picture sizes and lengths use a factor that
 * stays at 1 up to 1.25; zoomForm walks a widget tree and scales limits, margins and spacing by
 * the framework's own rounding. It multiplies whatever it finds, so a second call would enlarge
 * the form again.
 */
#include "uikit/UiKitZoom.h"

#include "Framework/YkResourceMgr.h"

#include <QLayout>
#include <QVariant>
#include <QWidget>

namespace {

double pictureFactor()
{
    const double zoom = YkResourceMgr::getZoomDPI();
    // A zoom of exactly 1.25 still gives 1.0, while 1.5 gives 1.5.
    return zoom > 1.25 ? zoom : 1.0;
}

} // namespace

QSize UiKitZoom::zoomedSize(const QSize &size)
{
    const double factor = pictureFactor();
    // A 40 x 40 picture becomes 20 x 20 at zoom 1 and 30 x 30 at 1.5; fractions are cut off.
    return QSize(int(size.width() * factor * 0.5), int(size.height() * factor * 0.5));
}

int UiKitZoom::zoomedLength(int nLength)
{
    return int(nLength * pictureFactor());
}

void UiKitZoom::zoomForm(QWidget *pRoot)
{
    if (!pRoot || YkResourceMgr::getZoomDPI() == 1.0)
        return;
    zoomWidgetLimits(pRoot);
    if (pRoot->layout())
        zoomLayout(pRoot->layout());
    for (QObject *pChild : pRoot->children()) {
        // A child that is a window of its own is not part of this form.
        if (auto *pWidget = qobject_cast<QWidget *>(pChild); pWidget && !pWidget->isWindow())
            zoomForm(pWidget);
    }
}

void UiKitZoom::zoomLayout(QLayout *pLayout)
{
    const QMargins margins = pLayout->contentsMargins();
    pLayout->setContentsMargins(YkResourceMgr::zoomedPixels(margins.left()),
        YkResourceMgr::zoomedPixels(margins.top()), YkResourceMgr::zoomedPixels(margins.right()),
        YkResourceMgr::zoomedPixels(margins.bottom()));
    if (pLayout->spacing() > 0)
        pLayout->setSpacing(YkResourceMgr::zoomedPixels(pLayout->spacing()));
    for (int i = 0; i < pLayout->count(); ++i) {
        // Only nested layouts are entered here; widgets are reached through the child walk in
        // zoomForm, so none is scaled twice.
        if (QLayout *pInner = pLayout->itemAt(i)->layout())
            zoomLayout(pInner);
    }
}

// Qt's style sheet marks each limit it set from the skin, which is zoomed
// already; only the others came from the form.
void UiKitZoom::zoomWidgetLimits(QWidget *pWidget)
{
    auto fromSkin = [pWidget](const char *pszMarker) { return pWidget->property(pszMarker).toBool(); };
    QSize minimum = pWidget->minimumSize();
    if (!fromSkin("_q_stylesheet_minw"))
        minimum.setWidth(YkResourceMgr::zoomedPixels(minimum.width()));
    if (!fromSkin("_q_stylesheet_minh"))
        minimum.setHeight(YkResourceMgr::zoomedPixels(minimum.height()));
    QSize maximum = pWidget->maximumSize();
    // QWIDGETSIZE_MAX stands for no limit and must not be scaled.
    if (maximum.width() < QWIDGETSIZE_MAX && !fromSkin("_q_stylesheet_maxw"))
        maximum.setWidth(YkResourceMgr::zoomedPixels(maximum.width()));
    if (maximum.height() < QWIDGETSIZE_MAX && !fromSkin("_q_stylesheet_maxh"))
        maximum.setHeight(YkResourceMgr::zoomedPixels(maximum.height()));
    pWidget->setMinimumSize(minimum);
    pWidget->setMaximumSize(maximum);
}
