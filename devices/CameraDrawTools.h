#pragma once

#include <QColor>
#include <QString>

class CCanvasShapeObject;
class QFrame;
class QToolButton;

// What the webcam recorder's toolbar asks of the drawing toolbar on its Edit
// page. The drawing toolbar lives with the other annotation toolbars; the
// camera host makes it, and the recorder's toolbar follows its signals
// (startCanvs, stopCanvs, undo, redo, clear, delShape, sgChangeDrawPicture,
// textEditChanged) by name on frame().
class CameraDrawTools
{
public:
    virtual ~CameraDrawTools() = default;

    virtual QFrame *frame() = 0;
    virtual int getShape() const = 0;
    virtual int getPenSize() const = 0;
    virtual int getFontPixelSize() const = 0;
    virtual QColor getColor() const = 0;
    virtual QColor getNumberFontColor() const = 0;
    virtual QColor getNumberBackColor() const = 0;
    virtual int getStartNumber() const = 0;
    virtual QString getPicturePath() const = 0;
    virtual bool isFileDialogClosed() const = 0;
    virtual QToolButton *getQuitEditButton() const = 0;
    virtual void resetTool() = 0;
    virtual void setUndoRedoEnabled(bool bUndo, bool bRedo, bool bClear) = 0;
    virtual void incrementNumber() = 0;
    virtual void setSelectedShape(CCanvasShapeObject *pShape) = 0;
    virtual void setBlurVisible(bool bVisible) = 0;
    virtual void setFocusVisible(bool bVisible) = 0;
    virtual void setZoomVisible(bool bVisible) = 0;
    // Whether anything is drawn while the canvas is given back: kept here
    // for the owner, never changed by the drawing toolbar itself.
    virtual void setCanvasEdited(bool bEdited) = 0;
    virtual bool isCanvasEdited() const = 0;
};
