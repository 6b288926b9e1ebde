#pragma once

#include <QString>

// Where the service controller's questions go: the system's service manager
// and package installer on a real desktop, a stand-in under test. Every
// call takes the unit or package as a plain name, never a command line.
class ServiceBackend
{
public:
    virtual ~ServiceBackend() = default;
    // 1 running, 2 stopped, 0 not installed; -1 when no answer came in time.
    virtual int query(const QString &strUnit, int nTimeoutMs) = 0;
    // True when the start was carried out (the user may refuse it).
    virtual bool start(const QString &strUnit, int nTimeoutMs) = 0;
    // Asks for the package to be installed; the answer comes later, if at all.
    virtual void install(const QString &strPackage) = 0;
};
