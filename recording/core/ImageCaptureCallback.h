#pragma once

#include "engine/EngineCallbacks.h"
#include "engine/EngineObjects.h"

#include <QObject>
#include <QRect>

// Receives the image capture's reports on the engine's threads and re-emits
// each as one signal; receivers connect queued. Rectangles are those of the
// engine, display-local with right and bottom exclusive, passed unchanged:
// a QRect's right() and bottom() hold the engine's exclusive values.
class ImageCaptureCallback : public QObject, public CImageCaptureCallback
{
    Q_OBJECT
public:
    explicit ImageCaptureCallback(QObject *parent = nullptr);
    ~ImageCaptureCallback() override;

    // The part handed to the engine.
    CImageCaptureCallback *engineInterface() { return this; }

    void OnCanvasEvent(ScBool undoEnabled, ScBool redoEnabled) override;
    void OnNumberChanged(int number) override;
    void OnShapeSelected(CCanvasShapeObject *shape) override;
    void OnTextEditBegin() override;
    void OnTextEditEnd() override;
    void OnClose() override;
    void OnBeginResize() override;
    void OnScreenSelChanged(ScRect rect) override;
    void OnEndResize() override;
    void OnScreenSelComplete(int displayIndex, ScRect rect) override;

    // The engine's rectangle as a QRect of the same left, top, right and
    // bottom values.
    static QRect toQRect(const ScRect &rect);

signals:
    void Close();
    void BeginResize();
    void ScreenSelChanged(QRect rcSelected);
    void EndResize();
    void ScreenSelComplete(int index, QRect rcSelected);
    void CanvasEvent(bool bUndoEnabled, bool bRedoEnabled);
    void NumberChanged(int n);
    void ShapeActive(CCanvasShapeObject *shape);
    void textEditChanged(bool bOpen);
};
