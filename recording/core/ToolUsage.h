#pragma once

#include <QSet>

// The drawing tools used during the current recording, for the statistics
// sent when it ends. The drawing toolbars note their tools here; the
// recording controller reads and clears the set.
class ToolUsage
{
public:
    static void add(int nShape);
    static QSet<int> used();
    static void clear();
    // Whether the drawing toolbars show their tool tips while recording.
    static bool isToolTipEnabled() { return true; }
};
