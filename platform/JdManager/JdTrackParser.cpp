/*
 * Collects bytes in m_buffer and cuts off each finished message, however the reads happened to
 * split it. The length 0000 is a valid message and gives an empty list, which still counts as a
 * list.
 */
#include "JdManager/JdTrackParser.h"

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

// The caller must make sure that four bytes exist from nPos on.
bool JdTrackParser::headerAt(int nPos, int *pLength) const
{
    int nLength = 0;
    for (int i = 0; i < 4; ++i) {
        const int nDigit = hexDigit(m_buffer.at(nPos + i));
        if (nDigit < 0)
            return false;
        // Example: "0015" gives 1 * 16 + 5 = 21 bytes of payload.
        nLength = nLength * 16 + nDigit;
    }
    *pLength = nLength;
    return nLength <= kMaxMessage;
}

QList<JdTrackParser::Devices> JdTrackParser::feed(const QByteArray &bytes)
{
    QList<Devices> lists;
    m_buffer += bytes;
    while (m_buffer.size() >= 4) {
        int nLength = 0;
        if (!headerAt(0, &nLength)) {
            // Out of step: skip to the next byte that can start a header.
            m_buffer.remove(0, 1);
            continue;
        }
        // The header stays in the buffer with the partial payload and is read again on the next
        // feed.
        if (m_buffer.size() < 4 + nLength)
            break;
        lists.append(parseList(m_buffer.mid(4, nLength)));
        m_buffer.remove(0, 4 + nLength);
    }
    return lists;
}

JdTrackParser::Devices JdTrackParser::parseList(const QByteArray &payload)
{
    Devices devices;
    for (const QByteArray &line : payload.split('\n')) {
        // simplified() turns the tab into a single blank; fields after the second are ignored.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 2 || fields.at(0).isEmpty())
            continue;
        const QString strSerial = QString::fromUtf8(fields.at(0));
        bool bSeen = false;
        for (const Device &device : devices)
            bSeen = bSeen || device.first == strSerial;
        // The first state listed for a serial wins.
        if (bSeen)
            continue;
        devices.append({strSerial, QString::fromUtf8(fields.at(1))});
        if (devices.size() >= kMaxDevices)
            break;
    }
    return devices;
}
