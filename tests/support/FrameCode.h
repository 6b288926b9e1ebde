#pragma once

// Test clips whose pictures carry their own number: the top half of each
// picture is ten bars, white for a set bit of the frame number (lowest bit
// on the left), which survives any coding and scaling. A test reads the
// number of a decoded picture to tell which frame a file starts or ends
// with.

#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace framecode {

// The lavfi source of such a clip.
inline QString source(int nWidth, int nHeight, int nFps, double dSeconds)
{
    return QString("color=c=gray:s=%1x%2:r=%3:d=%4,format=gray,"
                   "geq=lum='if(lt(Y,H/2),255*mod(floor(N/pow(2,floor(X*10/W))),2),128)',format=yuv420p")
        .arg(nWidth)
        .arg(nHeight)
        .arg(nFps)
        .arg(dSeconds);
}

// The frame number a picture shows.
inline int read(const QImage &image)
{
    if (image.isNull())
        return -1;
    const int nY = image.height() / 4;
    int nCode = 0;
    for (int nBit = 0; nBit < 10; ++nBit) {
        const int nX = int((nBit + 0.5) * image.width() / 10);
        if (qGray(image.pixel(nX, nY)) > 128)
            nCode |= 1 << nBit;
    }
    return nCode;
}

// A clip made by ffmpeg with the codec's default settings (x264's default
// has B-frames) and a tone; extra arguments go before the output name.
inline bool makeClip(const QString &strPath, int nWidth, int nHeight, int nFps, double dSeconds,
    const QStringList &extra = {}, int nSampleRate = 48000)
{
    QStringList args{"-v", "error", "-y", "-f", "lavfi", "-i", source(nWidth, nHeight, nFps, dSeconds), "-f",
        "lavfi", "-i", QString("sine=f=440:d=%1:sample_rate=%2").arg(dSeconds).arg(nSampleRate), "-shortest"};
    args << extra << strPath;
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", args);
    return ffmpeg.waitForFinished(120000) && ffmpeg.exitCode() == 0;
}

} // namespace framecode
