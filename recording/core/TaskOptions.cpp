/*
 * Turns a scheduled task's option text into settings, or refuses it as a whole. parse splits the
 * text into items, parseItem matches each key and the read helpers check the count and range of
 * the values before storing them. An error text shared by all of them carries the result: while it
 * is empty, parsing goes on. Items are applied in the order of the text, so a later one can
 * overwrite fields an earlier one set.
 */
#include "recording/core/TaskOptions.h"

#include "Utility/Log.h"

#include <QStringList>
#include <climits>

namespace {
const char *const kTag = "runByTask";
const char *const kDateTimeFormat = "MM-dd-yyyy hh:mm:ss";
// The limits of the auto-stop editors: lengths as hh:mm:ss from 3 s, sizes
// in MB, the number of segments.
constexpr qint64 kMinSeconds = 3;
// This is 86399, the last second an hh:mm:ss value can show.
constexpr qint64 kMaxSeconds = 23 * 3600 + 59 * 60 + 59;
constexpr qint64 kMaxSliceSize = 65536;
constexpr qint64 kMaxSliceCount = 99999;
constexpr int kMaxEndAction = 3;

// One decimal value of a task option within [nMin, nMax].
bool readNumber(const QString &strValue, qint64 nMin, qint64 nMax, const char *pszName, qint64 &nOut,
                QString &strError)
{
    bool bOk = false;
    const qint64 nValue = strValue.toLongLong(&bOk);
    // toLongLong clears bOk for empty, non-decimal and overflowing text, so these are refused
    // together with values out of range.
    if (!bOk || nValue < nMin || nValue > nMax) {
        strError = QString("%1 \"%2\" not in %3..%4").arg(pszName, strValue.left(32)).arg(nMin).arg(nMax);
        return false;
    }
    nOut = nValue;
    return true;
}

// The cast checks nothing, so the caller's bounds must fit T; that is why plain int fields are
// read with INT_MIN or INT_MAX as limits.
template <typename T>
bool readField(const QString &strValue, qint64 nMin, qint64 nMax, const char *pszName, T &out, QString &strError)
{
    qint64 nValue = 0;
    if (!readNumber(strValue, nMin, nMax, pszName, nValue, strError))
        return false;
    out = T(nValue);
    return true;
}

// An end time; an empty text is no end time.
bool readEndTime(const QString &strValue, QDateTime &out, QString &strError)
{
    // An empty text also clears an end time that an earlier item set.
    if (strValue.isEmpty()) {
        out = QDateTime();
        return true;
    }
    const QDateTime dt = QDateTime::fromString(strValue, kDateTimeFormat);
    if (!dt.isValid()) {
        strError = QString("end time \"%1\" is not a date").arg(strValue.left(32));
        return false;
    }
    out = dt;
    return true;
}

// Has to come before the values are indexed, since an item may hold fewer of them than its key
// needs.
bool expectValues(const QStringList &lstValues, int nCount, const QString &strKey, QString &strError)
{
    if (lstValues.size() == nCount)
        return true;
    strError = QString("%1 has %2 values, not %3").arg(strKey).arg(lstValues.size()).arg(nCount);
    return false;
}
} // namespace

bool TaskOptions::parse(const QString &strText)
{
    *this = TaskOptions();
    QString strError;
    const QStringList lstItems = strText.split(';');
    if (strText.size() > kMaxTextLength)
        strError = QString("text of %1 characters").arg(strText.size());
    else if (lstItems.size() > kMaxItems)
        strError = QString("%1 items").arg(lstItems.size());
    // The first item to fill strError ends the loop, so the return value of parseItem is not
    // needed here.
    for (int i = 0; strError.isEmpty() && i < lstItems.size(); ++i) {
        if (!lstItems[i].isEmpty())
            parseItem(lstItems[i].split(','), strError);
    }
    // Tested only after the last item, because the stop type and the end time may arrive in
    // separate items.
    if (strError.isEmpty() && needsEndTime() && !segment.DataTime.isValid())
        strError = "an end time is asked for but none given";
    if (strError.isEmpty())
        return true;
    Log(kTag, 1, "task options refused: %s", qUtf8Printable(strError));
    *this = TaskOptions();
    return false;
}

