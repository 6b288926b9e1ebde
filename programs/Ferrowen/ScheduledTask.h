#pragma once

#include <QDateTime>
#include <QString>

// One task as the scheduling program keeps it: what the main program
// listed, plus the option text it stores without reading.
struct ScheduledTask
{
    static const int kMaxFieldLength = 4096;
    static const char *const kTimeFormat; // "yyyy-MM-ddTHH:mm:ss", local time

    QString uuid;
    QString name;
    QString options;
    QDateTime trigger;
    int type = 1; // 1 once, 2 every day, 3 on the days of dayMask
    bool enabled = true;
    int dayMask = 0; // bit 0 Sunday up to bit 6 Saturday

    // A "{...}" identifier as QUuid writes it.
    static bool isUuid(const QString &strText);
    // A text that can travel in one field: no "*", within bounds.
    static bool isFieldText(const QString &strText);
    bool isValid() const;
    // "taskInfo*uuid*name*options*trigger*type*enabled*mask".
    QString listRecord() const;
    // When the task fires next after dtNow; null when never again.
    QDateTime nextFire(const QDateTime &dtNow) const;
};
