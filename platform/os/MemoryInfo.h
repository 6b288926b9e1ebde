#pragma once

#include <QByteArray>
#include <QString>

// Physical memory: total, available and the load in percent, read from
// /proc/meminfo.
//
// The methods are virtual so that a test can install a stand-in with
// setInstance(); the base class answers from the real system.
class MemoryInfo
{
public:
    struct Status
    {
        quint64 nTotalBytes = 0;
        quint64 nAvailableBytes = 0; // what programs can still get without swapping
        int nLoadPercent = 0; // used share of the total, rounded down
    };

    explicit MemoryInfo(const QString &strMeminfoPath = QStringLiteral("/proc/meminfo"));
    virtual ~MemoryInfo() = default;

    static MemoryInfo *instance();
    static void setInstance(MemoryInfo *pMemoryInfo);

    // False when the figures cannot be read; the status is then all zero.
    virtual bool read(Status *pStatus) const;

    // Reads the text of /proc/meminfo. "MemAvailable" is used when the kernel
    // gives it; older kernels are answered with free + buffers + page cache.
    static bool parse(const QByteArray &baText, Status *pStatus);

private:
    QString m_strPath;
};
