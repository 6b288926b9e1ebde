/*
 * Gathers stream bytes in one buffer and cuts a unit off its front whenever a NAL shows that the
 * next unit has begun. feed() finds the start codes, nalFound() decides whether one ends the held
 * unit, and takeUnit() cuts it and resets the flags that describe it. feedWhole() and flush() cut
 * without waiting for the next NAL. pictureSize() stands apart: it reads a sequence parameter set
 * bit by bit and uses none of the splitter's state.
 */
#include "MirrorManage/H264Splitter.h"

namespace {

enum NalType { NalSlice = 1, NalIdr = 5, NalSei = 6, NalSps = 7, NalPps = 8, NalAud = 9 };

// Types 2 to 4 are the partitions of a split slice, so they count as picture data too.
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
    // The search resumes where the last call stopped, so a start code split between two calls is
    // found once its remaining bytes arrive.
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
        // In a four-byte start code (0 0 0 1) the match is at the second zero; stepping back one
        // gives the first zero to the new unit instead of the tail of the old one.
        const int nStart = i > 0 && p[i - 1] == 0 ? i - 1 : i;
        if (!m_bSynced) {
            m_buffer.remove(0, nStart);
            i -= nStart;
            m_bSynced = true;
        } else {
            const int nBefore = m_buffer.size();
            // Must run before the flags below are set: a cut clears them, and this NAL then marks
            // the unit it opens, not the one it closed.
            nalFound(nStart, nType, bFirstSlice, units);
            i -= nBefore - m_buffer.size();
        }
        // The removals above may move the buffer's data, so the pointer is fetched again.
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
        // The held unit outgrew the limit without an end in sight. The last four bytes may begin a
        // start code and are kept; the rest goes, and the search starts over as if unsynced.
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
    // Without a picture, parameter sets and messages go on collecting for the picture to come.
    if (!m_bHasPicture || nStart == 0)
        return;
    // A first slice starts with a 1 bit, the code for macroblock 0. Later slices of the same
    // picture start with a 0 bit and stay in the unit.
    if (opensUnit(nType) || (isPicture(nType) && bFirstSlice))
        takeUnit(nStart, units);
}

void H264Splitter::takeUnit(int nEnd, QList<AccessUnit> &units)
{
    AccessUnit unit{m_buffer.left(nEnd), m_bKey};
    m_buffer.remove(0, nEnd);
    m_bHasPicture = false;
    m_bKey = false;
    // One large feed() can complete an oversized unit before the check at the end of feed() is
    // reached, so the limit is tested here as well.
    if (unit.data.size() > kMaxAccessUnit) {
        m_bSkipToKey = true;
        return;
    }
    // Pictures after a dropped unit may refer to it, so they are discarded up to the next unit
    // with an SPS or an IDR picture.
    if (m_bSkipToKey && !unit.bKey)
        return;
    m_bSkipToKey = false;
    units.append(unit);
}

QList<H264Splitter::AccessUnit> H264Splitter::feedWhole(const QByteArray &bytes)
{
    QList<AccessUnit> units = feed(bytes);
    if (m_bSynced && m_bHasPicture) {
        takeUnit(m_buffer.size(), units);
        // The buffer is empty now but stays synced: the next start code lands at offset 0, where
        // nalFound() has nothing to cut.
        m_nScan = 0;
    }
    return units;
}

bool H264Splitter::flush(AccessUnit &unit)
{
    if (!m_bSynced || !m_bHasPicture)
        return false;
    QList<AccessUnit> units;
    takeUnit(m_buffer.size(), units);
    m_nScan = 0;
    // takeUnit() may have dropped the unit, for its size or while waiting for a key picture.
    if (units.isEmpty())
        return false;
    unit = units.first();
    return true;
}

QByteArray H264Splitter::heldPicture() const
{
    return m_bSynced && m_bHasPicture ? m_buffer : QByteArray();
}

