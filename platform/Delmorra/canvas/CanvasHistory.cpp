/*
 * Moves whole object lists between the current one, an undo stack and a redo stack, with the
 * newest step at the end of each.
 */
#include "CanvasHistory.h"

namespace delmorra {

void CanvasHistory::commit(const CanvasObjectList &next)
{
    m_undo.append(m_current);
    m_current = next;
    m_redo.clear();
}

bool CanvasHistory::undo()
{
    if (m_undo.isEmpty())
        return false;
    m_redo.append(m_current);
    m_current = m_undo.takeLast();
    return true;
}

bool CanvasHistory::redo()
{
    if (m_redo.isEmpty())
        return false;
    m_undo.append(m_current);
    m_current = m_redo.takeLast();
    return true;
}

void CanvasHistory::clear()
{
    m_current.clear();
    m_undo.clear();
    m_redo.clear();
}

// Searches the current list only, so an id found just in undo or redo steps gives -1, and find
// gives null.
int CanvasHistory::indexOf(int nId) const
{
    for (int i = 0; i < m_current.size(); ++i)
        if (m_current[i]->nId == nId)
            return i;
    return -1;
}

CanvasObjectPtr CanvasHistory::find(int nId) const
{
    const int i = indexOf(nId);
    return i < 0 ? nullptr : m_current[i];
}

} // namespace delmorra
