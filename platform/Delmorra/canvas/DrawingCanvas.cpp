/*
 * Puts one lock around an editor and its history, and turns what an edit reports into a new
 * finished picture, events for the program and a call to the host. Edits from the program, the
 * mouse, the keyboard and the object handles pass through run(), which does its work on the shared
 * state under m_mutex and tells others only after letting go of it. Plain settings that change
 * nothing on show take the lock themselves and skip that path. Readers of the finished picture
 * need no lock, because it is swapped as a whole through an atomic pointer.
 */
#include "DrawingCanvas.h"

#include "CallbackThread.h"
#include "CanvasShape.h"
#include "EngineLog.h"
#include "Utility/PictureLimit.h"

#include "engine/EngineString.h"

#include <QFile>
#include <QImageReader>

#include "Utility/PictureLimit.h"
#include <QPainter>

#include <sys/stat.h>

#include <algorithm>

namespace delmorra {

// The editor works on m_history, which is declared before it and so is constructed first and
// destroyed last. The empty layer is built here so that layer() has something to return before the
// first edit.
DrawingCanvas::DrawingCanvas(CCanvasCallback *callback, CallbackThread &thread)
    : m_pCallback(callback)
    , m_thread(thread)
    , m_editor(m_history)
    , m_pLayer(CanvasLayer::build({}, QSize()))
{
}

// Defined here because the header only declares CanvasShape, and destroying the handles in
// m_handles needs the full type.
DrawingCanvas::~DrawingCanvas() = default;

// The edit runs with m_mutex held, and the mutex is not recursive, so an edit must work on the
// editor it is given and not call the canvas's locking methods.
void DrawingCanvas::run(const std::function<CanvasEvents(CanvasEditor &)> &edit)
{
    CanvasEvents events;
    bool bUndo = false, bRedo = false;
    CCanvasShapeObject *selected = nullptr;
    std::function<void()> changed;
    CCanvasCallback *callback = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        events = edit(m_editor);
        // The new layer is stored before any event is posted, so whoever reacts to an event by
        // calling layer() gets a picture at least as new as the event.
        if (events.bRepaint || events.bHistory)
            std::atomic_store(&m_pLayer, buildLayer());
        bUndo = m_history.canUndo();
        bRedo = m_history.canRedo();
        // Handles live in m_handles, so the lookup has to happen under the lock. With nSelected 0
        // the pointer stays null, and that null is what tells the program nothing is selected.
        if (events.bSelection && events.nSelected != 0)
            selected = handleFor(events.nSelected);
        // Both receivers are copied under the lock and used after it, so a handler may call back
        // into the canvas, for instance size() or tool(), without deadlocking.
        changed = m_changed;
        callback = m_pCallback;
    }
    report(callback, events, bUndo, bRedo, selected);
    if (changed && (events.bRepaint || events.bHistory || events.bSelection))
        changed();
}

// Keeps repaints cheap while something is being drawn. With 200 committed objects and a stroke of
// 120 moves, the 200 are built into m_pBase once and each move only lays the stroke over it. A new
// size or a changed object list rebuilds the base; once nothing is being drawn it is dropped and
// the shown objects are built in full.
CanvasLayerPtr DrawingCanvas::buildLayer()
{
    const CanvasObject *drawn = m_editor.drawnObject();
    if (!drawn) {
        m_pBase.reset();
        m_baseObjects.clear();
        return CanvasLayer::build(m_editor.shownObjects(), m_size);
    }
    if (!m_pBase || m_pBase->size() != m_size || m_baseObjects != m_history.objects()) {
        m_baseObjects = m_history.objects();
        m_pBase = CanvasLayer::build(m_baseObjects, m_size);
    }
    return CanvasLayer::withObject(*m_pBase, *drawn);
}