namespace {

// Reads a parameter set bit by bit; any read past its end fails the set.
class BitReader
{
public:
    explicit BitReader(const QByteArray &bytes)
        : m_bytes(bytes)
    {
    }
    bool ok() const { return m_bOk; }
    unsigned bit()
    {
        if (m_nBit >= qint64(m_bytes.size()) * 8) {
            m_bOk = false;
            return 0;
        }
        const unsigned nByte = static_cast<unsigned char>(m_bytes[int(m_nBit / 8)]);
        const unsigned nValue = (nByte >> (7 - m_nBit % 8)) & 1u;
        ++m_nBit;
        return nValue;
    }
    unsigned bits(int nCount)
    {
        unsigned nValue = 0;
        for (int i = 0; i < nCount; ++i)
            nValue = (nValue << 1) | bit();
        return nValue;
    }
    // Exp-Golomb, unsigned; more than 31 leading zeros does not read.
    quint32 ue()
    {
        int nZeros = 0;
        while (m_bOk && bit() == 0) {
            if (++nZeros > 31) {
                m_bOk = false;
                return 0;
            }
        }
        // The loop has already consumed the 1 that ends the zeros. For 00101 there are two zeros,
        // then the bits 01: 4 - 1 + 1 = 4.
        return nZeros == 0 ? 0 : quint32((quint64(1) << nZeros) - 1 + bits(nZeros));
    }
    qint32 se()
    {
        const quint32 nCode = ue();
        // Codes 1, 2, 3, 4 stand for 1, -1, 2, -2.
        return nCode & 1u ? qint32((nCode + 1) / 2) : -qint32(nCode / 2);
    }

private:
    // A reference, so the bytes must outlive the reader.
    const QByteArray &m_bytes;
    qint64 m_nBit = 0;
    bool m_bOk = true;
};

// The payload of the first SPS, emulation prevention bytes removed.
QByteArray spsPayload(const QByteArray &unit)
{
    const auto *p = reinterpret_cast<const unsigned char *>(unit.constData());
    const int nSize = unit.size();
    int nStart = -1;
    for (int i = 0; i + 3 < nSize; ++i) {
        if (p[i] == 0 && p[i + 1] == 0 && p[i + 2] == 1 && (p[i + 3] & 0x1f) == NalSps) {
            nStart = i + 4;
            break;
        }
    }
    QByteArray payload;
    if (nStart < 0)
        return payload;
    int nZeros = 0;
    for (int i = nStart; i < nSize; ++i) {
        if (nZeros >= 2 && p[i] == 1)
            break; // the next start code
        // The encoder puts a 3 after two zeros so that data never looks like a start code; 0 0 3 1
        // is read back as 0 0 1.
        if (nZeros >= 2 && p[i] == 3) {
            nZeros = 0;
            continue;
        }
        nZeros = p[i] == 0 ? nZeros + 1 : 0;
        payload.append(char(p[i]));
    }
    return payload;
}

void skipScalingList(BitReader &bits, int nSize)
{
    int nLast = 8;
    int nNext = 8;
    for (int j = 0; j < nSize && bits.ok(); ++j) {
        // Once nNext is 0 the rest of the list has no bits in the stream, so reading on would
        // misplace every later field.
        if (nNext != 0)
            nNext = (nLast + bits.se() + 256) % 256;
        nLast = nNext == 0 ? nLast : nNext;
    }
}

bool hasChromaFields(unsigned nProfile)
{
    for (unsigned nHigh : {100u, 110u, 122u, 244u, 44u, 83u, 86u, 118u, 128u, 138u, 139u, 134u, 135u}) {
        if (nProfile == nHigh)
            return true;
    }
    return false;
}

} // namespace

QSize H264Splitter::pictureSize(const QByteArray &unit)
{
    const QByteArray sps = spsPayload(unit);
    BitReader bits(sps);
    const unsigned nProfile = bits.bits(8);
    bits.bits(16); // constraint flags, level
    bits.ue(); // id
    quint32 nChroma = 1;
    if (hasChromaFields(nProfile)) {
        nChroma = bits.ue();
        if (nChroma == 3)
            bits.bit(); // separate colour planes
        bits.ue(); // luma bit depth
        bits.ue(); // chroma bit depth
        bits.bit();
        if (bits.bit()) { // scaling matrices
            for (int i = 0; i < (nChroma != 3 ? 8 : 12) && bits.ok(); ++i) {
                if (bits.bit())
                    skipScalingList(bits, i < 6 ? 16 : 64);
            }
        }
    }
    bits.ue(); // frame number bits
    const quint32 nPocType = bits.ue();
    if (nPocType == 0) {
        bits.ue();
    } else if (nPocType == 1) {
        bits.bit();
        bits.se();
        bits.se();
        const quint32 nCycle = bits.ue();
        // Bounds the loop below when the data is damaged.
        if (nCycle > 255)
            return QSize();
        for (quint32 i = 0; i < nCycle && bits.ok(); ++i)
            bits.se();
    }
    bits.ue(); // reference frames
    bits.bit();
    const quint32 nWidthMbs = bits.ue() + 1;
    const quint32 nHeightUnits = bits.ue() + 1;
    const unsigned nFrameMbsOnly = bits.bit();
    if (!nFrameMbsOnly)
        bits.bit();
    bits.bit();
    quint32 crop[4] = {0, 0, 0, 0};
    if (bits.bit()) {
        for (quint32 &nCrop : crop)
            nCrop = bits.ue();
    }
    // One check covers all reads: after a failed read ok() stays false and the values read mean
    // nothing.
    if (!bits.ok() || nChroma > 3 || nWidthMbs > 1024 || nHeightUnits > 1024)
        return QSize();
    const qint64 nCropX = nChroma == 1 || nChroma == 2 ? 2 : 1;
    const qint64 nCropY = (nChroma == 1 ? 2 : 1) * (2 - nFrameMbsOnly);
    const qint64 nWidth = qint64(nWidthMbs) * 16 - (qint64(crop[0]) + crop[1]) * nCropX;
    // With 4:2:0 chroma and frames only, 68 units give 1088 lines; a bottom crop of 4 takes off 4
    // * 2, leaving 1080.
    const qint64 nHeight = qint64(nHeightUnits) * 16 * (2 - nFrameMbsOnly) - (qint64(crop[2]) + crop[3]) * nCropY;
    if (nWidth <= 0 || nHeight <= 0)
        return QSize();
    return QSize(int(nWidth), int(nHeight));
}
