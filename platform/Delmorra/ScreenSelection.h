#pragma once

// The recording area's selection on the screen: the selection window held
// to the capture display, where the user draws an area or clicks a window.
// The choice is reported once (OnScreenSelected); Escape ends the selection
// without one (OnSelectionEnd). Reports leave through a callback thread.
// Started and cancelled on the GUI thread; at most one runs.

#include "engine/EngineCallbacks.h"

#include <QRect>
#include <QVector>

namespace delmorra {

class ScreenSelection
{
public:
    static void start(CScreenSelectionCallback *callback);
    // Closes the selection; no report runs once it has returned.
    static void cancel();
    // The frames of the other programs' windows shown on the screen, desktop
    // coordinates, topmost first: what a click on the selection may pick.
    static QVector<QRect> windowFrames();
};

} // namespace delmorra
