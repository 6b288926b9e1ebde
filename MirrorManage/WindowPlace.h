#pragma once

class QWidget;

// Qt's idea of a top-level window's place can stay at where the window
// manager first mapped it (a window opened a second time, a window placed
// before it was mapped) while the X server has it elsewhere; mapToGlobal
// and every pop-up placed beside a child then go wrong. These read the
// place from the X server.
namespace WindowPlace {

// Moves Qt's idea of the window to where the X server has it; true when it
// differed. Nothing for a hidden, maximised or full-screen window.
bool syncWithServer(QWidget *pWindow, const char *szLogTag);
// The same, only while the program has not placed the window itself (no
// move through Qt since it was shown, a drag by its title bar included):
// Qt's place is then only what the window manager last reported, which can
// be stale. A place given through Qt is newer than what a busy server may
// still report, and taking the server's would undo it.
bool syncWhileUnplaced(QWidget *pWindow, const char *szLogTag);
// The same again when the window manager's answers to a map come late:
// at a few moments after the window was shown, unless the window was moved
// through Qt since (a drag, the program's own move): the server may not
// have reached that move yet, and the newer place wins.
void syncAfterShow(QWidget *pWindow, const char *szLogTag);

} // namespace WindowPlace