// Works only on the values run() copied, since the lock is no longer held. The posting order
// matters when one edit does several things: the end of one text goes out before the beginning of
// the next.
void DrawingCanvas::report(
    CCanvasCallback *callback, const CanvasEvents &events, bool bUndo, bool bRedo, CCanvasShapeObject *selected)
{
    if (!callback)
        return;
    if (events.bTextEnd)
        m_thread.post([callback] { callback->OnTextEditEnd(); });
    for (int nNumber : events.vecNumbers)
        m_thread.post([callback, nNumber] { callback->OnNumberChanged(nNumber); });
    if (events.bHistory)
        m_thread.post([callback, bUndo, bRedo] { callback->OnCanvasEvent(bUndo ? 1 : 0, bRedo ? 1 : 0); });
    if (events.bSelection)
        m_thread.post([callback, selected] { callback->OnShapeSelected(selected); });
    if (events.bTextBegin)
        m_thread.post([callback] { callback->OnTextEditBegin(); });
}

CCanvasShapeObject *DrawingCanvas::handleFor(int nId)
{
    // The first request for an id creates an empty slot, which is filled below. Slots are never
    // erased, so an id keeps the same handle for the canvas's whole life, even after its object is
    // gone.
    std::unique_ptr<CanvasShape> &handle = m_handles[nId];
    if (!handle)
        handle = std::make_unique<CanvasShape>(*this, nId);
    return handle.get();
}

void DrawingCanvas::SetTool(int shape)
{
    run([shape](CanvasEditor &editor) {
        // The owner sets its tool again after every option change: that
        // must not end the text being typed.
        if (editor.settings().nTool == shape)
            return CanvasEvents();
        CanvasEvents events = editor.setTool(shape);
        events.bRepaint = true; // a host takes or lets go of the pointer
        return events;
    });
}

void DrawingCanvas::Redo()
{
    run([](CanvasEditor &editor) { return editor.redo(); });
}

void DrawingCanvas::Undo()
{
    run([](CanvasEditor &editor) { return editor.undo(); });
}

void DrawingCanvas::Clear()
{
    run([](CanvasEditor &editor) { return editor.clear(); });
}

void DrawingCanvas::SetStartNumber(int value)
{
    // Takes the lock directly instead of using run(): only a setting changes, so there is no layer
    // to build and no event to send.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_editor.settings().nLastNumber = value;
}

void DrawingCanvas::SetPenSize(int size)
{
    run([size](CanvasEditor &editor) {
        // Out of range sizes are pulled in, not refused: 0 becomes 1 and 5000 becomes 1000.
        editor.settings().nPenSize = std::clamp(size, 1, 1000);
        return editor.restyleTyping();
    });
}

void DrawingCanvas::SetColor(ScColor color)
{
    run([color](CanvasEditor &editor) {
        editor.settings().nColor = color;
        return editor.restyleTyping();
    });
}

void DrawingCanvas::SetFillColor(ScColor color)
{
    run([color](CanvasEditor &editor) {
        editor.settings().nFill = color;
        return editor.restyleTyping();
    });
}

void DrawingCanvas::SetFontName(const char16_t family[kScFontNameLen])
{
    const QString name = fromEngineString(family, kScFontNameLen);
    // Capturing name by reference is fine because run() has finished with the edit when it
    // returns.
    run([&name](CanvasEditor &editor) {
        editor.settings().strFont = name;
        return editor.restyleTyping();
    });
}

// Returns 0 when the picture is taken, -1 for no regular file, -2 for a size that is unknown or
// too large, -3 when decoding fails. On failure the earlier picture stays in the settings.
int DrawingCanvas::SetImage(const char16_t path[kScFilePathLen])
{
    const QString file = fromEngineString(path, kScFilePathLen);
    // Only a regular file: a device or a pipe could block or never end.
    struct stat info;
    const QByteArray local = QFile::encodeName(file);
    if (file.isEmpty() || ::stat(local.constData(), &info) != 0 || !S_ISREG(info.st_mode)) {
        engineLog("canvas: picture \"%s\" is no regular file", local.constData());
        return -1;
    }
    QImageReader reader(file);
    // The format comes from the file's content, so a PNG named .jpg still loads.
    reader.setDecideFormatFromContent(true);
    // Asks for the size before decoding, so an oversized picture is turned away before memory is
    // spent on its pixels. A picture of 20000x10 fails on its width alone; one within both side
    // limits must still pass the limit on total pixels.
    const QSize declared = reader.size();
    if (!declared.isValid() || declared.width() > kMaxImageSide || declared.height() > kMaxImageSide
        || qint64(declared.width()) * declared.height() > kMaxPicturePixels) {
        engineLog("canvas: picture \"%s\" is %dx%d, too large", local.constData(), declared.width(),
            declared.height());
        return -2;
    }
    QImage image = reader.read();
    // The sides are checked again because the first check relied on what the file declares, not on
    // what was decoded.
    if (image.isNull() || image.width() > kMaxImageSide || image.height() > kMaxImageSide) {
        engineLog("canvas: picture \"%s\" cannot be read: %s", local.constData(),
            reader.errorString().toLocal8Bit().constData());
        return -3;
    }
    // Premultiplied is the alpha format QPainter handles fastest. Converting before taking the
    // lock keeps other threads from waiting on it.
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_editor.settings().image = image;
    return 0;
}

