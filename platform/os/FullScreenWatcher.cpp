/*
 * Filters out repeated full-screen reports and stores a new state before signalling it, so that
 * slots calling isFullScreen() read the new value.
 */
#include "os/FullScreenWatcher.h"

FullScreenWatcher::FullScreenWatcher(QObject *pParent)
    : QObject(pParent)
{
}

void FullScreenWatcher::setFullScreen(bool bFullScreen)
{
    if (bFullScreen == m_bFullScreen)
        return;
    m_bFullScreen = bFullScreen;
    emit sgFullScreenChanged(bFullScreen);
}
