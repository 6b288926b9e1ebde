#pragma once

#include "engine/EngineTypes.h"

#include <QList>
#include <QString>
#include <functional>

// The recording controller's decisions that need no engine and no window:
// names of files, texts of the tick, failure texts and statistics labels.
namespace RecordRules {

// 2 GB: below this much free space a recording is not started and a
// running one stops.
constexpr quint64 kMinFreeBytes = 0x80000000ULL;
// 400 MiB: the largest GIF recording.
constexpr qint64 kGifLimitBytes = 419430400;

using FileExists = std::function<bool(const QString &)>;

// "hh:mm:ss", each part at least two digits; hours are not limited.
QString timeText(qint64 nSeconds);
// "mm:ss": minutes of at least two digits (three from 100 on), then the
// seconds.
QString minuteText(qint64 nSeconds);
// "1.50 MB/20.00 GB": size and free space with two decimals and their units;
// only the size when the free space is unknown.
QString sizeText(qint64 nBytes, quint64 nFree, bool bFreeKnown);
// "1MB": the size cut to a whole number and its unit (history records).
QString historySizeText(qint64 nBytes);
// "KB", "MB" or "GB" with the value in that unit.
QString sizeUnit(qint64 nBytes, double &dValue);

// Numbered names tried at most for one file; past that the last one is
// given (and its creation fails rather than take what is there).
constexpr int kMaxNameNumber = 9999;

// folder + "/" + prefix + "_" + stamp + "." + extension; when that name is taken (by a file, a folder or a link, as
// exists() tells), the same with "(n)" before the extension for the first
// free n.
QString freeOutputPath(const QString &strFolder, const QString &strPrefix, const QString &strStamp,
    const QString &strExtension, const FileExists &exists);
// The first "_Segment(n)" name (n from 1) next to the first file that does
// not exist.
QString segmentPath(const QString &strFirstPath, const FileExists &exists);
// folder/prefix + stamp + "." + extension; when taken, the same with "(n)"
// before the extension for the first free n (counting on past 9, so no
// snapshot ever overwrites another).
QString snapshotPath(const QString &strFolder, const QString &strPrefix, const QString &strStamp,
    const QString &strExtension, const FileExists &exists);

// Width and height made even by moving right and bottom in by one.
ScRect evenRect(const ScRect &rect);

// Texts and statistics labels of the engine's error codes 0 to 6; an empty
// text for other codes.
QString engineErrorText(int nCode);
QString engineErrorLabel(int nCode);
// Statistics label of an audio error class 0 to 5.
QString audioErrorLabel(int nClass);
// "H264", "HEVC", "MPEG2", "AV1", "WMV", "GIF"; empty for others.
QString codecName(int nCodec);
// Letters of the drawing tools used, in the order given.
QString toolLetters(const QList<int> &lstTools);

} // namespace RecordRules
