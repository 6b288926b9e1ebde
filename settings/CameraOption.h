#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

// Settings of the webcam overlay. The settings model holds one and the webcam
// manager keeps its own copy; copying is member-wise.
struct CameraOption
{
    QString deviceId;
    int width = 0; // 0 = the device's default resolution
    int height = 0;
    int shape = 0;
    int transparent = 9;
    bool isTop = true;
    int flipType = 0;
    QRect windowRect; // null (0, 0, -1, -1) until the user places the window
    // Not stored: passed to the engine's camera window when the flag is nonzero.
    int engineFlag = 0;
    int engineValue = 2;
    bool isFollow = false;
    QPoint offset;
    int gamePos = 0;
    int recordInGame = 0;
    bool denoise = true;
    int denoiseCoefficient = 7;
    int denoiseThreshold = 20;
};
