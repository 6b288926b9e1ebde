#pragma once

#include <QSize>

class QLayout;
class QWidget;

// Display-zoom scaling of the skins' pictures, which are drawn at twice the
// size: half the pixel size, times the zoom factor once it is above 125 %.
class UiKitZoom
{
public:
    static QSize zoomedSize(const QSize &size);
    // A length that goes with such a picture, given at 100 %: times the
    // same factor (so unchanged up to 125 %).
    static int zoomedLength(int nLength);
    // The pixel sizes a generated form gives (layout margins and spacing,
    // minimum and maximum sizes) at the display's zoom. Call it once, right
    // after the form is built, on a form whose layouts all state their
    // margins and spacing (a style default is scaled by the style already).
    // Limits the skin set are zoomed with the skin and stay as they are.
    static void zoomForm(QWidget *pRoot);

private:
    static void zoomLayout(QLayout *pLayout);
    static void zoomWidgetLimits(QWidget *pWidget);
};
