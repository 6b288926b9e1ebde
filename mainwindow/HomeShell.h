#pragma once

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

protected:
    ~HomeShell() = default;
};
