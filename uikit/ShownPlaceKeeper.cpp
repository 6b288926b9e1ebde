#include "uikit/ShownPlaceKeeper.h"

#include "uikit/ShownPlace.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

ShownPlaceKeeper::ShownPlaceKeeper(QWidget *pWindow)
    : QObject(pWindow)
    , m_pWindow(pWindow)
{
    pWindow->installEventFilter(this);
}

bool ShownPlaceKeeper::eventFilter(QObject *pWatched, QEvent *pEvent)
{
    if (pWatched == m_pWindow && pEvent->type() == QEvent::Show) {
        m_bShowing = true;
        watchHandle();
    } else if (pWatched == m_pHandle && pEvent->type() == QEvent::Expose && m_bShowing && m_pHandle->isExposed()) {
        m_bShowing = false;
        checkShownPlace();
    }
    return false;
}

// The native window can be made anew (a change of window flags): the one
// being shown is watched.
void ShownPlaceKeeper::watchHandle()
{
    QWindow *pHandle = m_pWindow->windowHandle();
    if (pHandle == m_pHandle)
        return;
    if (m_pHandle)
        m_pHandle->removeEventFilter(this);
    m_pHandle = pHandle;
    if (pHandle)
        pHandle->installEventFilter(this);
}

// Exposed means mapped, and the window manager maps a window only once its
// frame is placed: the X server's place is the true one now. Put right a
// moment later, unless the program has moved the window meanwhile.
void ShownPlaceKeeper::checkShownPlace()
{
    const QPoint ptQt = m_pWindow->pos();
    if (ShownPlace::of(m_pWindow) == ptQt)
        return;
    QMetaObject::invokeMethod(
        this,
        [this, ptQt] {
            if (m_pWindow->isVisible() && m_pWindow->pos() == ptQt)
                ShownPlace::keep(m_pWindow);
        },
        Qt::QueuedConnection);
}
