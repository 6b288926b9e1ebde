#pragma once

#include "annotation/GwColor.h"
#include "devices/CameraDrawTools.h"

// The drawing toolbar of the webcam recorder: the annotation toolbar in its
// taller arrangement (the add/edit switch on a line of its own, a note on
// the webcam picture under the options), without the whiteboard, with
// start numbers up to 999999999, blur up to 10 and every preset colour, and
// blur, magnifier and spotlight allowed in compatibility mode. It keeps for
// its owner whether the camera canvas holds a drawing.
class GwColorVer : public GwColor, public CameraDrawTools
{
    Q_OBJECT
public:
    explicit GwColorVer(QWidget *parent = nullptr);

    QFrame *frame() override { return this; }
    int getShape() const override { return GwColor::getShape(); }
    int getPenSize() const override { return GwColor::getPenSize(); }
    int getFontPixelSize() const override { return GwColor::getFontPixelSize(); }
    QColor getColor() const override { return GwColor::getColor(); }
    QColor getNumberFontColor() const override { return GwColor::getNumberFontColor(); }
    QColor getNumberBackColor() const override { return GwColor::getNumberBackColor(); }
    int getStartNumber() const override { return GwColor::getStartNumber(); }
    QString getPicturePath() const override { return GwColor::getPicturePath(); }
    bool isFileDialogClosed() const override { return GwColor::isFileDialogClosed(); }
    QToolButton *getQuitEditButton() const override { return GwColor::getQuitEditButton(); }
    void resetTool() override { GwColor::resetTool(); }
    void setUndoRedoEnabled(bool bUndo, bool bRedo, bool bClear) override
    {
        GwColor::setUndoRedoEnabled(bUndo, bRedo, bClear);
    }
    void incrementNumber() override { GwColor::incrementNumber(); }
    void setSelectedShape(CCanvasShapeObject *pShape) override { GwColor::setSelectedShape(pShape); }
    void setBlurVisible(bool bVisible) override { GwColor::setBlurVisible(bVisible); }
    void setFocusVisible(bool bVisible) override { GwColor::setFocusVisible(bVisible); }
    void setZoomVisible(bool bVisible) override { GwColor::setZoomVisible(bVisible); }
    void setCanvasEdited(bool bEdited) override { m_bCanvasEdited = bEdited; }
    bool isCanvasEdited() const override { return m_bCanvasEdited; }

private:
    bool m_bCanvasEdited = false;
};
