/*
 * Passes one service's state, start and install requests to a backend shared by the whole process,
 * translating the Bonjour name into its avahi unit or package on the way. Other names go through
 * unchanged.
 */
#include "MirrorManage/ServiceController.h"

#include "MirrorManage/SystemdServiceBackend.h"
#include "Utility/Log.h"

namespace {

ServiceBackend *s_pBackend = nullptr;

} // namespace

ServiceController::ServiceController(const QString &serviceName)
    : m_strServiceName(serviceName)
{
}

void ServiceController::setBackend(ServiceBackend *pBackend)
{
    s_pBackend = pBackend;
}

ServiceBackend *ServiceController::backend()
{
    // Built on the first call, even when a test backend is set and returned instead.
    static SystemdServiceBackend real;
    return s_pBackend ? s_pBackend : &real;
}

QString ServiceController::unitFor(const QString &serviceName)
{
    if (serviceName == QLatin1String("Bonjour Service"))
        return QStringLiteral("avahi-daemon.service");
    return serviceName;
}

QString ServiceController::packageFor(const QString &serviceName)
{
    if (serviceName == QLatin1String("Bonjour Service"))
        return QStringLiteral("avahi-daemon");
    return serviceName;
}

int ServiceController::query()
{
    const int nState = backend()->query(unitFor(m_strServiceName), kWaitMs);
    // An answer outside 0 to 2 leaves the stored state alone: after a 1, a timeout's -1 still
    // returns 1.
    if (nState >= StateMissing && nState <= StateStopped)
        m_nState = nState;
    Log("ServiceController", 1, "%s state %d", qUtf8Printable(m_strServiceName), m_nState);
    return m_nState;
}

bool ServiceController::start()
{
    return backend()->start(unitFor(m_strServiceName), kWaitMs);
}

void ServiceController::installBonjour()
{
    backend()->install(packageFor(m_strServiceName));
}
