/*
 * Passes the engine's completion code on unchanged as a signal, on the calling thread.
 */
#include "recording/core/ScreenshotWholeCallback.h"

ScreenshotWholeCallback::ScreenshotWholeCallback(QObject *parent)
    : QObject(parent)
{
}

ScreenshotWholeCallback::~ScreenshotWholeCallback() = default;

void ScreenshotWholeCallback::OnCompleted(int code)
{
    emit sigCompleted(code);
}
