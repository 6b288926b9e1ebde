#pragma once

#include "engine/EngineTypes.h"

#include <QMetaType>
#include <QString>

// A target top-level window as the window pickers hand it on: the window
// (its identity) and its title when the record was made.
struct WindowsInfo
{
    ScWindow hWnd = 0;
    QString strTitle;

    // Registers the record as "WindowsInfo" for QVariant and queued signals
    // (once; later calls do nothing).
    static void registerMetaType();
};

Q_DECLARE_METATYPE(WindowsInfo)
