#include "recording/core/ToolUsage.h"

namespace {
// The GUI thread's only: the toolbars and the controller live there.
QSet<int> &usedSet()
{
    static QSet<int> s_used;
    return s_used;
}
} // namespace

void ToolUsage::add(int nShape)
{
    usedSet().insert(nShape);
}

QSet<int> ToolUsage::used()
{
    return usedSet();
}

void ToolUsage::clear()
{
    usedSet().clear();
}
