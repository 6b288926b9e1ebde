#pragma once

#include <QSet>
#include <QtGui/qwindowdefs.h>

class X11Connection;

// Brings one of the program's windows to the front the way the window
// manager allows: it is asked to activate the window (_NET_ACTIVE_WINDOW)
// and to raise it. A manager that refuses to move the focus still raises the
// window; when the focus has gone to another program's window shortly after,
// the window is marked as demanding attention (urgent), so the task bar
// shows it.
//
// Virtual so that a test can install a stand-in with setInstance().
class WindowRaiser
{
public:
    WindowRaiser();
    virtual ~WindowRaiser();

    static WindowRaiser *instance();
    static void setInstance(WindowRaiser *pRaiser);

    // nWindow: the native handle of a top-level window of this program.
    virtual void bringToFront(WId nWindow);

    // How long the focus may take before the window is marked urgent.
    static const int kFocusWaitMs = 300;

private:
    void markUrgent(WId nWindow);
    static bool isOwnWindow(WId nWindow);

    X11Connection *m_pX = nullptr;
    QSet<WId> m_setPending; // windows whose focus is to be looked at
};
