#include "MirrorManage/WindowPlace.h"

#include "Utility/Log.h"
#include "os/WindowSystem.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace WindowPlace {

bool syncWithServer(QWidget *pWindow, const char *szLogTag)
{
    if (!pWindow || !pWindow->isVisible() || pWindow->isMaximized() || pWindow->isFullScreen())
        return false;
    const QRect rcServer = WindowSystem::instance()->frameGeometry(pWindow->winId());
    const QPoint qtPlace = pWindow->frameGeometry().topLeft();
    if (rcServer.isEmpty() || rcServer.topLeft() == qtPlace)
        return false;
    Log(szLogTag, 1, "place resynced from %d,%d to %d,%d", qtPlace.x(), qtPlace.y(), rcServer.x(), rcServer.y());
    pWindow->move(rcServer.topLeft());
    return true;
}

void syncAfterShow(QWidget *pWindow, const char *szLogTag)
{
    QPointer<QWidget> pGuard(pWindow);
    for (int nDelay : {400, 1500})
        QTimer::singleShot(nDelay, pWindow, [pGuard, szLogTag] { syncWithServer(pGuard, szLogTag); });
}

} // namespace WindowPlace
