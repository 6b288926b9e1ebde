#pragma once

// Catches the BadAccess a key grab gets when another client holds the same
// combination. Xlib reports grab errors asynchronously through one
// process-wide handler, so the trap syncs with the server on entry and on
// each question, and puts the previous handler back when it goes.
//
// Include after Qt's headers and <X11/Xlib.h>: Xlib's macros clash with Qt's
// names.
class X11GrabErrorTrap
{
public:
    explicit X11GrabErrorTrap(Display *pDisplay);
    ~X11GrabErrorTrap();
    X11GrabErrorTrap(const X11GrabErrorTrap &) = delete;
    X11GrabErrorTrap &operator=(const X11GrabErrorTrap &) = delete;

    // True when a request since the trap was set was refused with BadAccess.
    bool denied();

    // The X modifier mask of a hotkey mask (Alt 1, Ctrl 2, Shift 4).
    static unsigned int modifiersOf(int mask);

private:
    Display *m_pDisplay;
    XErrorHandler m_previous;
};
