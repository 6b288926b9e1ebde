#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QtGui/qwindowdefs.h>

class FullScreenWatcher;
class QObject;

// What the program asks about other programs' top-level windows: which one
// is active, the list of windows with their titles, classes, icons and
// states, and a watcher for full-screen programs. A window is named by its
// native handle (the X11 window id of its client window).
//
// The real one (X11WindowSystem) asks the window manager through EWMH; tests
// install their own with setInstance(). Without an X server every answer is
// empty or false.
class WindowSystem
{
public:
    struct WindowEntry
    {
        WId nWindow = 0;
        QString strTitle;
    };

    virtual ~WindowSystem() = default;

    static WindowSystem *instance();
    static void setInstance(WindowSystem *pWindowSystem);

    // A window manager answers.
    virtual bool isAvailable() const = 0;
    // The window that has the focus; 0 when none.
    virtual WId activeWindow() const = 0;
    // The managed top-level windows, oldest first, or bottom to top when
    // asked for the stacking order.
    virtual QList<WId> clientList(bool bStackingOrder = false) const = 0;
    // The managed windows with their titles, in clientList order.
    virtual QList<WindowEntry> windowList() const;

    virtual bool isWindow(WId nWindow) const = 0;
    // The title as the user sees it; empty when it has none.
    virtual QString windowTitle(WId nWindow) const = 0;
    // The class of the window (second part of WM_CLASS).
    virtual QString windowClass(WId nWindow) const = 0;
    virtual bool isFullScreen(WId nWindow) const = 0;
    // Minimised (iconified) windows.
    virtual bool isMinimized(WId nWindow) const = 0;
    // The desktop background and panels (task bars, docks): never offered
    // as something to record.
    virtual bool isDesktopOrDock(WId nWindow) const = 0;
    // The window with its frame, in desktop coordinates; empty when unknown.
    virtual QRect frameGeometry(WId nWindow) const = 0;
    // The window's icon scaled to nSize x nSize; null when it has none.
    virtual QImage windowIcon(WId nWindow, int nSize) const = 0;

    // The process that owns the window (_NET_WM_PID); 0 when unknown.
    virtual qint64 processId(WId nWindow) const;
    // Shown on the screen (mapped and not minimised); covered windows count.
    virtual bool isVisible(WId nWindow) const;
    // What the window shows now (its inside, without the frame), also where
    // other windows cover it when the X server keeps window pictures; null
    // when it cannot be had.
    virtual QImage windowPicture(WId nWindow) const;
    // Brings the window up: restored when minimised, raised and given the
    // focus (best effort, through the window manager).
    virtual void activate(WId nWindow);
    // The topmost shown window whose frame holds the point (desktop
    // coordinates); 0 when none does.
    virtual WId windowAt(const QPoint &ptDesktop) const;

    // A new watcher that reports programs entering and leaving full screen
    // (owned by the parent).
    virtual FullScreenWatcher *createFullScreenWatcher(QObject *pParent) = 0;
};
