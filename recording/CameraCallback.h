/*
 * Joins two engine callback interfaces and a QObject in one class, so that the same object can be
 * called by the engine and connected to by the program. Calls come in through the overrides and
 * leave as signals whose arguments are plain Qt or C++ types, apart from the shape pointer.
 */
#pragma once

#include "engine/EngineCallbacks.h"
#include "engine/EngineObjects.h"

#include <QObject>
#include <QRect>

// The webcam window's reports (and its scroll and drawing reports), one
// signal per callback; the webcam manager connects them queued.
class CameraCallback : public QObject, public CCameraCallback, public CWindowScrollCallback
{
    Q_OBJECT
public:
    explicit CameraCallback(QObject *parent = nullptr);
    ~CameraCallback() override;

    // The bases lie at different addresses inside the object, so a pointer for the engine has to
    // come from these conversions; a reinterpreted CameraCallback pointer could reach the wrong
    // base.
    CCameraCallback *engineInterface() { return this; }
    CWindowScrollCallback *scrollInterface() { return this; }

    void OnCanvasEvent(ScBool undoEnabled, ScBool redoEnabled) override;
    void OnNumberChanged(int number) override;
    void OnShapeSelected(CCanvasShapeObject *shape) override;
    void OnTextEditBegin() override;
    void OnTextEditEnd() override;
    void OnOpenResult(ScHResult hr) override;
    void OnErrorOccurred(ScHResult hr) override;
    void OnResolutionChanged(int width, int height) override;
    void OnContextMenu(ScPoint point) override;
    void OnPosChanged(ScRect rect) override;
    void OnPropertyPageClose() override;
    void OnClosed() override;
    void OnDisconnected() override;
    void OnScrollTop() override;
    void OnScrollBottom() override;
    void OnScrollTo(int left, int top) override;

signals:
    // The result code is passed on without being judged, so the receiver has to tell success from
    // failure.
    void openResult(int hr);
    void errorOccurred(int hr);
    void resolutionChanged(int width, int height);
    void contextMenu(int x, int y);
    // Declared for the pointer entering the window; no callback sends it.
    void mouseEnter(bool b);
    void posChanged(QRect rcWindow);
    void ppageClose();
    void closed();
    void disconnected();
    void sgScrollTop();
    void sgScrollBottom();
    void sgScrollTo(int left, int top);
    void screenCavasEvent(bool bUndoEnabled, bool bRedoEnabled);
    void numberChanged(int n);
    // The pointer is handed through as it came; this class neither keeps nor frees the shape.
    void shapeSelected(CCanvasShapeObject *shape);
    void textEditChanged(bool bOpen);
};
