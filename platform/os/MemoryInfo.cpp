/*
 * Turns the text of the meminfo file into total, available and load figures. read() fetches the
 * text and parse() computes from it, using fields() to make a table of byte counts by name.
 */
#include "os/MemoryInfo.h"

#include "Utility/Log.h"

#include <QFile>
#include <QHash>
#include <QList>

namespace {

MemoryInfo *g_pInstalled = nullptr;

// "MemTotal:       16318412 kB" -> {"MemTotal", bytes}
QHash<QByteArray, quint64> fields(const QByteArray &baText)
{
    QHash<QByteArray, quint64> hash;
    for (const QByteArray &line : baText.split('\n')) {
        const int nColon = line.indexOf(':');
        // Skips lines without a colon (-1) and lines with an empty name (0).
        if (nColon <= 0)
            continue;
        // simplified() shrinks the padding to single spaces, so the number is part 0 and the unit
        // part 1; value() gives an empty part when there is no unit.
        const QList<QByteArray> parts = line.mid(nColon + 1).simplified().split(' ');
        bool bOk = false;
        const quint64 nValue = parts.value(0).toULongLong(&bOk);
        if (!bOk)
            continue;
        const quint64 nUnit = parts.value(1) == "kB" ? 1024 : 1;
        hash.insert(line.left(nColon).trimmed(), nValue * nUnit);
    }
    return hash;
}

} // namespace

MemoryInfo::MemoryInfo(const QString &strMeminfoPath)
    : m_strPath(strMeminfoPath)
{
}

MemoryInfo *MemoryInfo::instance()
{
    static MemoryInfo real;
    return g_pInstalled ? g_pInstalled : &real;
}

void MemoryInfo::setInstance(MemoryInfo *pMemoryInfo)
{
    g_pInstalled = pMemoryInfo;
}

bool MemoryInfo::read(Status *pStatus) const
{
    QFile file(m_strPath);
    if (!file.open(QIODevice::ReadOnly)) {
        Log("MemoryInfo", 1, "cannot read %s", qUtf8Printable(m_strPath));
        *pStatus = Status();
        return false;
    }
    return parse(file.readAll(), pStatus);
}

bool MemoryInfo::parse(const QByteArray &baText, Status *pStatus)
{
    *pStatus = Status();
    const QHash<QByteArray, quint64> hash = fields(baText);
    const quint64 nTotal = hash.value("MemTotal");
    if (nTotal == 0)
        return false;
    quint64 nAvailable = 0;
    if (hash.contains("MemAvailable")) {
        nAvailable = hash.value("MemAvailable");
    } else if (hash.contains("MemFree")) {
        nAvailable = hash.value("MemFree") + hash.value("Buffers") + hash.value("Cached");
    } else {
        return false;
    }
    // Keeps the unsigned subtraction below from wrapping round if the available figure exceeds the
    // total.
    nAvailable = qMin(nAvailable, nTotal);
    pStatus->nTotalBytes = nTotal;
    pStatus->nAvailableBytes = nAvailable;
    // Multiplied before dividing, since the quotient alone would round to 0: with 16000 total and
    // 6000 available, 1000000 / 16000 gives 62.
    pStatus->nLoadPercent = int((nTotal - nAvailable) * 100 / nTotal);
    return true;
}
