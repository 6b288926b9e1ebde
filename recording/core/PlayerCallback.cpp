/*
 * Turns the player engine's open, completion and error callbacks into Qt signals emitted on the
 * calling thread; the reserved callback does nothing.
 */
#include "recording/core/PlayerCallback.h"

PlayerCallback::PlayerCallback(QObject *parent)
    : QObject(parent)
{
}

PlayerCallback::~PlayerCallback() = default;

void PlayerCallback::OnFileOpen(ScHResult hr)
{
    emit fileOpen(hr);
}

void PlayerCallback::OnPlayerCompleted()
{
    emit playerCompleted();
}

void PlayerCallback::OnPlayerError(ScHResult hr)
{
    emit playerError(hr);
}

void PlayerCallback::OnReserved3()
{
}
