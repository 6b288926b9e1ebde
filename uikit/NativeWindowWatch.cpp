/*
 * Compares the widget's present native window with the caller's pWatched, so repeated calls don't
 * install the filter twice.
 */
#include "uikit/NativeWindowWatch.h"

#include <QWidget>
#include <QWindow>

void NativeWindowWatch::follow(QObject *pFilter, QWidget *pWindow, QPointer<QWindow> &pWatched)
{
    QWindow *pHandle = pWindow->windowHandle();
    if (pHandle == pWatched)
        return;
    if (pWatched)
        pWatched->removeEventFilter(pFilter);
    pWatched = pHandle;
    if (pHandle)
        pHandle->installEventFilter(pFilter);
}
