#pragma once

// What mouse and keys do on a canvas: the drawing tools, the text box being
// typed into, and picking, moving and resizing objects in select mode. The
// editor changes the history and notes what the canvas must report; it
// draws nothing and knows no window. One thread at a time (the canvas
// holds its lock around every call).

#include "CanvasHistory.h"

#include <QPointF>
#include <functional>

#include <optional>

class QPainter;

namespace delmorra {

// What one call changed, for the canvas to report.
struct CanvasEvents
{
    bool bHistory = false; // a step was added, undone or redone
    bool bRepaint = false; // what is shown changed
    QVector<int> vecNumbers; // numbers placed
    bool bSelection = false; // a selection to report (nSelected, 0 = none)
    int nSelected = 0;
    bool bTextBegin = false;
    bool bTextEnd = false;

    void merge(const CanvasEvents &other);
};

struct CanvasToolSettings
{
    int nTool = CanvasShape_None;
    int nPenSize = 3;
    QRgb nColor = 0xffff0000;
    QRgb nFill = 0xffff0000;
    QString strFont;
    QImage image; // for the picture tool
    int nLastNumber = 0; // the number tool places this plus one next
    int nBlurLevel = 2;
};

class CanvasEditor
{
public:
    explicit CanvasEditor(CanvasHistory &history);

    CanvasToolSettings &settings() { return m_settings; }
    const CanvasToolSettings &settings() const { return m_settings; }

    // Ends typing and dragging before the tool changes.
    CanvasEvents setTool(int nTool);
    CanvasEvents press(const QPointF &point);
    CanvasEvents move(const QPointF &point);
    CanvasEvents release(const QPointF &point);
    CanvasEvents doubleClick(const QPointF &point);
    CanvasEvents key(int nKey, const QString &text);
    // The text being typed takes the current colours, size and font.
    CanvasEvents restyleTyping();
    // Ends typing (keeping the text) and any drag.
    CanvasEvents finishEdit();
    // Whole-canvas changes: each ends typing and dragging first.
    CanvasEvents undo();
    CanvasEvents redo();
    CanvasEvents clear();
    CanvasEvents deleteSelected();
    // Changes object nId as one step.
    CanvasEvents change(int nId, const std::function<void(CanvasObject &)> &edit);

    bool isTyping() const { return m_text.has_value(); }
    int selected() const { return m_nSelected; }
    // The objects as they are shown now: with the one being drawn, typed or
    // dragged.
    CanvasObjectList shownObjects() const;
    // The object being drawn with a tool (not yet a step), if any.
    const CanvasObject *drawnObject() const;
    // Selection frame, handles, the text box being typed into.
    void paintDecorations(QPainter &painter) const;

private:
    CanvasEvents stepHistory(bool (CanvasHistory::*step)());
    enum class Drag { None, Draw, Move, Handle };
    CanvasObject newObject(int nType, const QPointF &point);
    CanvasEvents addObject(const CanvasObject &object);
    CanvasEvents endTyping();
    CanvasEvents pressSelect(const QPointF &point);
    CanvasEvents releaseDraw(const QPointF &point);
    QVector<QPointF> handles(const CanvasObject &object) const;
    void dragHandle(CanvasObject &object, const QPointF &point) const;
    int objectAt(const QPointF &point) const;
    void placeImage(CanvasObject &object, const QPointF &point) const;

    CanvasHistory &m_history;
    CanvasToolSettings m_settings;
    int m_nNextId = 1;
    Drag m_drag = Drag::None;
    QPointF m_ptStart;
    int m_nHandle = -1;
    std::optional<CanvasObject> m_live; // being drawn, or dragged
    std::optional<CanvasObject> m_text; // being typed
    int m_nTextIndex = -1; // place of the text being typed again, -1 when new
    int m_nSelected = 0;
};

} // namespace delmorra
