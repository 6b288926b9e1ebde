#pragma once

#include "settings/SegmentSetting.h"

#include <QDateTime>
#include <QString>
#include <optional>

// The texts of one scheduled task's row, without any widget: its start,
// whether it repeats and on which days, its segments and when it stops. A
// text left empty (std::nullopt) leaves the row's label as it was.
struct TaskRowText
{
    QString start;
    bool repeats = false;
    std::optional<QString> repeatDays;
    std::optional<QString> segment;
    std::optional<QString> stop;

    // type: 1 once, 2 daily, 3 weekly; weekDays: bit 0 Sunday up to bit 6
    // Saturday.
    static TaskRowText of(const QDateTime &dtStart, int nType, int nWeekDays, const SegmentSetting &stopState);
};
