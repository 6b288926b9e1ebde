#pragma once

#include <QString>
#include <QtGlobal>

// One scheduled recording task as the scheduling program lists it: what
// the program's windows need of it.
struct TaskInfo
{
    enum Type { Once = 1, Daily = 2, Weekly = 3 };

    QString uuid;   // the task's identifier
    QString option; // the option text read when the task runs
    int type = Once;
    QString name;
    // Days of a weekly task: bit 0 Sunday, bit 1 Monday, up to bit 6 Saturday.
    quint16 weekDays = 0;
    // When the scheduling program fires it, "yyyy-MM-ddTHH:mm:ss" local time.
    QString triggerTime;
    bool enabled = false;
};
