#pragma once

#include <QString>

// Facts about the running system read from /proc: when it started, which
// programs run and who owns a local TCP connection.
//
// Virtual so that a test can install a stand-in with setInstance().
class SystemInfo
{
public:
    explicit SystemInfo(const QString &strProcPath = QStringLiteral("/proc"));
    virtual ~SystemInfo() = default;

    static SystemInfo *instance();
    static void setInstance(SystemInfo *pInfo);

    // Seconds since 1970 of the last boot; 0 when unknown.
    virtual qint64 bootTime() const;

    // The lowest process id of a running program whose executable file name
    // equals the name without regard to case; 0 when none or when the
    // process list cannot be read. Processes of other users whose executable
    // cannot be read are matched by their command line.
    virtual quint32 findProcessId(const QString &strExecutableName) const;

    // The user id owning the IPv4 TCP socket whose own end is
    // nLocalAddress:nLocalPort and whose other end is nRemoteAddress:nRemotePort
    // (addresses in host order); -1 when no such socket is listed.
    virtual long tcpSocketOwner(
        quint32 nLocalAddress, quint16 nLocalPort, quint32 nRemoteAddress, quint16 nRemotePort) const;

private:
    QString executableName(const QString &strPidDir) const;

    QString m_strProc;
};
