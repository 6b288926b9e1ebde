/*
 * Carries the crop box's reports from the engine's thread to the thread this object lives in. Each
 * override emits an internal signal, whose queued connection runs a private slot; the slots then
 * update the stored area and emit the public signals.
 */
#include "recording/core/ScreenCropCallback.h"

#include "recording/core/CallbackConversions.h"
#include "settings/ParameterInfo.h"

ScreenCropCallback::ScreenCropCallback(QObject *parent)
    : QObject(parent)
{
    // Queued explicitly, so the slot waits for the event loop even when the report comes from this
    // object's own thread.
    connect(this, &ScreenCropCallback::sgDragReported, this, &ScreenCropCallback::onDragReported,
        Qt::QueuedConnection);
    connect(this, &ScreenCropCallback::sgCropReported, this, &ScreenCropCallback::onCropReported,
        Qt::QueuedConnection);
}

ScreenCropCallback::~ScreenCropCallback() = default;

void ScreenCropCallback::OnCropDragBegin()
{
    emit sgDragReported(true);
}

void ScreenCropCallback::OnCropDragEnd()
{
    emit sgDragReported(false);
}

void ScreenCropCallback::OnCropChanged(const ScRect *rect)
{
    if (rect)
        emit sgCropReported(callbackRect(*rect));
}

void ScreenCropCallback::onDragReported(bool bDragging)
{
    emit screenCropDrag(bDragging);
}

// The old area must be read before the new one is stored, or each change would look like a move.
// With 100,100,500,400 stored, 120,100,520,400 keeps both differences (400 and 300) and is a move;
// 100,100,520,400 is a resize.
void ScreenCropCallback::onCropReported(const QRect &rcCrop)
{
    const ScRect stored = ParameterInfo::instance()->getSelectArea();
    const ScRect changed{rcCrop.left(), rcCrop.top(), rcCrop.right(), rcCrop.bottom()};
    const bool bSameSize = (changed.right - changed.left) == (stored.right - stored.left)
        && (changed.bottom - changed.top) == (stored.bottom - stored.top);
    // Stored before either signal, so receivers read the new area.
    ParameterInfo::instance()->setSelectArea(changed);
    if (bSameSize)
        emit regionMoved();
    else
        emit sizeChange(QPoint(changed.left, changed.top));
}
