/*
 * Turns a tool's choices into a plan: the input parts, the coding options and the output's
 * extension. Each builder starts from an empty plan and fills in what its tool needs, probing the
 * inputs where the streams or the length matter. Only compress sets a target size; reachedTarget
 * and correctedFor use it after a run to judge the file and adjust the picture rate. Nothing is
 * coded here.
 */
#include "EditPlan.h"

#include <QFileInfo>

namespace {

// Bits per second: the most the Compressor gives the sound, and below it the least it gives the
// pictures.
const qint64 kAudioBitRate = 128000;
const qint64 kLeastVideoBitRate = 50000;

bool isSoundExtension(const QString &strExt)
{
    static const QStringList lstSound{"mp3", "m4a", "aac", "wav", "flac", "ogg", "wma", "opus", "mka", "ac3"};
    return lstSound.contains(strExt.toLower());
}

bool isVideoContainer(const QString &strExt)
{
    static const QStringList lstVideo{"mp4", "mkv", "mov", "avi", "flv", "webm", "wmv", "m4v", "ts", "3gp"};
    return lstVideo.contains(strExt.toLower());
}

} // namespace

// Positions matter: the dialog passes on the indexes of its boxes, so each encoder must stand at
// the same place as its label. The first format also serves as the fallback in convert.
const QVector<EditPlan::Format> &EditPlan::formats()
{
    static const QVector<Format> lstFormats{
        {"mp4", "MP4", {"libx264", "libx265", "mpeg4"}, {"H.264", "H.265", "MPEG-4"}, "aac"},
        {"mkv", "MKV", {"libx264", "libx265", "libvpx-vp9", "mpeg4"}, {"H.264", "H.265", "VP9", "MPEG-4"}, "aac"},
        {"mov", "MOV", {"libx264", "libx265", "mpeg4"}, {"H.264", "H.265", "MPEG-4"}, "aac"},
        {"avi", "AVI", {"mpeg4", "libx264"}, {"MPEG-4", "H.264"}, "libmp3lame"},
        {"webm", "WEBM", {"libvpx-vp9", "libvpx"}, {"VP9", "VP8"}, "libopus"},
        {"wmv", "WMV", {"wmv2"}, {"WMV 8"}, "wmav2"},
        {"flv", "FLV", {"libx264"}, {"H.264"}, "aac"},
        {"mp3", "MP3", {}, {}, "libmp3lame"},
        {"m4a", "M4A", {}, {}, "aac"},
        {"wav", "WAV", {}, {}, "pcm_s16le"},
        {"flac", "FLAC", {}, {}, "flac"},
    };
    return lstFormats;
}

// Anything other than High or Medium counts as Low.
int EditPlan::qualityPercent(int nQuality)
{
    return nQuality == High ? 70 : nQuality == Medium ? 50 : 30;
}

EditPlan EditPlan::trim(const QString &strFile, const QVector<QPair<qint64, qint64>> &ranges)
{
    EditPlan plan;
    // Ranges are kept as given, even if they overlap or repeat; an end of 0 runs to the end of the
    // file.
    for (const auto &range : ranges)
        plan.parts.push_back({QFile::encodeName(strFile).toStdString(), range.first, range.second});
    plan.strExtension = QFileInfo(strFile).suffix();
    return plan;
}

// Splits the target size into bit rates. Take 100000000 bytes over 80 s at Medium, with no probed
// rate: the target is 50000000 bytes and the total 5000000 bits per second, or 4900000 after the
// container's share. Sound gets 128000 and the pictures 4772000.
EditPlan EditPlan::compress(const QString &strFile, int nQuality, qint64 nTargetBytes)
{
    EditPlan plan;
    const std::string strPath = QFile::encodeName(strFile).toStdString();
    plan.parts.push_back({strPath, 0, 0});
    plan.strExtension = QFileInfo(strFile).suffix();
    const capture::MediaRecoder::Probe probe = capture::MediaRecoder::probe(strPath);
    const qint64 nSourceBytes = QFileInfo(strFile).size();
    // Never below a tenth of a second, because the rates are divided by it and a failed probe may
    // give 0.
    plan.dSeconds = qMax<double>(0.1, probe.nDurationUs / 1e6);
    plan.nTargetBytes = nTargetBytes > 0 ? nTargetBytes : nSourceBytes * qualityPercent(nQuality) / 100;
    const qint64 nFileRate = probe.nBitRate > 0 ? probe.nBitRate : qint64(nSourceBytes * 8 / plan.dSeconds);
    // Sound takes no more than a quarter of the source's rate and, below, no more than a third of
    // the new total, so small targets keep room for pictures.
    qint64 nAudio = probe.bAudio ? qMin(kAudioBitRate, nFileRate / 4) : 0;
    // Room for the container: about 2 % of the target.
    const qint64 nTotal = qint64(plan.nTargetBytes * 8 / plan.dSeconds) * 98 / 100;
    nAudio = qMin(nAudio, nTotal / 3);
    // These floors win over the target: a total of 60000 gives 32000 and 50000, so a very small
    // target is overshot.
    plan.options.nAudioBitRate = qMax<qint64>(32000, nAudio);
    plan.options.nVideoBitRate = qMax(kLeastVideoBitRate, nTotal - nAudio);
    plan.options.bAudio = probe.bAudio;
    return plan;
}

