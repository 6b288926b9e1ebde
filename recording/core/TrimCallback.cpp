/*
 * Passes each engine call on as one signal with its value, keeping no state.
 */
#include "recording/core/TrimCallback.h"

TrimCallback::TrimCallback(QObject *parent)
    : QObject(parent)
{
}

TrimCallback::~TrimCallback() = default;

void TrimCallback::OnProgress(int percent)
{
    emit sigProgress(percent);
}

void TrimCallback::OnComplete(ScHResult hr)
{
    emit sigComplete(hr);
}
