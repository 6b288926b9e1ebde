#pragma once

// What a media file holds, read with libavformat: the container, its
// duration and size, and each stream's kind, codec and shape. Tests of
// recorded output check these, never only that a file exists.

#include <QImage>
#include <QString>
#include <QVector>

struct MediaStreamInfo
{
    QString type; // "video", "audio", "subtitle", "data" or "other"
    QString codec; // decoder name, e.g. "h264", "aac"
    int width = 0, height = 0;
    QString pixelFormat; // of a video stream, e.g. "yuv420p10le"
    QString profile; // e.g. "Main 10", empty when the codec has none
    double frameRate = 0.0; // average, 0 when unknown
    int sampleRate = 0, channels = 0;
    qint64 durationUs = -1; // -1 when the container does not say

    // Filled when probing with readPackets:
    qint64 packets = 0;
    qint64 firstPtsUs = -1, lastPtsUs = -1; // first and last presentation time
    qint64 keyFrames = 0;
};

struct MediaProbeResult
{
    bool ok = false;
    QString error; // why the file could not be read
    QString formatName; // container, e.g. "mov,mp4,m4a,3gp,3g2,mj2"
    qint64 durationUs = -1;
    qint64 fileSize = 0; // bytes on disk
    QVector<MediaStreamInfo> streams;

    int count(const QString &type) const;
    const MediaStreamInfo *first(const QString &type) const; // null when none
    double durationSeconds() const { return durationUs < 0 ? -1.0 : durationUs / 1e6; }
};

// One decoded picture of a video stream.
struct MediaFrame
{
    qint64 ptsUs = -1; // presentation time, -1 when unknown
    QImage image; // Format_RGB32
};

class MediaProbe
{
public:
    // Decodes the first video stream into pictures, in presentation order,
    // at most maxFrames from the start; empty when the file holds none.
    static QVector<MediaFrame> videoFrames(const QString &path, int maxFrames = 600);

    // readPackets also reads the whole file and counts each stream's packets
    // and presentation times (slower; finds gaps and short streams).
    static MediaProbeResult probe(const QString &path, bool readPackets = false);
};
