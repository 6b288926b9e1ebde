#include "Guide/showGuidDlgHelper.h"

#include <QCoreApplication>

bool showGuidDlgHelper::showGuid()
{
    return true;
}

QString showGuidDlgHelper::getMenuItemtext()
{
    return QCoreApplication::translate("showGuidDlgHelper", "Quick Start Guide");
}
