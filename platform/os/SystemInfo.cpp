/*
 * Reads facts about the system from text files below the directory held in m_strProc, so pointing
 * the constructor at another tree of the same layout changes what gets read. Results are not
 * cached: each query opens its files anew, and one that cannot be opened gives 0, -1 or an empty
 * name instead of an error. Looking up a process goes through executableName() for one candidate
 * after another, while the socket query first writes both end points in the table's own notation
 * and then compares text.
 */
#include "os/SystemInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>

namespace {
SystemInfo *g_pInstalled = nullptr;

// An end point as the kernel's table writes it: the address in memory order
// and the port, both in upper-case hexadecimal.
QByteArray tcpTableEndPoint(quint32 nAddress, quint16 nPort)
{
    const quint32 nValue = qToBigEndian(nAddress);
    return QByteArray::number(nValue, 16).rightJustified(8, '0').toUpper() + ':'
        + QByteArray::number(nPort, 16).rightJustified(4, '0').toUpper();
}
} // namespace

SystemInfo::SystemInfo(const QString &strProcPath)
    : m_strProc(strProcPath)
{
}

SystemInfo *SystemInfo::instance()
{
    static SystemInfo real;
    return g_pInstalled ? g_pInstalled : &real;
}

void SystemInfo::setInstance(SystemInfo *pInfo)
{
    g_pInstalled = pInfo;
}

qint64 SystemInfo::bootTime() const
{
    QFile stat(m_strProc + "/stat");
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : stat.readAll().split('\n')) {
        if (line.startsWith("btime "))
            return line.mid(6).trimmed().toLongLong();
    }
    return 0;
}

// The file name of the running executable; without the right to read the
// link, the first word of the command line. A deleted executable keeps its
// name.
QString SystemInfo::executableName(const QString &strPidDir) const
{
    QString strTarget = QFile::symLinkTarget(strPidDir + "/exe");
    if (strTarget.endsWith(" (deleted)"))
        strTarget.chop(10);
    if (!strTarget.isEmpty())
        return QFileInfo(strTarget).fileName();
    QFile cmdline(strPidDir + "/cmdline");
    if (!cmdline.open(QIODevice::ReadOnly))
        return QString();
    // Arguments are separated by NUL bytes. An empty command line gives an empty name, which
    // findProcessId() can never match because it refuses an empty search name.
    const QByteArray baFirst = cmdline.readAll().split('\0').value(0);
    return QFileInfo(QFile::decodeName(baFirst)).fileName();
}

quint32 SystemInfo::findProcessId(const QString &strExecutableName) const
{
    if (strExecutableName.isEmpty())
        return 0;
    QList<quint32> lstPids;
    for (const QString &strEntry : QDir(m_strProc).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool bNumber = false;
        const quint32 nPid = strEntry.toUInt(&bNumber);
        if (bNumber && nPid > 0)
            lstPids.append(nPid);
    }
    // The directory listing is ordered as text, with "10" before "9"; sorting the numbers makes
    // the first match the lowest id.
    std::sort(lstPids.begin(), lstPids.end());
    for (const quint32 nPid : lstPids) {
        // A process may end after the listing was taken; its name then comes back empty and the
        // loop moves on.
        const QString strName = executableName(m_strProc + "/" + QString::number(nPid));
        if (strName.compare(strExecutableName, Qt::CaseInsensitive) == 0)
            return nPid;
    }
    return 0;
}

long SystemInfo::tcpSocketOwner(
    quint32 nLocalAddress, quint16 nLocalPort, quint32 nRemoteAddress, quint16 nRemotePort) const
{
    const QByteArray baLocal = tcpTableEndPoint(nLocalAddress, nLocalPort);
    const QByteArray baRemote = tcpTableEndPoint(nRemoteAddress, nRemotePort);
    QFile table(m_strProc + "/net/tcp");
    if (!table.open(QIODevice::ReadOnly))
        return -1;
    table.readLine(); // column titles
    while (!table.atEnd()) {
        // Columns are padded with varying blanks, so runs are collapsed first to keep the indexes
        // fixed: 1 is the own end, 2 the other end, 7 the user id.
        const QList<QByteArray> lstFields = table.readLine().simplified().split(' ');
        // sl local rem st queues timer retransmits uid ...
        if (lstFields.size() > 7 && lstFields[1] == baLocal && lstFields[2] == baRemote) {
            bool bOk = false;
            const long nUid = lstFields[7].toLong(&bOk);
            return bOk ? nUid : -1;
        }
    }
    return -1;
}
