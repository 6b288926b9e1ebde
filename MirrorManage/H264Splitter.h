#pragma once

// Cuts a raw H.264 stream (Annex B byte stream, as Android's screenrecord
// and AirPlay receivers write it) into access units: one picture with the
// parameter sets and messages before it. A unit ends where the next one
// begins (an access unit delimiter, parameter sets or a message after a
// picture, or a slice that starts a new picture). Bytes before the first
// start code are skipped; a unit larger than the limit is dropped and the
// stream read on from the next key picture.

#include <QByteArray>
#include <QList>
#include <QSize>

class H264Splitter
{
public:
    struct AccessUnit
    {
        QByteArray data;
        bool bKey = false; // holds parameter sets or an IDR picture
    };

    static constexpr int kMaxAccessUnit = 8 * 1024 * 1024;

    // The units completed by these bytes, in order.
    QList<AccessUnit> feed(const QByteArray &bytes);
    // The units completed by these bytes, which end where a unit ends (a
    // picture file of its own): the held picture too. Parameter sets alone
    // stay held for the picture after them.
    QList<AccessUnit> feedWhole(const QByteArray &bytes);
    // The unit still held when it has a picture; false when there is none.
    // Only for a stream known to have ended after a whole picture.
    bool flush(AccessUnit &unit);
    // The bytes of the picture held (not yet known ended), from its first
    // start code; empty when none is held.
    QByteArray heldPicture() const;
    void reset();

    // The picture size given by the first sequence parameter set in these
    // bytes (cropping applied); an invalid size when there is none or it
    // does not read.
    static QSize pictureSize(const QByteArray &unit);

private:
    void nalFound(int nStart, int nType, bool bFirstSlice, QList<AccessUnit> &units);
    void takeUnit(int nEnd, QList<AccessUnit> &units);

    QByteArray m_buffer; // the unit being gathered, from its first start code
    int m_nScan = 0; // where the search for the next start code goes on
    bool m_bSynced = false; // a start code was seen
    bool m_bHasPicture = false;
    bool m_bKey = false;
    bool m_bSkipToKey = false; // after a dropped unit
};
