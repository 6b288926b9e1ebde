/*
 * Answers whether a file suffix is accepted by each of the editing tools. The init function builds
 * five global string lists from constant tables, and each predicate is a linear search through its
 * own list. The converter's list is built first, because the trimmer, merger and sound booster
 * lists start as copies of it.
 */
#include "settings/SupportedFormats.h"

QStringList trimmerFormats;
QStringList compressorFormats;
QStringList converterFormats;
QStringList mergerFormats;
QStringList soundBoosterFormats;
bool formatListsFilled = false;

namespace {

// The first 67 entries shared by the video list and the media list.
const char *const kCommonVideo[] = {
    "ts",
    "mts",
    "m2ts",
    "m2t",
    "trp",
    "tp",
    "mpg",
    "mpeg",
    "mpeg2",
    "mpeg4",
    "mpg4",
    "vob",
    "evo",
    "dat",
    "mp4",
    "m2v",
    "m4v",
    "rm",
    "rmvb",
    "wmv",
    "asf",
    "mkv",
    "dvr-ms",
    "avi",
    "avc",
    "h264",
    "hevc",
    "3gp",
    "3gpp",
    "3g2",
    "3gp2",
    "amv",
    "mtv",
    "mxf",
    "ap3",
    "avs",
    "bik",
    "bk2",
    "div",
    "divx",
    "m1v",
    "wm",
    "wmp",
    "mpa",
    "nsv",
    "flv",
    "swf",
    "f4v",
    "mpv",
    "mod",
    "tod",
    "qt",
    "mov",
    "dv",
    "dif",
    "mjpg",
    "mjpeg",
    "webm",
    "mmv",
    "mpe",
    "tivo",
    "vp6",
    "vp8",
    "vpx",
    "vro",
    "wtv",
    "xvid",
};

const char *const kVideoTail[] = {"qlv", "qsv", "kux", "gif", "m4s", "trec"};

// "gif" stands twice in the media list; membership is all that counts.
const char *const kMediaTail[] = {
    "gif",
    "qlv",
    "qsv",
    "kux",
    "gif",
    "m4s",
    "trec",
    "mp3",
    "mp2",
    "aac",
    "ac3",
    "aa",
    "aax",
    "amr",
    "caf",
    "wav",
    "wma",
    "m4a",
    "m4b",
    "m4p",
    "m4r",
    "mka",
    "tpr",
    "pmp",
    "ra",
    "ram",
    "rpm",
    "ogg",
    "ogm",
    "ogv",
    "au",
    "aif",
    "aiff",
    "ape",
    "flac",
    "opus",
    "dav",
    "hlv",
    "m2p",
    "m4k",
    "pss",
    "pva",
    "rt",
    "mmf",
    "wv",
    "voc",
    "aifc",
};

const char *const kMergerPictures[] = {"jpeg", "png", "jpg", "tif", "bmp"};

template <size_t N> void appendAll(QStringList &list, const char *const (&entries)[N])
{
    // The array's length is part of its type, so a table can grow or shrink without a separate
    // count.
    for (const char *entry : entries)
        list.append(QString::fromLatin1(entry));
}

} // namespace

void initSupportedFormatLists()
{
    if (formatListsFilled)
        return;
    // The flag keeps a second call from appending every entry again.
    formatListsFilled = true;

    appendAll(converterFormats, kCommonVideo);
    appendAll(converterFormats, kMediaTail);

    // Compression takes video only: "mp4" is in this list, while "mp3" is only in the media tail
    // and so is refused.
    QStringList video;
    appendAll(video, kCommonVideo);
    appendAll(video, kVideoTail);

    compressorFormats = video;
    trimmerFormats = converterFormats;
    // Qt lists copy on write, so appending the pictures below changes this list alone: 67 + 47
    // entries in the converter's, 5 more here.
    mergerFormats = converterFormats;
    appendAll(mergerFormats, kMergerPictures);
    soundBoosterFormats = converterFormats;
}

bool formatListContains(const QStringList &list, QString suffix)
{
    // The comparison is exact, so "MP4" or ".mp4" finds nothing, and neither does an empty suffix.
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i) == suffix)
            return true;
    }
    return false;
}

bool isSupportedByTrimmer(QString suffix)
{
    return formatListContains(trimmerFormats, suffix);
}

bool isSupportedByCompressor(QString suffix)
{
    return formatListContains(compressorFormats, suffix);
}

bool isSupportedByConverter(QString suffix)
{
    return formatListContains(converterFormats, suffix);
}

bool isSupportedByMerger(QString suffix)
{
    return formatListContains(mergerFormats, suffix);
}

bool isSupportedBySoundBooster(QString suffix)
{
    return formatListContains(soundBoosterFormats, suffix);
}
