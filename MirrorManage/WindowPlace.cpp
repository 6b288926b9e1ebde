#include "MirrorManage/WindowPlace.h"

#include "Utility/Log.h"
#include "os/WindowSystem.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace WindowPlace {

namespace {

const char *const kSyncName = "placeSyncAfterShow";

// The delayed looks at the server after one show of a window. A move made
// through Qt since the show (a drag by the user, the program's own) is newer
// than what a busy server may still report, so it ends them: the server's
// stale answer would carry the window back. Moves Qt learns from the server
// (the window manager's answers, spontaneous events) do not count: they are
// what may be stale on Qt's side.
class SyncAfterShow : public QObject
{
public:
    SyncAfterShow(QWidget *pWindow, const char *szLogTag)
        : QObject(pWindow)
        , m_pWindow(pWindow)
        , m_szLogTag(szLogTag)
    {
        setObjectName(QLatin1String(kSyncName));
        pWindow->installEventFilter(this);
        QTimer::singleShot(400, this, [this] { sync(); });
        QTimer::singleShot(1500, this, [this] {
            sync();
            deleteLater();
        });
    }

protected:
    bool eventFilter(QObject *, QEvent *pEvent) override
    {
        if (pEvent->type() == QEvent::Move && !pEvent->spontaneous() && !m_bSyncing)
            m_bPlacedThroughQt = true;
        return false;
    }

private:
    void sync()
    {
        if (m_bPlacedThroughQt)
            return;
        m_bSyncing = true;
        syncWithServer(m_pWindow, m_szLogTag);
        m_bSyncing = false;
    }

    QWidget *m_pWindow;
    const char *m_szLogTag;
    bool m_bPlacedThroughQt = false;
    bool m_bSyncing = false;
};

} // namespace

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

bool syncWhileUnplaced(QWidget *pWindow, const char *szLogTag)
{
    // Qt marks a window moved by the program (a dialog's own centring on
    // show is not counted); the window manager's moves leave the mark off.
    if (!pWindow || pWindow->testAttribute(Qt::WA_Moved))
        return false;
    return syncWithServer(pWindow, szLogTag);
}

void syncAfterShow(QWidget *pWindow, const char *szLogTag)
{
    if (!pWindow)
        return;
    // A window shown again starts over: the looks of its last showing are
    // about a place it may have left since.
    delete pWindow->findChild<QObject *>(QLatin1String(kSyncName), Qt::FindDirectChildrenOnly);
    new SyncAfterShow(pWindow, szLogTag);
}

} // namespace WindowPlace
