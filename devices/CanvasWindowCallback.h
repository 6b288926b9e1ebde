#pragma once

#include "engine/EngineCallbacks.h"
#include "engine/EngineObjects.h"
#include "devices/CanvasWindowSignals.h"

// The engine-facing half shared by the adapters of drawable, scrollable
// windows: Interface is the window's own callback interface (one that
// carries the canvas reports); the canvas and scroll callbacks are forwarded
// here, the rest by the adapter deriving from this.
template <class Interface>
class CanvasWindowCallback : public CanvasWindowSignals, public Interface, public CWindowScrollCallback
{
public:
    explicit CanvasWindowCallback(QObject *parent = nullptr)
        : CanvasWindowSignals(parent)
    {
    }

    Interface *engineInterface() { return this; }
    CWindowScrollCallback *scrollInterface() { return this; }

    void OnCanvasEvent(ScBool undoEnabled, ScBool redoEnabled) override
    {
        emit screenCavasEvent(undoEnabled != 0, redoEnabled != 0);
    }
    void OnNumberChanged(int number) override { emit numberChanged(number); }
    void OnShapeSelected(CCanvasShapeObject *shape) override { emit shapeSelected(shape); }
    void OnTextEditBegin() override { emit textEditChanged(true); }
    void OnTextEditEnd() override { emit textEditChanged(false); }

    void OnScrollTop() override { emit sgScrollTop(); }
    void OnScrollBottom() override { emit sgScrollBottom(); }
    void OnScrollTo(int left, int top) override { emit sgScrollTo(left, top); }
};