// Every key found in the item's key is applied, in this order; an item of
// no known key is passed over.
bool TaskOptions::parseItem(const QStringList &lstParts, QString &strError)
{
    // Splitting a text gives at least one part, so a first element exists even without a comma.
    const QString &strKey = lstParts.first();
    const QStringList lstValues = lstParts.mid(1);
    if (strKey.contains("segmentOpt") && !readSegmentOpt(lstValues, strError))
        return false;
    if (strKey.contains("stopType")) {
        if (!expectValues(lstValues, 1, "stopType", strError)
            || !readField(lstValues[0], INT_MIN, INT_MAX, "stopType", stopType, strError))
            return false;
        // Type 0 stops by length (SegmentsStop 1, CellStop 0) and type 1 at an end time
        // (SegmentsStop 3, CellStop 2). Any other type turns auto-stop off and leaves CellStop as
        // it was.
        segment.UseAutoStop = stopType == 0 || stopType == 1;
        segment.SegmentsStop = stopType == 0 ? 1 : stopType == 1 ? 3 : 0;
        if (segment.UseAutoStop)
            segment.CellStop = stopType == 0 ? 0 : 2;
    }
    if (strKey.contains("duration") && !readDuration(lstValues, strError))
        return false;
    if (strKey.contains("loop")
        && (!expectValues(lstValues, 1, "loop", strError) || !readField(lstValues[0], 0, INT_MAX, "loop", loop, strError)))
        return false;
    if (strKey.contains("shutdown")) {
        int nShutdown = 0;
        if (!expectValues(lstValues, 1, "shutdown", strError)
            || !readField(lstValues[0], INT_MIN, INT_MAX, "shutdown", nShutdown, strError))
            return false;
        // Any value but 0 becomes 1 here, while segmentOpt can set the same field to anything from
        // 0 to 3.
        segment.Shutdown = nShutdown != 0 ? 1 : 0;
    }
    if (strKey.contains("earlystart")
        && (!expectValues(lstValues, 1, "earlystart", strError)
            || !readField(lstValues[0], 0, 1, "earlystart", earlyStart, strError)))
        return false;
    if (strKey.contains("Uuid")) {
        if (!expectValues(lstValues, 1, "Uuid", strError))
            return false;
        // QUuid turns text it cannot read into a null identifier, so the null test is also the
        // format test.
        preset = QUuid(lstValues[0]);
        if (preset.isNull()) {
            strError = QString("preset \"%1\" is not an identifier").arg(lstValues[0].left(40));
            return false;
        }
    }
    return true;
}

bool TaskOptions::readSegmentOpt(const QStringList &v, QString &strError)
{
    // The chain ends at the first bad value and may leave earlier fields written; parse then
    // resets them all. For example "segmentOpt,1,0,1,60,1,2,60,5,,0" cuts every 60 seconds and
    // stops after 5 segments, with no end time.
    SegmentSetting &s = segment;
    return expectValues(v, 10, "segmentOpt", strError) && readField(v[0], 0, 1, "UseAutoStop", s.UseAutoStop, strError)
           && readField(v[1], 0, 2, "CellStop", s.CellStop, strError)
           && readField(v[2], 1, kMaxSliceSize, "SliceSize", s.SliceSize, strError)
           && readField(v[3], kMinSeconds, kMaxSeconds, "SliceLength", s.SliceLength, strError)
           && readField(v[4], 0, 1, "UseSegments", s.UseSegments, strError)
           && readField(v[5], 0, 3, "SegmentsStop", s.SegmentsStop, strError)
           && readField(v[6], kMinSeconds, kMaxSeconds, "SumLength", s.SumLength, strError)
           && readField(v[7], 1, kMaxSliceCount, "SliceCount", s.SliceCount, strError)
           && readEndTime(v[8], s.DataTime, strError)
           && readField(v[9], 0, kMaxEndAction, "CompletedTask", s.Shutdown, strError);
}

bool TaskOptions::needsEndTime() const
{
    // The same two cases in which SegmentStopCheck compares the clock with DataTime, so a new
    // end-time condition there needs its match here.
    const SegmentSetting &s = segment;
    return s.UseAutoStop && (s.CellStop == 2 || (s.UseSegments && s.SegmentsStop == 3));
}

// The end time counts only when the stop type read so far asks for one.
bool TaskOptions::readDuration(const QStringList &lstValues, QString &strError)
{
    if (!expectValues(lstValues, 2, "duration", strError)
        || !readField(lstValues[1], kMinSeconds, kMaxSeconds, "duration", segment.SliceLength, strError))
        return false;
    // With stop type 0 the first value is not even parsed, so text that is no date passes.
    if (stopType == 0)
        return true;
    return readEndTime(lstValues[0], segment.DataTime, strError);
}
