/*
 * Turns presses, moves, releases and keys into edits of a canvas's object list. press starts a
 * drag or a text box, move updates the copy in m_live, and release commits that copy to the
 * history; typed text waits in m_text in the same way until endTyping. Stored objects are const
 * and shared between history steps, so an edit replaces an object with a changed copy.
 * shownObjects lays the uncommitted copies over the history's list, which lets a drag or
 * half-typed text be seen without becoming a step.
 */
#include "CanvasEditor.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLineF>
#include <QPainter>

namespace delmorra {

namespace {
// A press this close to a handle drags the handle.
constexpr qreal kHandleReach = 7.0;
// A shape dragged shorter than this is no shape.
constexpr qreal kMinShape = 2.0;
// A picture dragged smaller than this is placed at its own size.
constexpr qreal kMinPictureDrag = 5.0;

// Shapes given by two points, start and end. newObject stores the pressed point twice for them,
// which lets move overwrite the last point; other drawn shapes collect points along the way.
bool isTwoPoint(int nType)
{
    return nType == CanvasShape_Rectangle || nType == CanvasShape_Ellipse || nType == CanvasShape_Line
        || nType == CanvasShape_Arrow || nType == CanvasShape_EraserBox || nType == CanvasShape_BlurBox
        || nType == CanvasShape_Image;
}

bool hasCornerHandles(int nType)
{
    return nType == CanvasShape_Rectangle || nType == CanvasShape_Ellipse || nType == CanvasShape_Image
        || nType == CanvasShape_EraserBox || nType == CanvasShape_BlurBox;
}

// Clockwise from the top left. dragHandle counts on this order to find the opposite corner two
// places further on.
QVector<QPointF> corners(const QRectF &r)
{
    return {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
}
} // namespace

// Flags add up, but a selection is copied only if the other call reported one; otherwise its
// default 0 would wipe a selection noted earlier.
void CanvasEvents::merge(const CanvasEvents &other)
{
    bHistory = bHistory || other.bHistory;
    bRepaint = bRepaint || other.bRepaint;
    vecNumbers += other.vecNumbers;
    if (other.bSelection) {
        bSelection = true;
        nSelected = other.nSelected;
    }
    bTextBegin = bTextBegin || other.bTextBegin;
    bTextEnd = bTextEnd || other.bTextEnd;
}

CanvasEditor::CanvasEditor(CanvasHistory &history)
    : m_history(history)
{
}

CanvasEvents CanvasEditor::setTool(int nTool)
{
    CanvasEvents events = finishEdit();
    if (nTool != CanvasShape_Select && m_nSelected != 0) {
        m_nSelected = 0;
        events.bSelection = true;
        events.nSelected = 0;
        events.bRepaint = true;
    }
    m_settings.nTool = nTool;
    return events;
}

CanvasObject CanvasEditor::newObject(int nType, const QPointF &point)
{
    CanvasObject object;
    // Ids start at 1, as 0 stands for no selection, and go up without being reused, even after
    // clear.
    object.nId = m_nNextId++;
    object.nType = nType;
    object.nSize = std::max(1, m_settings.nPenSize);
    object.nColor = m_settings.nColor;
    object.nFill = m_settings.nFill;
    object.strFont = m_settings.strFont;
    object.nBlurLevel = m_settings.nBlurLevel;
    object.vecPoints = {point};
    if (isTwoPoint(nType))
        object.vecPoints.append(point);
    if (nType == CanvasShape_Image)
        object.image = m_settings.image;
    return object;
}

CanvasEvents CanvasEditor::addObject(const CanvasObject &object)
{
    CanvasObjectList list = m_history.objects();
    list.append(std::make_shared<const CanvasObject>(object));
    m_history.commit(list);
    CanvasEvents events;
    events.bHistory = true;
    events.bRepaint = true;
    return events;
}

// While a text box is open, a press anywhere just ends typing; it takes another press to start
// something new.
CanvasEvents CanvasEditor::press(const QPointF &point)
{
    if (m_text)
        return endTyping();
    CanvasEvents events;
    const int nTool = m_settings.nTool;
    switch (nTool) {
    case CanvasShape_None:
        break;
    case CanvasShape_Select:
        events = pressSelect(point);
        break;
    case CanvasShape_Text:
        m_text = newObject(CanvasShape_Text, point);
        m_nTextIndex = -1;
        events.bTextBegin = true;
        events.bRepaint = true;
        break;
    case CanvasShape_Number: {
        CanvasObject object = newObject(CanvasShape_Number, point);
        object.nNumber = ++m_settings.nLastNumber;
        events = addObject(object);
        events.vecNumbers.append(object.nNumber);
        break;
    }
    case CanvasShape_Image:
        if (m_settings.image.isNull())
            break;
        Q_FALLTHROUGH();
    default:
        if (nTool < CanvasShape_Rectangle || nTool > CanvasShape_Image || nTool == 10)
            break;
        m_live = newObject(nTool, point);
        m_drag = Drag::Draw;
        m_ptStart = point;
        events.bRepaint = true;
        break;
    }
    return events;
}

CanvasEvents CanvasEditor::pressSelect(const QPointF &point)
{
    CanvasEvents events;
    // Handles of the present selection are tried before the objects, so that one can be grabbed
    // even where it lies over another object.
    if (const CanvasObjectPtr selected = m_history.find(m_nSelected)) {
        const QVector<QPointF> points = handles(*selected);
        for (int i = 0; i < points.size(); ++i) {
            if (QLineF(points[i], point).length() <= kHandleReach) {
                m_drag = Drag::Handle;
                m_nHandle = i;
                m_ptStart = point;
                m_live = *selected;
                return events;
            }
        }
    }
    const int nIndex = objectAt(point);
    events.bSelection = true;
    events.bRepaint = true;
    m_nSelected = nIndex < 0 ? 0 : m_history.objects()[nIndex]->nId;
    events.nSelected = m_nSelected;
    if (nIndex >= 0) {
        m_drag = Drag::Move;
        m_ptStart = point;
        m_live = *m_history.objects()[nIndex];
    }
    return events;
}

CanvasEvents CanvasEditor::move(const QPointF &point)
{
    CanvasEvents events;
    if (!m_live)
        return events;
    events.bRepaint = true;
    CanvasObject &object = *m_live;
    // A two-point shape only has its end moved. A stroke gains a point once the mouse is at least
    // 1.0 away from the last one: after (10,10), (10.5,10) is skipped and (11,10) is added.
    if (m_drag == Drag::Draw) {
        if (isTwoPoint(object.nType))
            object.vecPoints.last() = point;
        else if (QLineF(object.vecPoints.last(), point).length() >= 1.0)
            object.vecPoints.append(point);
        return events;
    }
    const CanvasObjectPtr original = m_history.find(m_nSelected);
    if (!original)
        return events;
    // Every move starts again from the stored object, since the offset is measured from the press.
    // Pressed at x 10 and moved to 13, then 15, the object shifts by 3, then 5; moving the earlier
    // copy on would add up to 8.
    object = *original;
    if (m_drag == Drag::Move)
        object.translate(point - m_ptStart);
    else if (m_drag == Drag::Handle)
        dragHandle(object, point);
    return events;
}

// Runs move first so that the copy reflects the final point. A moved or resized object is
// committed only if that point differs from the press, so a click that merely selects leaves no
// undo step.
CanvasEvents CanvasEditor::release(const QPointF &point)
{
    CanvasEvents events = move(point);
    if (m_drag == Drag::Draw) {
        events.merge(releaseDraw(point));
    } else if ((m_drag == Drag::Move || m_drag == Drag::Handle) && m_live && point != m_ptStart) {
        const int nIndex = m_history.indexOf(m_live->nId);
        if (nIndex >= 0) {
            CanvasObjectList list = m_history.objects();
            list[nIndex] = std::make_shared<const CanvasObject>(*m_live);
            m_history.commit(list);
            events.bHistory = true;
        }
    }
    m_live.reset();
    m_drag = Drag::None;
    return events;
}

CanvasEvents CanvasEditor::releaseDraw(const QPointF &point)
{
    CanvasObject object = *m_live;
    m_live.reset();
    m_drag = Drag::None;
    CanvasEvents events;
    events.bRepaint = true;
    // Pictures are tested before the other two-point shapes, or a plain click would be thrown out
    // as too short instead of placing the picture.
    if (object.nType == CanvasShape_Image) {
        if (QLineF(m_ptStart, point).length() < kMinPictureDrag)
            placeImage(object, point);
    } else if (isTwoPoint(object.nType)
        && QLineF(object.vecPoints.first(), object.vecPoints.last()).length() < kMinShape) {
        return events;
    }
    events.merge(addObject(object));
    return events;
}

// Centres the picture on the point at its own size: a 200 by 100 picture at (103,100) spans (3,50)
// to (203,150).
void CanvasEditor::placeImage(CanvasObject &object, const QPointF &point) const
{
    const QSizeF size = object.image.size();
    object.vecPoints = {point - QPointF(size.width() / 2, size.height() / 2),
        point + QPointF(size.width() / 2, size.height() / 2)};
}

// Reopens a text object for typing with a copy of it, leaving the stored one alone until
// endTyping. Dropping m_live keeps the release that follows from committing a move.
CanvasEvents CanvasEditor::doubleClick(const QPointF &point)
{
    CanvasEvents events;
    if (m_settings.nTool != CanvasShape_Select || m_text)
        return events;
    const int nIndex = objectAt(point);
    if (nIndex < 0 || m_history.objects()[nIndex]->nType != CanvasShape_Text)
        return events;
    m_live.reset();
    m_drag = Drag::None;
    m_text = *m_history.objects()[nIndex];
    m_nTextIndex = nIndex;
    events.bTextBegin = true;
    events.bRepaint = true;
    return events;
}

CanvasEvents CanvasEditor::key(int nKey, const QString &text)
{
    CanvasEvents events;
    if (!m_text) {
        if ((nKey == Qt::Key_Delete || nKey == Qt::Key_Backspace) && m_settings.nTool == CanvasShape_Select)
            return deleteSelected();
        return events;
    }
    events.bRepaint = true;
    QString &typed = m_text->strText;
    if (nKey == Qt::Key_Escape)
        return endTyping();
    // A character beyond the basic plane takes two QChars; both must go or half a pair would stay
    // behind. On an empty text chop does nothing.
    if (nKey == Qt::Key_Backspace)
        typed.chop(typed.size() >= 2 && typed.at(typed.size() - 1).isLowSurrogate() ? 2 : 1);
    else if (nKey == Qt::Key_Return || nKey == Qt::Key_Enter)
        typed += '\n';
    else if (!text.isEmpty() && text.at(0).isPrint())
        typed += text;
    else
        events.bRepaint = false;
    return events;
}

// Closes the text box and decides what becomes of it. New text is added unless empty; text opened
// again is replaced, removed if emptied, or left without a step if its string is the same.
CanvasEvents CanvasEditor::endTyping()
{
    CanvasEvents events;
    if (!m_text)
        return events;
    CanvasObject object = *m_text;
    const int nIndex = m_nTextIndex;
    m_text.reset();
    m_nTextIndex = -1;
    events.bTextEnd = true;
    events.bRepaint = true;
    CanvasObjectList list = m_history.objects();
    if (nIndex < 0) {
        if (!object.strText.isEmpty())
            events.merge(addObject(object));
        return events;
    }
    if (nIndex >= list.size() || list[nIndex]->strText == object.strText)
        return events;
    if (object.strText.isEmpty())
        list.remove(nIndex);
    else
        list[nIndex] = std::make_shared<const CanvasObject>(object);
    m_history.commit(list);
    events.bHistory = true;
    return events;
}

CanvasEvents CanvasEditor::restyleTyping()
{
    CanvasEvents events;
    if (!m_text)
        return events;
    m_text->nColor = m_settings.nColor;
    m_text->nFill = m_settings.nFill;
    m_text->nSize = std::max(1, m_settings.nPenSize);
    m_text->strFont = m_settings.strFont;
    events.bRepaint = true;
    return events;
}

// Text typed so far is kept, but a drag is thrown away: a half-drawn shape vanishes and a dragged
// object falls back to its stored place.
CanvasEvents CanvasEditor::finishEdit()
{
    CanvasEvents events = endTyping();
    if (m_live) {
        m_live.reset();
        m_drag = Drag::None;
        events.bRepaint = true;
    }
    return events;
}

CanvasEvents CanvasEditor::undo()
{
    return stepHistory(&CanvasHistory::undo);
}

CanvasEvents CanvasEditor::redo()
{
    return stepHistory(&CanvasHistory::redo);
}

// Undo and redo alike: a selection whose object the step took away is dropped.
CanvasEvents CanvasEditor::stepHistory(bool (CanvasHistory::*step)())
{
    // Ending typing may itself commit a step. Undo while new text is being typed therefore takes
    // that text away, and redo finds nothing, as the commit emptied the redo list.
    CanvasEvents events = finishEdit();
    if ((m_history.*step)())
        events.bHistory = events.bRepaint = true;
    if (m_nSelected != 0 && !m_history.find(m_nSelected)) {
        m_nSelected = 0;
        events.bSelection = true;
        events.nSelected = 0;
    }
    return events;
}

// Cannot be undone, as the undo and redo lists go too. Typing is ended first so that its end is
// still reported.
CanvasEvents CanvasEditor::clear()
{
    CanvasEvents events = finishEdit();
    m_history.clear();
    events.bHistory = events.bRepaint = true;
    if (m_nSelected != 0) {
        m_nSelected = 0;
        events.bSelection = true;
        events.nSelected = 0;
    }
    return events;
}

CanvasEvents CanvasEditor::deleteSelected()
{
    CanvasEvents events = finishEdit();
    const int nIndex = m_history.indexOf(m_nSelected);
    if (nIndex < 0)
        return events;
    CanvasObjectList list = m_history.objects();
    list.remove(nIndex);
    m_history.commit(list);
    m_nSelected = 0;
    events.bHistory = events.bRepaint = events.bSelection = true;
    events.nSelected = 0;
    return events;
}

// The edit gets a copy, because older undo steps still share the stored object. For an unknown id
// nothing happens and edit is not called; otherwise a step is added even if edit alters nothing.
CanvasEvents CanvasEditor::change(int nId, const std::function<void(CanvasObject &)> &edit)
{
    CanvasEvents events;
    const int nIndex = m_history.indexOf(nId);
    if (nIndex < 0)
        return events;
    CanvasObjectList list = m_history.objects();
    CanvasObject object = *list[nIndex];
    edit(object);
    list[nIndex] = std::make_shared<const CanvasObject>(object);
    m_history.commit(list);
    events.bHistory = events.bRepaint = true;
    return events;
}

CanvasObjectList CanvasEditor::shownObjects() const
{
    CanvasObjectList list = m_history.objects();
    if (m_live) {
        const auto live = std::make_shared<const CanvasObject>(*m_live);
        // A dragged object takes the place of its stored one, keeping the order of the list; one
        // still being drawn goes at the end.
        const int nIndex = m_drag == Drag::Draw ? -1 : m_history.indexOf(m_live->nId);
        if (nIndex >= 0)
            list[nIndex] = live;
        else
            list.append(live);
    }
    if (m_text) {
        const auto text = std::make_shared<const CanvasObject>(*m_text);
        if (m_nTextIndex >= 0 && m_nTextIndex < list.size())
            list[m_nTextIndex] = text;
        else
            list.append(text);
    }
    return list;
}

const CanvasObject *CanvasEditor::drawnObject() const
{
    return m_drag == Drag::Draw && m_live && !m_text ? &*m_live : nullptr;
}

int CanvasEditor::objectAt(const QPointF &point) const
{
    const CanvasObjectList &list = m_history.objects();
    // Searched from the end, so that where objects overlap the last one in the list is picked.
    for (int i = list.size() - 1; i >= 0; --i)
        if (list[i]->hit(point))
            return i;
    return -1;
}

// The order gives m_nHandle its meaning in dragHandle. Other types, such as text and numbers, get
// no handles and can only be moved.
QVector<QPointF> CanvasEditor::handles(const CanvasObject &object) const
{
    if (object.nType == CanvasShape_Line || object.nType == CanvasShape_Arrow)
        return {object.vecPoints.first(), object.vecPoints.last()};
    if (hasCornerHandles(object.nType))
        return corners(object.frame());
    return {};
}

void CanvasEditor::dragHandle(CanvasObject &object, const QPointF &point) const
{
    if (object.nType == CanvasShape_Line || object.nType == CanvasShape_Arrow) {
        (m_nHandle == 0 ? object.vecPoints.first() : object.vecPoints.last()) = point;
        return;
    }
    // The opposite corner stays fixed: handle 1 (top right) pairs with (1 + 2) % 4 = 3, bottom
    // left, and handle 3 with 5 % 4 = 1. The object is a fresh copy of the stored one, so its
    // corners do not drift during the drag.
    const QVector<QPointF> points = corners(object.frame());
    if (m_nHandle >= 0 && m_nHandle < points.size())
        object.vecPoints = {points[(m_nHandle + 2) % 4], point};
}

void CanvasEditor::paintDecorations(QPainter &painter) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QPen dark(QColor(40, 40, 40), 1, Qt::DashLine);
    if (m_text) {
        const QRectF box = m_text->frame();
        painter.setPen(dark);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box);
        // The caret after the last character.
        QFont font(m_text->strFont);
        font.setPixelSize(std::max(1, m_text->nSize));
        const QFontMetricsF metrics(font);
        const QStringList lines = m_text->strText.split('\n');
        // The margin is worked out from what the text leaves free in the box: a height of 48 with
        // two lines of 20 leaves 8, so 4 on each side, and the caret starts 4 + 20 = 24 below the
        // top.
        const qreal pad = (box.height() - metrics.lineSpacing() * lines.size()) / 2;
        const QPointF top = box.topLeft()
            + QPointF(pad + metrics.horizontalAdvance(lines.last()), pad + metrics.lineSpacing() * (lines.size() - 1));
        painter.setPen(QPen(QColor::fromRgba(m_text->nColor), 1));
        painter.drawLine(top, top + QPointF(0, metrics.height()));
    }
    // Taken from the shown objects, not the stored ones, so that frame and handles follow a drag.
    CanvasObjectList shown = shownObjects();
    for (const CanvasObjectPtr &object : shown) {
        if (object->nId != m_nSelected || m_nSelected == 0)
            continue;
        painter.setPen(dark);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(object->isStroke() || object->nType == CanvasShape_Arrow
                ? object->bounds()
                : object->frame().adjusted(-3, -3, 3, 3));
        painter.setPen(QColor(40, 40, 40));
        painter.setBrush(Qt::white);
        for (const QPointF &handle : handles(*object))
            painter.drawRect(QRectF(handle - QPointF(4, 4), QSizeF(8, 8)));
    }
    painter.restore();
}

} // namespace delmorra
