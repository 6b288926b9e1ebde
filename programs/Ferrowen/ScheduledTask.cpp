/*
 * Checks a task's fields, writes the task as a list record and works out when it fires next, from
 * its own values and a time passed in.
 */
#include "ScheduledTask.h"

#include <QUuid>

const char *const ScheduledTask::kTimeFormat = "yyyy-MM-ddTHH:mm:ss";

bool ScheduledTask::isUuid(const QString &strText)
{
    // 36 characters plus two braces; the length check refuses the forms without braces that QUuid
    // also reads.
    return strText.size() == 38 && !QUuid(strText).isNull();
}

bool ScheduledTask::isFieldText(const QString &strText)
{
    return strText.size() <= kMaxFieldLength && !strText.contains('*') && !strText.contains(QChar(0));
}

bool ScheduledTask::isValid() const
{
    return isUuid(uuid) && isFieldText(name) && isFieldText(options) && trigger.isValid() && type >= 1
        && type <= 3 && dayMask >= 0 && dayMask <= 127;
}

QString ScheduledTask::listRecord() const
{
    return QString("taskInfo*%1*%2*%3*%4*%5*%6*%7")
        .arg(uuid, name, options, trigger.toString(kTimeFormat))
        .arg(type)
        .arg(enabled ? 1 : 0)
        .arg(dayMask);
}

QDateTime ScheduledTask::nextFire(const QDateTime &dtNow) const
{
    if (!enabled || !trigger.isValid())
        return {};
    if (type == 1)
        return trigger > dtNow ? trigger : QDateTime();
    const int nMask = type == 2 ? 127 : dayMask;
    // Eight days, as today's time may have passed: with only Monday set and a 09:00 trigger,
    // Monday 10:00 finds nothing until nDay is 7. An empty mask finds no day.
    for (int nDay = 0; nDay <= 7; ++nDay) {
        const QDateTime dt(dtNow.date().addDays(nDay), trigger.time());
        const int nWeekDay = dt.date().dayOfWeek() % 7; // Sunday 0
        if (dt > dtNow && (nMask >> nWeekDay) & 1)
            return dt;
    }
    return {};
}
