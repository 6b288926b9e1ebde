#include "uikit/ShownPlaceKeeper.h"

#include "uikit/NativeWindowWatch.h"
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
        NativeWindowWatch::follow(this, m_pWindow, m_pHandle);
    } else if (pWatched == m_pHandle && pEvent->type() == QEvent::Expose && m_bShowing && m_pHandle->isExposed()) {
        m_bShowing = false;
        checkShownPlace();
    }
    return false;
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
