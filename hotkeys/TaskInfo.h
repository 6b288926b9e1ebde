#pragma once

#include <QString>

// One scheduled recording task as the scheduling program lists it.
struct TaskInfo
{
    enum Type { Once = 1, Daily = 2, Weekly = 3 };

    QString uuid;    // "{...}" as QUuid writes it
    QString name;    // shown to the user
    QString options; // the option text read when the task runs (TaskOptions)
    // When the scheduling program fires it, "yyyy-MM-ddTHH:mm:ss" local time.
    QString triggerTime;
    int type = Once;
    bool enabled = false;
    // Bit 0 Sunday, bit 1 Monday, up to bit 6 Saturday; 0 for a task run
    // once, 127 for every day.
    int dayMask = 0;
};
