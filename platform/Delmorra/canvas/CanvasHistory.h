#pragma once

// The objects of a canvas and the steps to undo and redo. Every step keeps
// the whole list as it was; objects are shared between the lists, so a step
// costs one pointer per object.

#include "CanvasObject.h"

namespace delmorra {

class CanvasHistory
{
public:
    const CanvasObjectList &objects() const { return m_current; }
    // The list after one change: one undo step; what could be redone is gone.
    void commit(const CanvasObjectList &next);
    bool undo();
    bool redo();
    // Everything gone, nothing to undo or redo.
    void clear();
    bool canUndo() const { return !m_undo.isEmpty(); }
    bool canRedo() const { return !m_redo.isEmpty(); }
    int indexOf(int nId) const;
    CanvasObjectPtr find(int nId) const;

private:
    CanvasObjectList m_current;
    QVector<CanvasObjectList> m_undo;
    QVector<CanvasObjectList> m_redo;
};

} // namespace delmorra
