// The format, codec and extension tables of the settings model. Apart from
// getImageFormat these read no state and may be called from any thread.

#include "Utility/Log.h"
#include "engine/EngineTypes.h"
#include "settings/ParameterInfo.h"

#include <QFileInfo>

namespace {

// Index = MediaFormatId.
const char *const kExtensions[] = {"", "mp4", "mov", "f4v", "wmv", "ts", "webm", "m4a", "opus", "mp3", "wma",
    "aac", "flac", "wav", "gif", "mkv"};
// Taken from the table, so the range checks follow when an entry is added. With 16 entries the
// valid ids are 1 to 15.
constexpr int kFormatCount = int(sizeof(kExtensions) / sizeof(kExtensions[0]));

// Indexed by the image format number, so the order must match that enumeration.
const char *const kImageExtensions[] = {"png", "jpg", "bmp", "gif", "tiff"};

const char *const kId3Suffixes[]
    = {"mp4", "m4a", "m4r", "m4b", "m4p", "3g2", "m4v", "mov", "mp3", "wma", "asf", "wmv", "avi"};

// Codecs a video format allows, its default first.
QVector<int> codecsForFormat(int format)
{
    switch (format) {
    case MediaFormat_Mp4:
    case MediaFormat_Mkv:
        return {VideoCodec_H264, VideoCodec_Hevc, VideoCodec_Av1};
    case MediaFormat_Mov:
        return {VideoCodec_H264, VideoCodec_Hevc};
    case MediaFormat_F4v:
        return {VideoCodec_H264};
    case MediaFormat_Wmv:
        return {VideoCodec_Wmv};
    case MediaFormat_Ts:
        return {VideoCodec_Mpeg2};
    case MediaFormat_Webm:
        return {VideoCodec_Av1, VideoCodec_H264};
    case MediaFormat_Gif:
        return {VideoCodec_Gif};
    // Formats not listed, audio ones included, get H264. The list is therefore never empty, which
    // validateCodecForFormat needs when it takes the first entry.
    default:
        return {VideoCodec_H264};
    }
}

} // namespace

QString ParameterInfo::getExtensionByFormatId(int id)
{
    // Id 0 is the placeholder for no format and is refused along with ids past the table's end;
    // the result is then a null string.
    if (id < 1 || id >= kFormatCount)
        return QString();
    return QString::fromLatin1(kExtensions[id]);
}

void ParameterInfo::getExtensionByFormatId(QString &strExtension, int id)
{
    strExtension = getExtensionByFormatId(id);
}

int ParameterInfo::getFormatIdByExtension(const QString &strExtension)
{
    // Starts at 1 so that an empty extension does not match the placeholder. The comparison is
    // exact and expects no dot: "mp4" gives 1, ".mp4" gives MediaFormat_None.
    for (int id = 1; id < kFormatCount; ++id) {
        if (strExtension == QLatin1String(kExtensions[id]))
            return id;
    }
    return MediaFormat_None;
}

bool ParameterInfo::isVideoFormatId(int id)
{
    // Gif and Mkv come after the audio ids in the numbering, so they are tested by name outside
    // the range.
    return (id >= MediaFormat_Mp4 && id <= MediaFormat_Webm) || id == MediaFormat_Gif
        || id == MediaFormat_Mkv;
}

bool ParameterInfo::isAudioFormatId(int id)
{
    return id >= MediaFormat_M4a && id <= MediaFormat_Wav;
}

int ParameterInfo::validateCodecForFormat(int format, int codec)
{
    const QVector<int> allowed = codecsForFormat(format);
    // An allowed codec is kept, otherwise the format's default replaces it: MPEG-2 asked for with
    // Mp4 becomes H264.
    return allowed.contains(codec) ? codec : allowed.first();
}

int ParameterInfo::getImageFormat(QString &strExtension)
{
    // The corrected value is written back to the field, which is why this method is not const. It
    // must come before the table is indexed.
    if (m_nImageFormat < ImageFormat_Png || m_nImageFormat > ImageFormat_Tiff)
        m_nImageFormat = ImageFormat_Jpg;
    strExtension = QString::fromLatin1(kImageExtensions[m_nImageFormat]);
    return m_nImageFormat;
}

int ParameterInfo::getImageFormat(QString *pExtension)
{
    QString extension;
    const int id = getImageFormat(extension);
    // The pointer may be null when the caller wants the number alone.
    if (pExtension)
        *pExtension = extension;
    return id;
}

bool ParameterInfo::isSupportId3(const QString &strPath)
{
    if (!strPath.isEmpty()) {
        // suffix() returns the text after the last dot, so "a.b.mp3" is looked up as "mp3".
        const QString suffix = QFileInfo(strPath).suffix();
        for (const char *id3Suffix : kId3Suffixes) {
            if (suffix == QLatin1String(id3Suffix)) {
                Log("ExeIsAdmin", 2, "isSupportId3 = ture!");
                return true;
            }
        }
    }
    Log("ExeIsAdmin", 2, "isSupportId3 = false!");
    return false;
}
