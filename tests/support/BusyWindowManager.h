#pragma once

// A window manager that is busy, as on a loaded machine: the test's own
// openbox (the one its sandbox started beside it) held still while this
// lives. Requests to move or map windows wait for it, and so do clicks (it
// looks at each first); keys do not. With the manager held, a frame can be
// moved as the manager moves it, without the window inside hearing of it:
// Qt then keeps a stale place for the window.

#include "support/WindowLook.h"

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QProcess>
#include <QString>
#include <QWidget>

#include <signal.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>

class BusyWindowManager
{
public:
    BusyWindowManager()
        : m_pid(managerPid())
    {
        if (m_pid > 0 && kill(m_pid, SIGSTOP) != 0)
            m_pid = 0;
    }
    ~BusyWindowManager()
    {
        if (m_pid > 0)
            kill(m_pid, SIGCONT);
    }
    BusyWindowManager(const BusyWindowManager &) = delete;
    BusyWindowManager &operator=(const BusyWindowManager &) = delete;

    // False when the test runs without a sandbox's window manager.
    bool isHeld() const { return m_pid > 0; }
    static bool isKnown() { return managerPid() > 0; }

    // Moves the window's frame straight on the server (its requests pass
    // the held manager by); the window inside is told nothing.
    static void moveFrameUnheard(QWidget *pWindow, QPoint at)
    {
        xcb_connection_t *pConn = WindowLook::serverConnection();
        const xcb_window_t nFrame = outerWindow(pWindow);
        const quint32 nOwn = 1;
        xcb_change_window_attributes(pConn, nFrame, XCB_CW_OVERRIDE_REDIRECT, &nOwn);
        const quint32 values[] = {quint32(at.x()), quint32(at.y())};
        xcb_configure_window(pConn, nFrame, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
        const quint32 nManaged = 0;
        xcb_change_window_attributes(pConn, nFrame, XCB_CW_OVERRIDE_REDIRECT, &nManaged);
        xcb_flush(pConn);
    }

private:
    static pid_t managerPid()
    {
        QProcess find;
        find.start("pgrep", {"-P", QString::number(getppid()), "-x", "openbox"});
        find.waitForFinished(5000);
        return find.readAllStandardOutput().split('\n').first().trimmed().toInt();
    }

    // The window manager's frame around a window (the window itself when
    // not framed).
    static xcb_window_t outerWindow(QWidget *pWindow)
    {
        xcb_connection_t *pConn = WindowLook::serverConnection();
        xcb_window_t nOuter = xcb_window_t(WindowLook::liveWindow(pWindow));
        for (;;) {
            xcb_query_tree_reply_t *pTree = xcb_query_tree_reply(pConn, xcb_query_tree(pConn, nOuter), nullptr);
            if (!pTree)
                return nOuter;
            const bool bTop = pTree->parent == pTree->root;
            const xcb_window_t nParent = pTree->parent;
            free(pTree);
            if (bTop)
                return nOuter;
            nOuter = nParent;
        }
    }

    pid_t m_pid = 0;
};
