/*
 * Registers the type in a local static, initialised on the first call.
 */
#include "recording/core/WindowsInfo.h"

void WindowsInfo::registerMetaType()
{
    static const int s_nType = qRegisterMetaType<WindowsInfo>("WindowsInfo");
    Q_UNUSED(s_nType)
}
