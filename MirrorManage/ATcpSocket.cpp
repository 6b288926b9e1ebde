#include "MirrorManage/ATcpSocket.h"

#include "Utility/Log.h"

namespace {

const QByteArray kMagic = QByteArrayLiteral("FCS");
// "FCS", at most ten digits, "#".
constexpr int kMaxHeader = 3 + 10 + 1;

} // namespace

ATcpSocket::ATcpSocket(QObject *parent)
    : QTcpSocket(parent)
{
    connect(this, &QTcpSocket::readyRead, this, &ATcpSocket::slReadyRead);
}

void ATcpSocket::slRequest(const QString &strData)
{
    // Written by this thread's event loop: a blocking wait here could hold
    // the thread while the agent's replies wait to be read.
    write(strData.toUtf8());
    flush();
}

int ATcpSocket::readHeader()
{
    if (!m_buffer.startsWith(kMagic))
        return m_buffer.size() < kMagic.size() && kMagic.startsWith(m_buffer) ? 0 : -1;
    const int nHash = m_buffer.indexOf('#', kMagic.size());
    if (nHash < 0)
        return m_buffer.size() < kMaxHeader ? 0 : -1;
    if (nHash >= kMaxHeader)
        return -1;
    bool bOk = false;
    const qulonglong nLength = m_buffer.mid(kMagic.size(), nHash - kMagic.size()).toULongLong(&bOk);
    // The length counts the header too, so it is at least the header's size.
    if (!bOk || nLength <= qulonglong(nHash) || nLength > qulonglong(kMaxFrame))
        return -1;
    m_nFrameLength = quint32(nLength);
    m_nPayloadOffset = quint32(nHash + 1);
    return 1;
}

void ATcpSocket::dropToNextHeader()
{
    const int nNext = m_buffer.indexOf(kMagic, 1);
    if (nNext > 0) {
        m_buffer.remove(0, nNext);
        return;
    }
    // Keep a tail that may be the start of a header still arriving.
    int nKeep = 0;
    for (int n = kMagic.size() - 1; n > 0 && !nKeep; --n) {
        if (m_buffer.endsWith(kMagic.left(n)))
            nKeep = n;
    }
    m_buffer = m_buffer.right(nKeep);
}

void ATcpSocket::slReadyRead()
{
    while (bytesAvailable() > 0)
        m_buffer += readAll();
    while (!m_buffer.isEmpty()) {
        if (m_nFrameLength == 0) {
            const int nHeader = readHeader();
            if (nHeader == 0)
                return;
            if (nHeader < 0) {
                Log("ASOCKET", 1, "bytes out of frame dropped");
                dropToNextHeader();
                continue;
            }
        }
        if (m_nFrameLength > quint32(m_buffer.size()))
            return;
        const QString strText = QString::fromUtf8(
            m_buffer.constData() + m_nPayloadOffset, int(m_nFrameLength - m_nPayloadOffset));
        m_buffer.remove(0, int(m_nFrameLength));
        m_nFrameLength = 0;
        m_nPayloadOffset = 0;
        deliver(strText);
    }
}

void ATcpSocket::deliver(const QString &strText)
{
    if (strText == QLatin1String("SYN-ACK")) {
        write("ACK");
        flush();
        emit sgConnected();
        return;
    }
    emit sgResponse(strText);
}
