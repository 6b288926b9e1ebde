/*
 * Re-emits the error as int, a type queued connections carry without registration.
 */
#include "devices/WaveletCallback.h"

WaveletCallback::WaveletCallback()
    : QObject(nullptr)
{
}

void WaveletCallback::OnError(ScHResult hr)
{
    emit onError(int(hr));
}
