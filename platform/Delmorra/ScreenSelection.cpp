/*
 * Runs one on-screen choice of an area and passes its outcome to the caller's callback. start
 * clears an earlier run through cancel, then makes a callback thread and a selection window whose
 * two reports post to that thread. Both are kept in one static Running, which stays filled after
 * the choice or its end until the next start or cancel empties it.
 */
#include "ScreenSelection.h"

#include "CallbackThread.h"
#include "DisplayRegistry.h"
#include "EngineLog.h"
#include "SelectionWindow.h"
#include "WindowList.h"

#include "os/WindowSystem.h"

#include <QApplication>
#include <QPointer>
#include <QThread>

#include <memory>

namespace delmorra {

namespace {

struct Running
{
    QPointer<SelectionWindow> window;
    std::unique_ptr<CallbackThread> callbacks;
};

Running &running()
{
    static Running r;
    return r;
}

} // namespace

QVector<QRect> ScreenSelection::windowFrames()
{
    QVector<QRect> frames;
    WindowSystem *ws = WindowSystem::instance();
    if (!ws->isAvailable())
        return frames;
    for (const ScWindow window : WindowList::offeredWindows()) {
        // A minimised window has no place on the screen to pick.
        if (ws->isMinimized(WId(window)))
            continue;
        const QRect rc = ws->frameGeometry(WId(window));
        if (!rc.isEmpty())
            frames.append(rc);
    }
    return frames;
}

void ScreenSelection::start(CScreenSelectionCallback *callback)
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread()) {
        // Ending at once keeps the caller from waiting for a choice that
        // never comes.
        engineLog("scStartScreenSelection: no widget application on this thread");
        // Called directly on the caller's thread, before start returns; the other reports are
        // posted.
        if (callback)
            callback->OnSelectionEnd();
        return;
    }
    cancel();
    Running &r = running();
    r.callbacks = std::make_unique<CallbackThread>();
    CallbackThread *thread = r.callbacks.get();
    SelectionWindow::Reports reports;
    reports.completed = [thread, callback](int display, const ScRect &rc) {
        engineLog("screen selection: %d,%d %dx%d on display %d", rc.left, rc.top, rc.width(), rc.height(), display);
        // Only hidden, since this runs from the window's own report; the next cancel deletes it.
        if (QWidget *window = running().window)
            window->hide();
        // rc is copied into the lambda, because the reference may not last until the posted call
        // runs.
        if (callback)
            thread->post([callback, display, rc] { callback->OnScreenSelected(display, &rc); });
    };
    reports.closed = [thread, callback] {
        engineLog("screen selection: ended without a choice");
        if (callback)
            thread->post([callback] { callback->OnSelectionEnd(); });
    };
    r.window = new SelectionWindow(reports);
    r.window->setFixedDisplay(DisplayRegistry::instance().captureIndex());
    r.window->setWindowFrames(windowFrames());
    r.window->start();
}

void ScreenSelection::cancel()
{
    Running &r = running();
    // Stopped before anything is taken down, so no report is still running when cancel returns.
    if (r.callbacks)
        r.callbacks->stop();
    r.callbacks.reset();
    delete r.window.data();
}

} // namespace delmorra
