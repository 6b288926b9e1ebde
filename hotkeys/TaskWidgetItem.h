#pragma once

#include "hotkeys/TaskInfo.h"
#include "settings/SegmentSetting.h"

#include <QDateTime>
#include <QListWidgetItem>
#include <QObject>

// The list item of one scheduled task in the scheduled-recording dialog: the
// task, when it is triggered, whether it starts early and how its recording
// stops. A row widget is placed on it.
class TaskWidgetItem : public QObject, public QListWidgetItem
{
    Q_OBJECT
public:
    // An early start triggers the task a minute before the time it was set
    // for; dtTrigger is the trigger time.
    static constexpr int kEarlySeconds = 60;

    TaskWidgetItem(const TaskInfo &task, const QDateTime &dtTrigger, bool bEarlyStart,
        const SegmentSetting &stopState, QListWidget *pList = nullptr);

    QString getTaskName() const { return m_task.name; }
    // The time the task was set for: the trigger time, a minute later when it
    // starts early.
    QDateTime getStartTime() const;
    int getTaskType() const { return m_task.type; }
    TaskInfo getTaskInfo() const { return m_task; }
    SegmentSetting getStopState() const { return m_stopState; }

private:
    TaskInfo m_task;
    QDateTime m_dtTrigger;
    bool m_bEarlyStart = false;
    SegmentSetting m_stopState;
};
