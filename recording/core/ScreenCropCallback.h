#pragma once

#include "engine/EngineCallbacks.h"

#include <QObject>
#include <QPoint>
#include <QRect>

// The adjustable area box's reports. A changed area is carried to the GUI
// thread, stored there as the recording area and then announced as a move
// (same size) or a resize (with the new top-left corner). The box's owner
// creates this adapter on the GUI thread.
class ScreenCropCallback : public QObject, public CScreenCropCallback
{
    Q_OBJECT
public:
    explicit ScreenCropCallback(QObject *parent = nullptr);
    ~ScreenCropCallback() override;

    CScreenCropCallback *engineInterface() { return this; }

    void OnCropDragBegin() override;
    void OnCropDragEnd() override;
    void OnCropChanged(const ScRect *rect) override;

signals:
    void screenCropDrag(bool bDragging);
    void regionMoved();
    void sizeChange(QPoint ptTopLeft);

    // Engine thread to GUI thread.
    void sgDragReported(bool bDragging);
    void sgCropReported(QRect rcCrop);

private slots:
    void onDragReported(bool bDragging);
    void onCropReported(const QRect &rcCrop);
};
