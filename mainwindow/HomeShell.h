#pragma once

#include <qwindowdefs.h>

class QWidget;

// What the home window asks of the shell window that hosts it. The shell
// implements it; the home window knows nothing more of the shell, so the
// shell's library depends on the home window's and not the other way round.
class HomeShell
{
public:
    // The shell window itself.
    virtual QWidget *shellWidget() = 0;
    // The parent of the program's dialogs: the floating window in mini mode,
    // else the shell.
    virtual QWidget *getActiveWindow() = 0;
    // Leaves the home window for the floating mini window.
    virtual void onMiniMainUI() = 0;

    // The floating mini window stands in for the home window.
    virtual bool isMiniMode() const = 0;
    virtual void switchToMiniMode() = 0;
    // Hides the floating mini window when mini mode is on.
    virtual void hideMiniWindow() = 0;

    // The tray icon's states: the home window's own menu (with or without
    // its "Show main window" entry), or every entry hidden while a feature
    // window is open.
    virtual void setTrayNormalState(bool bShowMainEntry) = 0;
    virtual bool isTrayNormalState() const = 0;
    virtual void hideTrayActions() = 0;

    // The native window of getActiveWindow.
    virtual WId getActiveWinId() = 0;
    // The floating mini window's display switch follows the home window's.
    virtual void setFloatDisplayChecked(bool bChecked) = 0;
    // Keeps the shell above other windows while the user drags the
    // recording area (only when the TopMost choice is 0).
    virtual void applyTopMost(bool bTop) = 0;
    // Applies a TopMost choice (0, 1 or 2) again.
    virtual void onChangeTopMost(int nChoice) = 0;

    // Writes or clears the "always run as administrator" flag.
    virtual void setUserAdminStart(bool bOn) = 0;

    // A notice when the computer is short of free memory (nothing else).
    virtual void checkFreeMemory(QWidget *pParent) { (void)pParent; }
    // The shell's own menu entries, off while a recording's windows are up.
    virtual void setMenuActionsEnabled(bool bEnabled) { (void)bEnabled; }
    // Back from the floating mini window to the shell.
    virtual void leaveMiniMode() { }

protected:
    ~HomeShell() = default;
};