// Within a twentieth either way: for 50000000 bytes, 47500000 to 52500000 will do. Without a
// target any size is accepted.
bool EditPlan::reachedTarget(qint64 nMadeBytes) const
{
    return nTargetBytes <= 0 || qAbs(nMadeBytes - nTargetBytes) <= nTargetBytes / 20;
}

// The sound's bytes are taken off both sizes first, since only the pictures' rate changes. With a
// target of 50000000, 80 s and sound at 128000 (1280000 bytes), a file of 25640000 gives 48720000
// / 24360000 = 2, so 4772000 becomes 9544000.
EditPlan EditPlan::correctedFor(qint64 nMadeBytes) const
{
    EditPlan plan = *this;
    const double dSound = options.bAudio ? options.nAudioBitRate * dSeconds / 8 : 0;
    const double dWanted = nTargetBytes - dSound;
    const double dMade = nMadeBytes - dSound;
    // If the sound alone fills either size, the ratio means nothing and the rate stays. One step
    // is held between half and four times the rate.
    if (dWanted > 0 && dMade > 0)
        plan.options.nVideoBitRate
            = qMax(kLeastVideoBitRate, qint64(options.nVideoBitRate * qBound(0.5, dWanted / dMade, 4.0)));
    return plan;
}

// An index out of range does no harm: the format falls back to the first, and the encoder to an
// empty name, as happens for sound formats, whose pictures are switched off.
EditPlan EditPlan::convert(const QString &strFile, int nFormat, int nVideoEncoder)
{
    EditPlan plan;
    const Format &format = formats().value(nFormat, formats().first());
    plan.parts.push_back({QFile::encodeName(strFile).toStdString(), 0, 0});
    plan.strExtension = format.pszExtension;
    plan.options.strVideoEncoder = format.lstVideoEncoders.value(nVideoEncoder).toStdString();
    plan.options.strAudioEncoder = format.pszAudioEncoder;
    plan.options.bVideo = !format.lstVideoEncoders.isEmpty();
    return plan;
}

EditPlan EditPlan::boost(const QString &strFile, int nPercent)
{
    EditPlan plan;
    const std::string strPath = QFile::encodeName(strFile).toStdString();
    // Returning without parts is how the caller learns that there is no sound.
    if (!capture::MediaRecoder::probe(strPath).bAudio)
        return plan;
    plan.parts.push_back({strPath, 0, 0});
    plan.strExtension = QFileInfo(strFile).suffix();
    plan.options.dSoundGain = nPercent / 100.0;
    plan.options.bCopyVideo = true;
    return plan;
}

// One input with pictures makes the result a video, and probing stops at the first found. The
// first file's extension is kept if it suits: an mp3 followed by an mp4 gives mp4, and sound alone
// in an avi gives m4a.
EditPlan EditPlan::merge(const QStringList &lstFiles)
{
    EditPlan plan;
    bool bVideo = false;
    for (const QString &strFile : lstFiles) {
        const std::string strPath = QFile::encodeName(strFile).toStdString();
        bVideo = bVideo || capture::MediaRecoder::probe(strPath).bVideo;
        plan.parts.push_back({strPath, 0, 0});
    }
    const QString strFirst = lstFiles.value(0).isEmpty() ? QString() : QFileInfo(lstFiles.first()).suffix().toLower();
    if (bVideo)
        plan.strExtension = isVideoContainer(strFirst) ? strFirst : QString("mp4");
    else
        plan.strExtension = isSoundExtension(strFirst) ? strFirst : QString("m4a");
    return plan;
}
