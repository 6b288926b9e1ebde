#pragma once

// What the phone e2e tests look at: the screen where the mirror window
// shows the phone, and (from ProgramLog.h) the time of a line in the log.

#include "support/ProgramLog.h"
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QRect>
#include <QScreen>
#include <QString>

inline QImage grabArea(const QRect &rc)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, rc.x(), rc.y(), rc.width(), rc.height()).toImage();
}

// The test picture's colour bars: across the middle of the area, not black.
inline bool showsPicture(const QRect &rc)
{
    const QImage image = grabArea(rc);
    if (image.isNull())
        return false;
    int nLit = 0;
    for (int nCol = 1; nCol < 8; ++nCol)
        nLit += qGray(image.pixel(image.width() * nCol / 8, image.height() / 2)) > 20 ? 1 : 0;
    return nLit >= 5;
}

