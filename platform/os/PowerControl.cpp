/*
 * Prefers the installed replacement; the logind object is built only when it is first needed
 * without one.
 */
#include "os/PowerControl.h"

#include "os/LogindPowerControl.h"

namespace {
PowerControl *g_pInstalled = nullptr;
} // namespace

PowerControl *PowerControl::instance()
{
    if (g_pInstalled)
        return g_pInstalled;
    static LogindPowerControl real;
    return &real;
}

void PowerControl::setInstance(PowerControl *pPowerControl)
{
    g_pInstalled = pPowerControl;
}
