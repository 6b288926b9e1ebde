#pragma once

// The engine's drawing canvas (CCanvas): objects drawn with the tools, undo
// and redo, and the events the program follows, which leave on the engine's
// callback thread. It knows no window: a host (a recording's overlay, a
// screenshot, the webcam picture) gives it its size, the mouse and keys in
// canvas pixels, and shows or records what it draws. The finished picture
// (layer()) is swapped whole after every change, so frame threads read it
// without a lock and never see the objects being edited.

#include "CanvasEditor.h"
#include "CanvasLayer.h"

#include "engine/EngineCallbacks.h"
#include "engine/EngineObjects.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>

class QPainter;

namespace delmorra {

class CallbackThread;
class CanvasShape;

class DrawingCanvas : public CCanvas
{
public:
    // Picture files larger than this on a side are refused.
    static constexpr int kMaxImageSide = 16384;

    // Events go to callback (or nobody) on thread.
    DrawingCanvas(CCanvasCallback *callback, CallbackThread &thread);
    ~DrawingCanvas() override;

    // CCanvas
    void SetTool(int shape) override;
    void Redo() override;
    void Undo() override;
    void Clear() override;
    void SetStartNumber(int value) override;
    void SetPenSize(int size) override;
    void SetColor(ScColor color) override;
    void SetFillColor(ScColor color) override;
    void SetFontName(const char16_t family[kScFontNameLen]) override;
    int SetImage(const char16_t path[kScFilePathLen]) override;
    void FinishEdit() override;
    void DeleteSelectedShape() override;
    bool HasContent() override;

    // Host side.
    void setSize(const QSize &size);
    QSize size() const;
    void setBlurLevel(int level);
    int tool() const;
    bool isTyping() const;
    // Whether a selection or a text box is drawn over the layer.
    bool hasDecorations() const;
    void mousePress(const QPointF &point);
    void mouseMove(const QPointF &point);
    void mouseRelease(const QPointF &point);
    void mouseDoubleClick(const QPointF &point);
    void keyPress(int key, const QString &text);
    // Called (on the thread that made the change, outside the canvas's lock)
    // whenever what is shown changed.
    void setChangedHandler(std::function<void()> handler);
    // No more events to the program (its owner is going).
    void silence();

    // The finished picture; never null.
    CanvasLayerPtr layer() const;
    // background with the drawing on it.
    QImage render(const QImage &background) const;
    // Selection handles and the text box being typed into, over the layer.
    void paintDecorations(QPainter &painter) const;

    // For the object handles.
    CanvasObjectPtr object(int nId) const;
    void changeObject(int nId, const std::function<void(CanvasObject &)> &edit);

private:
    // Runs edit under the lock, then publishes and reports what it changed.
    void run(const std::function<CanvasEvents(CanvasEditor &)> &edit);
    CanvasLayerPtr buildLayer(); // under m_mutex
    void report(CCanvasCallback *callback, const CanvasEvents &events, bool bUndo, bool bRedo,
        CCanvasShapeObject *selected);
    CCanvasShapeObject *handleFor(int nId); // under m_mutex

    CCanvasCallback *m_pCallback; // under m_mutex
    CallbackThread &m_thread;

    mutable std::mutex m_mutex;
    CanvasHistory m_history;
    CanvasEditor m_editor;
    QSize m_size;
    std::map<int, std::unique_ptr<CanvasShape>> m_handles;
    std::function<void()> m_changed;
    CanvasLayerPtr m_pLayer; // atomic access only
    // The committed objects' layer, kept while a stroke is drawn over them.
    CanvasLayerPtr m_pBase;
    CanvasObjectList m_baseObjects;
};

} // namespace delmorra
