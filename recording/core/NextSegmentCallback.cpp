/*
 * Turns the engine's segment report into a signal with its own QString, so a queued receiver does
 * not depend on the engine's struct; a null report is dropped.
 */
#include "recording/core/NextSegmentCallback.h"

#include "engine/EngineString.h"

NextSegmentCallback::NextSegmentCallback(QObject *parent)
    : QObject(parent)
{
}

NextSegmentCallback::~NextSegmentCallback() = default;

void NextSegmentCallback::OnPreSegmentCompleted(const NextSegmentInfo *info)
{
    if (!info)
        return;
    const NextSegmentInfo copy = *info;
    emit sigPreSegmentCompleted(
        fromEngineString(copy.fileName), copy.errorCode, copy.fileSize, copy.duration * 1000000);
}
