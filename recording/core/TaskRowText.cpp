/*
 * Builds the display texts of a task row from its start, repeat type and stop setting. The start
 * and days are set first, then UseSegments chooses between the wording for several segments and
 * that for a single one. Texts for which no case applies stay unset.
 */
#include "recording/core/TaskRowText.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTime>

namespace {
const char *const kContext = "GwTaskItemWidget";
const char *const kDateTimeFormat = "MM-dd-yyyy hh:mm:ss";
// The index is the bit number in the weekday mask; the names are only marked here and translated
// when used.
const char *const kDays[] = {QT_TRANSLATE_NOOP("GwTaskItemWidget", "Sun"),
    QT_TRANSLATE_NOOP("GwTaskItemWidget", "Mon"), QT_TRANSLATE_NOOP("GwTaskItemWidget", "Tues"),
    QT_TRANSLATE_NOOP("GwTaskItemWidget", "Wed"), QT_TRANSLATE_NOOP("GwTaskItemWidget", "Thur"),
    QT_TRANSLATE_NOOP("GwTaskItemWidget", "Fri"), QT_TRANSLATE_NOOP("GwTaskItemWidget", "Sat")};

QString tr(const char *pszText)
{
    return QCoreApplication::translate(kContext, pszText);
}

// Counts from midnight, so 3661 gives 01:01:01 and a full day wraps round to 00:00:00.
QString timeOfDay(qint64 nSeconds)
{
    return QTime(0, 0).addSecs(int(nSeconds)).toString("hh:mm:ss");
}

// A mask of 42 has bits 1, 3 and 5 set and gives Mon, Wed and Fri; bEveryDay ignores the mask.
QString days(int nWeekDays, bool bEveryDay)
{
    QStringList lstDays;
    for (int nDay = 0; nDay < 7; ++nDay) {
        if (bEveryDay || (nWeekDays & (1 << nDay)))
            lstDays << tr(kDays[nDay]);
    }
    return lstDays.join(", ");
}

void fillSegments(TaskRowText &text, const SegmentSetting &s)
{
    // An invalid date gives an empty text, which still counts as set and so blanks the label.
    const QString strEnd = s.DataTime.toString(kDateTimeFormat);
    switch (s.SegmentsStop) {
    case 1:
        text.stop = QString("%1").arg(timeOfDay(s.SumLength));
        break;
    case 2:
        text.stop = tr("%1 Segment(s)").arg(s.SliceCount);
        break;
    case 3:
        text.stop = strEnd;
        break;
    default:
        text.stop = tr("Stop manually");
        break;
    }
    if (s.CellStop == 0) {
        text.segment = tr("%1/Segment").arg(timeOfDay(s.SliceLength));
    } else if (s.CellStop == 1) {
        text.segment = tr("%1MB/Segment").arg(s.SliceSize);
    } else if (s.CellStop == 2) {
        // An end time stops the one segment, whatever else was chosen.
        text.segment = tr("Single Segment");
        text.stop = strEnd;
    }
}

void fillSingle(TaskRowText &text, const SegmentSetting &s)
{
    text.segment = tr("Single Segment");
    if (!s.UseAutoStop) {
        text.stop = tr("Stop manually");
        return;
    }
    if (s.CellStop == 0)
        text.stop = QString("%1").arg(timeOfDay(s.SliceLength));
    else if (s.CellStop == 1)
        text.stop = tr("%1MB").arg(s.SliceSize);
    else if (s.CellStop == 2)
        text.stop = s.DataTime.toString(kDateTimeFormat);
}
} // namespace

TaskRowText TaskRowText::of(const QDateTime &dtStart, int nType, int nWeekDays, const SegmentSetting &stopState)
{
    TaskRowText text;
    // Every type but 1 counts as repeating and shows only the time of day, but just 2 and 3 fill
    // in the days.
    text.repeats = nType != 1;
    text.start = dtStart.toString(text.repeats ? "hh:mm:ss" : kDateTimeFormat);
    if (nType == 2 || nType == 3)
        text.repeatDays = days(nWeekDays, nType == 2);
    if (stopState.UseSegments)
        fillSegments(text, stopState);
    else
        fillSingle(text, stopState);
    return text;
}
