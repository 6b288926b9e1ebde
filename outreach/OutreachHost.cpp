/*
 * Gives the recommendations one access point to the surrounding program, with fallback answers
 * when no host is installed. Callers go through instance(), and the virtual methods here are what
 * an installed host overrides.
 */
#include "outreach/OutreachHost.h"

#include "Framework/YKGA.h"
#include "Framework/YkResourceMgr.h"

#include <QSysInfo>

namespace {
OutreachHost *s_pInstalled = nullptr;

class QuietOutreachHost : public OutreachHost
{
};
} // namespace

OutreachHost *OutreachHost::instance()
{
    static QuietOutreachHost s_quiet;
    return s_pInstalled ? s_pInstalled : &s_quiet;
}

void OutreachHost::setInstance(OutreachHost *pHost)
{
    // Only the pointer is kept, so a host must be uninstalled with nullptr before it is destroyed.
    s_pInstalled = pHost;
}

QString OutreachHost::logFolder()
{
    return YkResourceMgr::instance()->logsDir();
}

bool OutreachHost::is64BitSystem()
{
    // Matches names such as "x86_64" and "arm64", but not "i386".
    return QSysInfo::currentCpuArchitecture().contains("64");
}

int OutreachHost::downloadFile(const QString &, const QString &, DownloadProgressCallback, void *, int *)
{
    return 1;
}

bool OutreachHost::startProgram(const QString &, const QStringList &, bool, bool)
{
    return false;
}

void OutreachHost::sendEvent(
    int nType, const QString &strCategory, const QString &strAction, const QString &strLabel, int nValue)
{
    // The argument order differs here: CEIP takes the type third, after category and action.
    YKGA::instance()->CEIP(strCategory, strAction, nType, strLabel, nValue);
}
