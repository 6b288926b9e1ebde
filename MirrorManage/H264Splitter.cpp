#include "MirrorManage/H264Splitter.h"

namespace {

enum NalType { NalSlice = 1, NalIdr = 5, NalSei = 6, NalSps = 7, NalPps = 8, NalAud = 9 };

bool isPicture(int nType)
{
    return nType >= NalSlice && nType <= NalIdr;
}

// Kinds that open a new unit when they follow a picture.
bool opensUnit(int nType)
{
    return nType == NalSei || nType == NalSps || nType == NalPps || nType == NalAud || (nType >= 14 && nType <= 18);
}

} // namespace

void H264Splitter::reset()
{
    m_buffer.clear();
    m_nScan = 0;
    m_bSynced = false;
    m_bHasPicture = false;
    m_bKey = false;
    m_bSkipToKey = false;
}

QList<H264Splitter::AccessUnit> H264Splitter::feed(const QByteArray &bytes)
{
    QList<AccessUnit> units;
    m_buffer += bytes;
    const auto *p = reinterpret_cast<const unsigned char *>(m_buffer.constData());
    int i = m_nScan;
    // A start code and the two bytes after it (the NAL header and the
    // first slice bit) must be there to judge a NAL.
    while (i + 4 < m_buffer.size()) {
        if (p[i] != 0 || p[i + 1] != 0 || p[i + 2] != 1) {
            ++i;
            continue;
        }
        const int nType = p[i + 3] & 0x1f;
        const bool bFirstSlice = (p[i + 4] & 0x80) != 0; // first_mb_in_slice is 0
        const int nStart = i > 0 && p[i - 1] == 0 ? i - 1 : i;
        if (!m_bSynced) {
            m_buffer.remove(0, nStart);
            i -= nStart;
            m_bSynced = true;
        } else {
            const int nBefore = m_buffer.size();
            nalFound(nStart, nType, bFirstSlice, units);
            i -= nBefore - m_buffer.size();
        }
        p = reinterpret_cast<const unsigned char *>(m_buffer.constData());
        if (isPicture(nType))
            m_bHasPicture = true;
        if (nType == NalIdr || nType == NalSps)
            m_bKey = true;
        i += 3;
    }
    m_nScan = std::max(0, i);
    if (!m_bSynced) {
        // Nothing but bytes before the stream: keep the last few, which
        // may be the start of a start code.
        m_buffer = m_buffer.right(4);
        m_nScan = 0;
    } else if (m_buffer.size() > kMaxAccessUnit) {
        m_buffer = m_buffer.right(4);
        m_nScan = 0;
        m_bSynced = false;
        m_bHasPicture = m_bKey = false;
        m_bSkipToKey = true;
    }
    return units;
}

void H264Splitter::nalFound(int nStart, int nType, bool bFirstSlice, QList<AccessUnit> &units)
{
    if (!m_bHasPicture || nStart == 0)
        return;
    if (opensUnit(nType) || (isPicture(nType) && bFirstSlice))
        takeUnit(nStart, units);
}

void H264Splitter::takeUnit(int nEnd, QList<AccessUnit> &units)
{
    AccessUnit unit{m_buffer.left(nEnd), m_bKey};
    m_buffer.remove(0, nEnd);
    m_bHasPicture = false;
    m_bKey = false;
    if (unit.data.size() > kMaxAccessUnit) {
        m_bSkipToKey = true;
        return;
    }
    if (m_bSkipToKey && !unit.bKey)
        return;
    m_bSkipToKey = false;
    units.append(unit);
}

bool H264Splitter::flush(AccessUnit &unit)
{
    if (!m_bSynced || !m_bHasPicture)
        return false;
    QList<AccessUnit> units;
    takeUnit(m_buffer.size(), units);
    m_nScan = 0;
    if (units.isEmpty())
        return false;
    unit = units.first();
    return true;
}
