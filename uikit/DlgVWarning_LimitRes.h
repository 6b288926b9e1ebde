#pragma once

#include "uikit/DlgVWarning.h"

// The warning that the display is smaller than the chosen recording size,
// with a link to the system's display settings.
class DlgVWarning_LimitRes : public DlgVWarning
{
    Q_OBJECT
public:
    explicit DlgVWarning_LimitRes(QWidget *parent);

    // Opens the desktop's display settings tool; false when none is installed.
    static bool openDisplaySettings();
};
