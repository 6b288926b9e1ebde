#pragma once

#include "os/WindowSystem.h"

#include <memory>

#include <xcb/xcb.h>

class X11Connection;

// Window queries over EWMH (_NET_ACTIVE_WINDOW, _NET_CLIENT_LIST,
// _NET_WM_STATE, _NET_WM_NAME, _NET_WM_ICON, ...) on a connection of its own.
class X11WindowSystem : public WindowSystem
{
public:
    X11WindowSystem();
    ~X11WindowSystem() override;

    bool isAvailable() const override;
    WId activeWindow() const override;
    QList<WId> clientList(bool bStackingOrder = false) const override;
    bool isWindow(WId nWindow) const override;
    QString windowTitle(WId nWindow) const override;
    QString windowClass(WId nWindow) const override;
    bool isFullScreen(WId nWindow) const override;
    bool isMinimized(WId nWindow) const override;
    bool isDesktopOrDock(WId nWindow) const override;
    QRect frameGeometry(WId nWindow) const override;
    QImage windowIcon(WId nWindow, int nSize) const override;
    FullScreenWatcher *createFullScreenWatcher(QObject *pParent) override;
    qint64 processId(WId nWindow) const override;
    bool isVisible(WId nWindow) const override;
    QImage windowPicture(WId nWindow) const override;
    void activate(WId nWindow) override;

    // _NET_WM_ICON data (width, height, then ARGB pixels, repeated): the
    // smallest picture at least nSize wide, else the largest, scaled.
    static QImage pickIcon(const QVector<quint32> &vecData, int nSize);

private:
    bool hasState(WId nWindow, const char *pszState) const;
    // The child of the root that holds the window (its frame); 0 when gone.
    xcb_window_t topLevelOf(xcb_window_t nWindow) const;
    void redirectOnce() const;

    std::unique_ptr<X11Connection> m_pX;
    mutable bool m_bRedirectTried = false;
    mutable bool m_bComposite = false;
};
