#include "hotkeys/TaskWidgetItem.h"

TaskWidgetItem::TaskWidgetItem(const TaskInfo &task, const QDateTime &dtTrigger, bool bEarlyStart,
    const SegmentSetting &stopState, QListWidget *pList)
    : QListWidgetItem(pList)
    , m_task(task)
    , m_dtTrigger(dtTrigger)
    , m_bEarlyStart(bEarlyStart)
    , m_stopState(stopState)
{
}

QDateTime TaskWidgetItem::getStartTime() const
{
    return m_bEarlyStart ? m_dtTrigger.addSecs(kEarlySeconds) : m_dtTrigger;
}
