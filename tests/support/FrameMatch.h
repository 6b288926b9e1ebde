#pragma once

// Matching every picture of a cut or coded file to the numbered picture of
// its source (FrameCode.h): the numbers in order, none left out or shown
// twice, each at its source time. Sources come at a steady or an uneven
// rate, in 8 or 10 bits, with B-frames, and with pictures that start after
// the sound; their sound is silent for the first second, then a tone, so
// that where the sound lands can be measured too.

#include "FrameCode.h"
#include "MediaProbe.h"

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QVector>

#include <algorithm>

namespace framematch {

struct Picture
{
    int nNumber = -1;
    qint64 nUs = 0;
};

struct Clip
{
    QString strCodec = "libx264"; // with its default B-frames
    bool bUneven = false; // 25 pictures a second on average, 24 to 64 ms apart
    bool bTenBit = false;
    bool bLatePictures = false; // a fragmented MP4: the pictures start 80 ms after the sound
    double dSeconds = 4;
};

// Picture n at 40 ms * n plus 0, 24, 8, 32 or 16 ms in turn: gaps of 24
// and 64 ms, closer than the average rate's frame and further apart.
inline QString unevenTimes()
{
    return ",settb=1/90000,setpts='(N*0.04+0.008*mod(3*N\\,5))/TB'";
}

inline bool makeClip(const QString &strPath, const Clip &clip)
{
    QString strVideo = framecode::source(320, 240, 25, clip.dSeconds);
    if (clip.bUneven)
        strVideo += unevenTimes();
    QStringList args{"-v", "error", "-y", "-f", "lavfi", "-i", strVideo, "-f", "lavfi", "-i",
        QString("sine=f=440:d=%1,volume='if(gte(t,1),1,0)':eval=frame").arg(clip.dSeconds + 0.3), "-shortest",
        "-c:v", clip.strCodec, "-c:a", "aac"};
    if (clip.bUneven)
        args << "-fps_mode" << "passthrough" << "-enc_time_base" << "-1";
    if (clip.bTenBit)
        args << "-pix_fmt" << "yuv420p10le";
    if (clip.strCodec == "libx265")
        args << "-x265-params" << "log-level=error";
    if (clip.bLatePictures)
        args << "-movflags" << "+frag_keyframe+empty_moov";
    args << strPath;
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", args);
    return ffmpeg.waitForFinished(120000) && ffmpeg.exitCode() == 0;
}

// The pictures of a file in order with their times; fromFirst counts the
// times from the first picture (as the preview shows a file), else they
// are the file's own.
inline QVector<Picture> pictures(const QString &strPath, bool bFromFirst)
{
    QVector<Picture> lstPictures;
    for (const MediaFrame &frame : MediaProbe::videoFrames(strPath, 5000))
        lstPictures.append({framecode::read(frame.image), frame.ptsUs});
    if (bFromFirst && !lstPictures.isEmpty()) {
        const qint64 nFirst = lstPictures.first().nUs;
        for (Picture &picture : lstPictures)
            picture.nUs -= nFirst;
    }
    return lstPictures;
}

// What a cut from startUs to endUs (0: the end) keeps, laid from offsetUs
// on: the picture on screen at the start mark (shown from the start), then
// every picture up to the last one before the end mark.
inline QVector<Picture> cut(const QVector<Picture> &source, qint64 nStartUs, qint64 nEndUs, qint64 nOffsetUs = 0)
{
    QVector<Picture> lstKept;
    for (int i = 0; i < source.size(); ++i) {
        const bool bNextOnScreen = i + 1 < source.size() && source[i + 1].nUs <= nStartUs;
        if (bNextOnScreen || (nEndUs > 0 && source[i].nUs >= nEndUs))
            continue;
        lstKept.append({source[i].nNumber, nOffsetUs + std::max<qint64>(0, source[i].nUs - nStartUs)});
    }
    return lstKept;
}

// Empty when got shows the expected pictures in order, each within
// toleranceUs of its time; else what differs.
inline QString differences(const QVector<Picture> &expected, const QVector<Picture> &got, qint64 nToleranceUs)
{
    QStringList lstProblems;
    QVector<int> lstExpected, lstGot;
    for (const Picture &picture : expected)
        lstExpected << picture.nNumber;
    for (const Picture &picture : got)
        lstGot << picture.nNumber;
    // (A number comes as often as the kept parts hold it.)
    QStringList lstMissing, lstRepeated;
    for (int i = 0; i < lstExpected.size(); ++i) {
        const int nNumber = lstExpected[i];
        if (lstExpected.indexOf(nNumber) != i)
            continue;
        if (lstGot.count(nNumber) < lstExpected.count(nNumber))
            lstMissing << QString::number(nNumber);
        else if (lstGot.count(nNumber) > lstExpected.count(nNumber))
            lstRepeated << QString::number(nNumber);
    }
    if (!lstMissing.isEmpty())
        lstProblems << "left out: " + lstMissing.join(' ');
    if (!lstRepeated.isEmpty())
        lstProblems << "shown twice: " + lstRepeated.join(' ');
    if (lstGot.size() != lstExpected.size() || lstGot != lstExpected) {
        lstProblems << QString("%1 pictures, %2 to %3, for %4, %5 to %6")
                           .arg(lstGot.size())
                           .arg(lstGot.value(0, -1))
                           .arg(lstGot.isEmpty() ? -1 : lstGot.last())
                           .arg(lstExpected.size())
                           .arg(lstExpected.value(0, -1))
                           .arg(lstExpected.isEmpty() ? -1 : lstExpected.last());
    }
    for (int i = 0; lstProblems.isEmpty() && i < got.size(); ++i) {
        if (qAbs(got[i].nUs - expected[i].nUs) > nToleranceUs) {
            lstProblems << QString("picture %1 at %2 us, not %3 us")
                               .arg(got[i].nNumber)
                               .arg(got[i].nUs)
                               .arg(expected[i].nUs);
        }
    }
    return lstProblems.join("; ");
}

// Where the tone begins in the file's own times, as a player decodes its
// first sound stream (-1 when it cannot be found).
inline qint64 soundOnsetUs(const QString &strPath)
{
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-v", "info", "-nostats", "-copyts", "-i", strPath, "-map", "0:a:0", "-af",
                               "silencedetect=n=-30dB:d=0.3", "-f", "null", "-"});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        return -1;
    const QRegularExpression end("silence_end: (-?[0-9.]+)");
    const QRegularExpressionMatch match = end.match(QString::fromUtf8(ffmpeg.readAllStandardError()));
    return match.hasMatch() ? qint64(match.captured(1).toDouble() * 1e6) : -1;
}

} // namespace framematch
