#pragma once

#include "engine/EngineTypes.h"

#include <QPoint>
#include <QRect>

// The small conversions the engine callback adapters make before they
// re-emit a callback as a Qt signal.

// A copy of an engine rectangle: a QRect whose left, top, right() and
// bottom() hold the engine's values unchanged (right and bottom exclusive).
inline QRect callbackRect(const ScRect &rect)
{
    return QRect(QPoint(rect.left, rect.top), QPoint(rect.right, rect.bottom));
}

// The recorder's audio device number: 1 is the microphone, anything else the
// system sound.
inline bool isMicrophoneDevice(int nDevice)
{
    return nDevice == AudioDevice_Microphone;
}
