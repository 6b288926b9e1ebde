/*
 * Forwards the audio test's callbacks as signals with their values unchanged, keeping no state;
 * each emit runs on the thread that made the callback.
 */
#include "recording/core/AuditionTestCallback.h"

AuditionTestCallback::AuditionTestCallback(QObject *parent)
    : QObject(parent)
{
}

AuditionTestCallback::~AuditionTestCallback() = default;

void AuditionTestCallback::OnCaptureError(ScHResult hr)
{
    emit captureError(hr);
}

void AuditionTestCallback::OnCaptureStop(std::uint32_t duration)
{
    emit captureStop(duration);
}

void AuditionTestCallback::OnPlayerCompleted()
{
    emit playerCompleted();
}
