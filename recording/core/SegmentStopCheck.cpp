/*
 * Answers each tick of a running recording with go on, next segment or stop. A loaded setting
 * becomes a working copy; check either compares the end time itself or hands the tick to
 * checkLengthOrSize, which counts the pieces down in that same copy. The figures check stores are
 * what switchAutoStop later measures its new limits from. raiseToLeast stands apart and changes
 * only the setting it is given.
 */
#include "recording/core/SegmentStopCheck.h"

#include "Utility/Log.h"

namespace {
constexpr qint64 kMinLength = 3;
const char *const kTag = "FrmRecSegment";

// Raises one field to its least value, noting the change.
template <typename T>
void raiseField(T &value, qint64 nMin, const char *pszName, QStringList &lstChanged)
{
    if (qint64(value) >= nMin)
        return;
    lstChanged << QString("%1 %2 -> %3").arg(pszName).arg(qint64(value)).arg(nMin);
    value = T(nMin);
}
} // namespace

void SegmentStopCheck::load(const SegmentSetting &setting)
{
    m_setting = setting;
    m_nDoneLength = 0;
    m_bEndTimeReached = false;
}

int SegmentStopCheck::check(qint64 nSeconds, qint64 nMegabytes, const QDateTime &now)
{
    // The flag speaks for this tick alone, so a stop for length or size never carries over an
    // earlier end time.
    m_bEndTimeReached = false;
    if (nSeconds < kFirstSeconds)
        return GoOn;
    // Kept even while auto-stop is off, because switchAutoStop needs the current figures when it
    // is turned on.
    m_nCurDuration = nSeconds;
    m_nCurSizeMB = nMegabytes;
    if (!m_setting.UseAutoStop)
        return GoOn;
    switch (m_setting.CellStop) {
    case 2:
        if (now < m_setting.DataTime)
            return GoOn;
        logState();
        m_bEndTimeReached = true;
        return Stop;
    case 0:
    case 1:
        return checkLengthOrSize(nSeconds, nMegabytes, now);
    default:
        return GoOn;
    }
}

int SegmentStopCheck::checkLengthOrSize(qint64 nSeconds, qint64 nMegabytes, const QDateTime &now)
{
    SegmentSetting &s = m_setting;
    // Finished segments plus the current file count towards the total: with SumLength 100 and
    // SliceLength 30, three cuts make 90 and the stop comes 10 seconds into the fourth file.
    if (s.UseSegments && s.SegmentsStop == 1 && s.SumLength <= m_nDoneLength + nSeconds) {
        logState();
        m_nDoneLength = 0;
        return Stop;
    }
    if (s.UseSegments && s.SegmentsStop == 3 && now >= s.DataTime) {
        logState();
        m_bEndTimeReached = true;
        return Stop;
    }
    int nAnswer = GoOn;
    const bool bCut = s.CellStop == 0 ? s.SliceLength <= nSeconds : s.SliceSize <= nMegabytes;
    if (bCut) {
        // Counted down before the test below, so with SegmentsStop 2 a SliceCount of 3 gives
        // NextSegment at two cuts and Stop at the third.
        --s.SliceCount;
        m_nDoneLength += nSeconds;
        if (s.UseSegments) {
            nAnswer = NextSegment;
        } else {
            logState();
            nAnswer = Stop;
        }
    }
    if (s.UseSegments && s.SegmentsStop == 2 && s.SliceCount <= 0) {
        logState();
        return Stop;
    }
    return nAnswer;
}

void SegmentStopCheck::switchAutoStop(bool bOn, const QDateTime &now)
{
    // Limits are moved whether or not CellStop uses them: at 90 seconds a SliceLength of 60
    // becomes 150, while one of 120 stays.
    if (bOn) {
        if (m_setting.SliceLength <= m_nCurDuration)
            m_setting.SliceLength = m_nCurDuration + 60;
        if (m_setting.SliceSize <= m_nCurSizeMB)
            m_setting.SliceSize = m_nCurSizeMB + 100;
        if (now >= m_setting.DataTime)
            m_setting.DataTime = now.addSecs(180);
    }
    m_setting.UseAutoStop = bOn;
}

QStringList SegmentStopCheck::stateLines() const
{
    const SegmentSetting &s = m_setting;
    // The casts matter, since variadic arguments must have exactly the type their %d or %lld
    // names.
    return {
        QString::asprintf("current Duration:%lld, Size:%lld", m_nCurDuration, m_nCurSizeMB),
        QString::asprintf("Stop state: UseAutoStop=%d, CellStop=%d, SliceSize=%lld, SliceLength=%lld",
            int(s.UseAutoStop), s.CellStop, qint64(s.SliceSize), qint64(s.SliceLength)),
        QString::asprintf("Stop state: UseSegments=%d, SegmentsStop=%d, SumLength=%lld, SliceCount=%d",
            int(s.UseSegments), s.SegmentsStop, qint64(s.SumLength), s.SliceCount),
        QString::asprintf("Stop state: CompletedTask=%d,Always=%d, DataTime=%s", s.Shutdown, int(s.Always),
            s.DataTime.toString("MM-dd-yyyy hh:mm:ss").toLocal8Bit().constData()),
    };
}

void SegmentStopCheck::logState() const
{
    for (const QString &strLine : stateLines())
        Log(kTag, 1, "%s", strLine.toLocal8Bit().constData());
}

QStringList SegmentStopCheck::raiseToLeast(SegmentSetting &setting)
{
    QStringList lstChanged;
    raiseField(setting.SliceSize, 1, "SliceSize", lstChanged);
    raiseField(setting.SliceLength, kMinLength, "SliceLength", lstChanged);
    raiseField(setting.SumLength, kMinLength, "SumLength", lstChanged);
    raiseField(setting.SliceCount, 1, "SliceCount", lstChanged);
    return lstChanged;
}
