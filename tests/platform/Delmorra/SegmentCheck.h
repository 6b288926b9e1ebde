#pragma once

// What a segment file holds, packet by packet: whether it opens on a key
// picture and decodes on its own, and where each stream starts and ends.

#include <QString>

struct SegmentCheck
{
    bool ok = false; // the file opens and every packet reads
    QString error;
    bool firstVideoKey = false;
    int videoPackets = 0;
    int videoDecoded = 0; // pictures the decoder gave, read from this file alone
    int decodeErrors = 0;
    double videoStart = -1, videoEnd = -1; // seconds: first picture, end of the last
    int audioPackets = 0;
    double audioStart = -1, audioEnd = -1; // seconds

    static SegmentCheck inspect(const QString &path);
    // A file that opens on a key picture, all of whose pictures decode.
    bool decodesAlone() const
    {
        return ok && firstVideoKey && videoPackets > 0 && videoDecoded == videoPackets && decodeErrors == 0;
    }
};
