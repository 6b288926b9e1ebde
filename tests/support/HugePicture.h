#pragma once

// A picture file that declares far more pixels than it weighs (an 8-bit
// grey PNG of zeros: 23000 x 23000 is about half a megabyte, half a
// gigabyte decoded), written row by row so that making it takes no memory
// to speak of; and the process's peak memory,
// which a test resets before the step it bounds.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

#include <zlib.h>

namespace HugePicture {

inline QByteArray chunk(const char *szType, const QByteArray &data)
{
    QByteArray typed = QByteArray(szType, 4) + data;
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), out.data());
    out += typed;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(quint32(crc32(0, reinterpret_cast<const Bytef *>(typed.constData()), uInt(typed.size()))),
        crc.data());
    return out + crc;
}

inline bool writePng(const QString &strPath, quint32 nWidth, quint32 nHeight)
{
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(nWidth, header.data());
    qToBigEndian<quint32>(nHeight, header.data() + 4);
    header[8] = 8; // bit depth
    header[9] = 0; // grey
    z_stream stream = {};
    if (deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK)
        return false;
    QByteArray row(int(1 + nWidth), '\0');
    QByteArray packed;
    char buffer[1 << 16];
    for (quint32 y = 0; y <= nHeight; ++y) {
        const bool bLast = y == nHeight;
        stream.next_in = reinterpret_cast<Bytef *>(row.data());
        stream.avail_in = bLast ? 0 : uInt(row.size());
        do {
            stream.next_out = reinterpret_cast<Bytef *>(buffer);
            stream.avail_out = sizeof buffer;
            deflate(&stream, bLast ? Z_FINISH : Z_NO_FLUSH);
            packed.append(buffer, int(sizeof buffer - stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    QFile file(strPath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("\x89PNG\r\n\x1a\n");
    file.write(chunk("IHDR", header));
    file.write(chunk("IDAT", packed));
    file.write(chunk("IEND", QByteArray()));
    return file.flush();
}

// Resets the peak of the resident memory to what is resident now.
inline bool resetPeakMemory()
{
    QFile refs("/proc/self/clear_refs");
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// The peak resident memory since the last reset, in KiB.
inline qint64 peakMemoryKb()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

} // namespace HugePicture