void DrawingCanvas::FinishEdit()
{
    run([](CanvasEditor &editor) { return editor.finishEdit(); });
}

void DrawingCanvas::DeleteSelectedShape()
{
    run([](CanvasEditor &editor) { return editor.deleteSelected(); });
}

bool DrawingCanvas::HasContent()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_history.objects().isEmpty();
}

void DrawingCanvas::setSize(const QSize &size)
{
    // The editor is untouched; run() is used to set m_size under the lock and to force a layer of
    // the new size. A base layer of the old size is noticed and replaced in buildLayer().
    run([this, size](CanvasEditor &) {
        m_size = size;
        CanvasEvents events;
        events.bRepaint = true;
        return events;
    });
}

QSize DrawingCanvas::size() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_size;
}

void DrawingCanvas::setBlurLevel(int level)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_editor.settings().nBlurLevel = std::clamp(level, 1, 16);
}

int DrawingCanvas::tool() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_editor.settings().nTool;
}

bool DrawingCanvas::isTyping() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_editor.isTyping();
}

bool DrawingCanvas::hasDecorations() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_editor.isTyping() || m_editor.selected() != 0;
}

void DrawingCanvas::mousePress(const QPointF &point)
{
    run([point](CanvasEditor &editor) { return editor.press(point); });
}

void DrawingCanvas::mouseMove(const QPointF &point)
{
    run([point](CanvasEditor &editor) { return editor.move(point); });
}

void DrawingCanvas::mouseRelease(const QPointF &point)
{
    run([point](CanvasEditor &editor) { return editor.release(point); });
}

void DrawingCanvas::mouseDoubleClick(const QPointF &point)
{
    run([point](CanvasEditor &editor) { return editor.doubleClick(point); });
}

void DrawingCanvas::keyPress(int key, const QString &text)
{
    run([key, text](CanvasEditor &editor) { return editor.key(key, text); });
}

void DrawingCanvas::setChangedHandler(std::function<void()> handler)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_changed = std::move(handler);
}

void DrawingCanvas::silence()
{
    // run() reads the pointer under this same lock, so edits that start afterwards post nothing,
    // while drawing and the changed handler go on working.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pCallback = nullptr;
}

CanvasLayerPtr DrawingCanvas::layer() const
{
    // Pairs with the atomic store in run(). The caller shares ownership of the layer it gets, so
    // it can go on using it after a newer one has been swapped in.
    return std::atomic_load(&m_pLayer);
}

QImage DrawingCanvas::render(const QImage &background) const
{
    // RGB32 has no alpha channel, so transparency in the background is not kept.
    QImage picture = background.convertToFormat(QImage::Format_RGB32);
    layer()->apply(picture);
    return picture;
}

void DrawingCanvas::paintDecorations(QPainter &painter) const
{
    // Unlike the layer, decorations are painted from the editor's live state, so the lock is held
    // for the whole painting.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_editor.paintDecorations(painter);
}

CanvasObjectPtr DrawingCanvas::object(int nId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_history.find(nId);
}

void DrawingCanvas::changeObject(int nId, const std::function<void(CanvasObject &)> &edit)
{
    run([nId, &edit](CanvasEditor &editor) { return editor.change(nId, edit); });
}

} // namespace delmorra
