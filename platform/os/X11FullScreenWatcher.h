#pragma once

#include "os/FullScreenWatcher.h"

#include <QtGui/qwindowdefs.h>
#include <memory>

class QSocketNotifier;
class X11Connection;

// Watches the active window for _NET_WM_STATE_FULLSCREEN: it follows
// _NET_ACTIVE_WINDOW on the root window and the state of whichever window is
// active, on a connection of its own read on the GUI thread. Reports only
// changes; the state at construction is taken silently.
class X11FullScreenWatcher : public FullScreenWatcher
{
    Q_OBJECT
public:
    explicit X11FullScreenWatcher(QObject *pParent = nullptr);
    ~X11FullScreenWatcher() override;

    // The window whose state is followed (the active one); 0 when none.
    WId watchedWindow() const { return m_nWatched; }

private slots:
    void onReadable();

private:
    void follow(WId nWindow);
    bool activeIsFullScreen() const;
    void selectPropertyEvents(WId nWindow, bool bOn);

    std::unique_ptr<X11Connection> m_pX;
    QSocketNotifier *m_pNotifier = nullptr;
    WId m_nWatched = 0;
};
