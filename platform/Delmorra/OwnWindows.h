#pragma once

// The windows of this process that a recording must not mistake for what is
// on the screen. Two kinds:
// - the engine's own overlays (the drawing shown over a recording): always
//   left out of what is grabbed, whatever the program chose;
// - the program's own top-level windows (panels, bars): left out when the
//   program asks for it, and never covered by the engine's input windows.
// Window exclusion and the canvas share this one list.

#include "engine/EngineTypes.h"

#include <QRect>
#include <QVector>

#include <set>
#include <vector>

class QWindow;

namespace delmorra {

class OwnWindows
{
public:
    // Thread-safe.
    static void addEngineWindow(ScWindow window);
    static void removeEngineWindow(ScWindow window);
    static std::set<ScWindow> engineWindows();
    static bool isEngineWindow(ScWindow window);

    // The program's visible windows that float over others (its panels,
    // bars and menus: kept on top, or pop-ups), not the engine's, as their
    // frames on the screen. GUI thread only.
    static QVector<QRect> programPanelFrames();
    // Those windows themselves. GUI thread only.
    static QVector<QWindow *> programPanels();
    // The program's visible windows that do not float (what a user works
    // in), as native windows. GUI thread only.
    static std::vector<ScWindow> programPlainWindows();
    // Restacks window (one of the engine's, not managed by the window
    // manager) right under the lowest of the program's visible windows but
    // except, or on top of every window when there is none: what the program
    // shows (dialogs, pinned pictures, bars) stays above it and gets its
    // clicks. GUI thread only.
    static void stackUnderProgramWindows(ScWindow window, ScWindow except);
    // Waits, at most nMaxMs, until no window the program has hidden is on the
    // screen any more: a hidden window the window manager manages stays in
    // its frame, seen, until the manager has let go of it. False when one
    // is still seen at the end. GUI thread only.
    static bool waitHiddenProgramWindowsGone(int nMaxMs);
    // Notes from now on where the program's top-level windows were when
    // they are hidden (for the wait below). GUI thread only; once is enough.
    static void watchHiding();
    // Where a compositing manager runs, a window gone from the X server can
    // stay on the screen a while longer (a fade-out, or the next repaint
    // of a busy compositor). Waits, at most nMaxMs and no longer than a
    // second after the last hide, until the screen where the program's
    // windows were hidden in that last second has stayed unchanged for a few
    // of the compositor's frames. True at once without a compositor or a
    // window hidden of late; false when the screen still changed at the end.
    // GUI thread only.
    static bool waitHiddenProgramWindowsSettled(int nMaxMs);

private:
    // The program's visible top-level windows, not the engine's.
    static QVector<QWindow *> programWindows();
    static bool floats(const QWindow *window);
};

} // namespace delmorra
