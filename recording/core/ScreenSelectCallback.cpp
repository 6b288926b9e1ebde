/*
 * Brings the result of an area selection to this object's thread and announces it with
 * sigComplete. A chosen rectangle passes through onAreaReported, which stores it first; an end
 * without a rectangle goes straight to sigComplete and leaves the stored area as it was.
 */
#include "recording/core/ScreenSelectCallback.h"

#include "recording/core/CallbackConversions.h"
#include "settings/ParameterInfo.h"

ScreenSelectCallback::ScreenSelectCallback(QObject *parent)
    : QObject(parent)
{
    connect(this, &ScreenSelectCallback::sgAreaReported, this, &ScreenSelectCallback::onAreaReported,
        Qt::QueuedConnection);
    connect(this, &ScreenSelectCallback::sgEndReported, this, &ScreenSelectCallback::sigComplete,
        Qt::QueuedConnection);
}

ScreenSelectCallback::~ScreenSelectCallback() = default;

// A null rectangle counts as an end without a choice. The display index is not used.
void ScreenSelectCallback::OnScreenSelected(int, const ScRect *rect)
{
    if (rect)
        emit sgAreaReported(callbackRect(*rect));
    else
        emit sgEndReported();
}

void ScreenSelectCallback::OnSelectionEnd()
{
    emit sgEndReported();
}

// Runs from the event loop, so the settings are written on this object's thread, not the engine's.
void ScreenSelectCallback::onAreaReported(const QRect &rcArea)
{
    ParameterInfo::instance()->setSelectArea(ScRect{rcArea.left(), rcArea.top(), rcArea.right(), rcArea.bottom()});
    emit sigComplete();
}
