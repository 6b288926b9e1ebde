#pragma once

// Whether the desktop is composited. On X11 that is whether a compositing
// manager owns the _NET_WM_CM_S<screen> selection; without an X server
// (another display server, or no display) there is nothing to warn about and
// the answer is true.
//
// Virtual so that a test can install a stand-in with setInstance().
class DesktopComposition
{
public:
    virtual ~DesktopComposition() = default;

    static DesktopComposition *instance();
    static void setInstance(DesktopComposition *pComposition);

    virtual bool isEnabled() const;
};
