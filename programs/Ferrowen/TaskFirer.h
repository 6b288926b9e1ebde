#pragma once

#include "ScheduledTask.h"

// What fires a due task: the main program's launcher is started with
// "-Task" and the task's identifier.
class TaskFirer
{
public:
    virtual ~TaskFirer() = default;
    // Fires the task when it falls due (again for a repeating one); a
    // task that is switched off or lies in the past is only cancelled.
    virtual bool schedule(const ScheduledTask &task, const QString &strLauncher) = 0;
    virtual void cancel(const QString &strUuid) = 0;
};
