#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// Cuts the output of "adb track-devices" into device lists. Each message
// is four hexadecimal digits giving the length, then that many bytes of
// lines "serial<TAB>state". A header that is not hexadecimal, or a length
// over kMaxMessage, drops bytes up to the next plausible header.
class JdTrackParser
{
public:
    using Device = QPair<QString, QString>; // serial, state
    using Devices = QList<Device>;

    // Feeds bytes; returns every complete list they finish, in order.
    QList<Devices> feed(const QByteArray &bytes);
    static Devices parseList(const QByteArray &payload);

    static constexpr int kMaxMessage = 65536;
    static constexpr int kMaxDevices = 256;

private:
    bool headerAt(int nPos, int *pLength) const;

    QByteArray m_buffer;
};
