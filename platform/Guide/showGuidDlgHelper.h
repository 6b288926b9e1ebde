#pragma once

#include <QString>

// The first-run guide: whether the program offers it in its menu, and the
// entry's text.
class showGuidDlgHelper
{
public:
    static bool showGuid();
    static QString getMenuItemtext();
};
