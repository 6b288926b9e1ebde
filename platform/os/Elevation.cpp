/*
 * Reports whether the process runs as root and passes start requests to ProcessStarter with the
 * rights the process already has, either waiting for the end or detached.
 */
#include "os/Elevation.h"

#include "Utility/Log.h"
#include "os/ProcessStarter.h"

#include <unistd.h>

namespace {
Elevation *g_pInstalled = nullptr;
} // namespace

Elevation *Elevation::instance()
{
    static Elevation real;
    return g_pInstalled ? g_pInstalled : &real;
}

void Elevation::setInstance(Elevation *pElevation)
{
    g_pInstalled = pElevation;
}

bool Elevation::isElevated() const
{
    // The effective id decides, so a program running set-user-id root counts as elevated even when
    // an ordinary user started it.
    return geteuid() == 0;
}

bool Elevation::startElevated(const QString &strProgram, const QStringList &lstArguments, bool bWait)
{
    Log("Elevation", 1, "elevated start of %s as a plain start (running as %s)", qUtf8Printable(strProgram),
        isElevated() ? "root" : "a normal user");
    if (bWait)
        return ProcessStarter::instance()->runAndWait(strProgram, lstArguments);
    return ProcessStarter::instance()->startDetached(strProgram, lstArguments);
}
