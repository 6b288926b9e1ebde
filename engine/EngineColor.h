#pragma once

// Colours cross the engine boundary as 32-bit values with blue in the lowest
// byte, then green, red and alpha: the same bits as a QRgb (0xAARRGGBB).

#include "engine/EngineTypes.h"

#include <QColor>

constexpr ScColor engineColor(int red, int green, int blue, int alpha = 255)
{
    return static_cast<ScColor>(blue & 0xff) | (static_cast<ScColor>(green & 0xff) << 8)
        | (static_cast<ScColor>(red & 0xff) << 16) | (static_cast<ScColor>(alpha & 0xff) << 24);
}

inline ScColor engineColor(const QColor &color)
{
    return engineColor(color.red(), color.green(), color.blue(), color.alpha());
}

inline QColor colorFromEngine(ScColor value)
{
    return QColor(
        int((value >> 16) & 0xff), int((value >> 8) & 0xff), int(value & 0xff), int((value >> 24) & 0xff));
}
