#pragma once

#include <QObject>

class CCanvasShapeObject;

// The signals of an engine window that can be drawn on and scrolled (the
// webcam window, the phone mirror): the canvas reports and the scroll
// reports, each callback re-emitted as one signal. CanvasWindowCallback
// sends them.
class CanvasWindowSignals : public QObject
{
    Q_OBJECT
public:
    explicit CanvasWindowSignals(QObject *parent = nullptr);
    ~CanvasWindowSignals() override;

signals:
    void sgScrollTop();
    void sgScrollBottom();
    void sgScrollTo(int left, int top);
    void screenCavasEvent(bool bUndoEnabled, bool bRedoEnabled);
    void numberChanged(int n);
    void shapeSelected(CCanvasShapeObject *shape);
    void textEditChanged(bool bOpen);
};
