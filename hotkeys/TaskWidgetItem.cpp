/*
 * Turns a scheduled task record into an editable list row and turns edits back into commands for
 * the scheduling program. Building a row either parses the record's option text into segment
 * settings, preset and early-start flag, or creates a record with default times and announces it.
 * The record is shared with the server's list, so changes made here show there too. The time, flag
 * and option text depend on each other: registTask serialises the current flag, so a new start
 * time has to be worked out before it is called.
 */
#include "hotkeys/TaskWidgetItem.h"

#include "hotkeys/TaskClock.h"
#include "settings/PersetRecord.h"

#include <QUuid>

const QString TaskWidgetItem::kVideoPreset = "{10EBF8B5-7289-4100-B6BB-F60646E345EE}";
const char *const TaskWidgetItem::kTimeFormat = "yyyy-MM-ddTHH:mm:ss";
// Without an AM/PM marker, Qt reads and writes hh as a 24-hour value.
const char *const TaskWidgetItem::kStopFormat = "MM-dd-yyyy hh:mm:ss";

namespace {

const int kNewTaskLeadSeconds = 180;
const int kNewTaskEndSeconds = 360;

// Text such as "12x" also counts as a failed conversion.
int number(const QString &strText)
{
    return strText.toInt(); // a failed conversion gives 0
}

} // namespace

TaskWidgetItem::TaskWidgetItem(const ProcessServer::Task &pTask, QListWidget *pList, const QString &strName)
    : QListWidgetItem(pList)
    , m_strPresetUuid(kVideoPreset)
    , m_pTask(pTask)
{
    // Options are read before the start time because getStartTime needs the early-start flag: a
    // trigger of 09:59:00 with "earlystart,1" gives a start of 10:00:00.
    if (m_pTask) {
        m_dtTrigger = QDateTime::fromString(m_pTask->triggerTime, kTimeFormat);
        readOptions(m_pTask->options);
        m_dtStart = getStartTime();
        return;
    }
    m_strPresetUuid = PersetRecord::instance()->getCurrentPreset().toString().toUpper();
    // A null or unparsable id falls back to the default, so the option text carries a well-formed
    // preset id.
    if (QUuid(m_strPresetUuid).isNull())
        m_strPresetUuid = kVideoPreset;
    m_pTask = ProcessServer::Task::create();
    m_pTask->uuid = QUuid::createUuid().toString();
    m_pTask->name = strName;
    m_pTask->type = TaskInfo::Once;
    m_pTask->enabled = true;
    m_pTask->dayMask = 0;
    ProcessServer::instance()->addTask(m_pTask);
    const QDateTime dtNow = TaskClock::now();
    // Created at 10:00:00, the task triggers at 10:03:00 and its DataTime is 10:06:00. Early start
    // stays off, so start and trigger are equal.
    m_dtTrigger = dtNow.addSecs(kNewTaskLeadSeconds);
    m_dtStart = m_dtTrigger;
    m_segment.UseAutoStop = true;
    m_segment.SegmentsStop = 1;
    m_segment.DataTime = dtNow.addSecs(kNewTaskEndSeconds);
    m_pTask->triggerTime = m_dtTrigger.toString(kTimeFormat);
    // Not replayed: a scheduler that never heard of the task cannot save it.
    ProcessServer::instance()->updateClients(
        ProcessServer::frame("newTask", {m_pTask->uuid, m_pTask->name, m_pTask->triggerTime}));
}

// The first known key an entry contains decides what it means.
void TaskWidgetItem::readOptions(const QString &strOptions)
{
    // Entries apply in order, so a later one overrides fields set by an earlier one; fields not
    // mentioned keep their defaults.
    for (const QString &strEntry : strOptions.split(';')) {
        const QStringList v = strEntry.split(',');
        if (v.size() < 2)
            continue;
        if (strEntry.contains("stopType")) {
            const int n = number(v[1]);
            // 0 becomes 1 and 1 becomes 3; other numbers give 0, which turns auto stop off and
            // leaves CellStop alone.
            m_segment.SegmentsStop = n == 0 ? 1 : n == 1 ? 3 : 0;
            if (n == 0 || n == 1)
                m_segment.CellStop = n == 0 ? 0 : 2;
            m_segment.UseAutoStop = m_segment.SegmentsStop != 0;
        } else if (strEntry.contains("loop")) {
            // Read by the run of the task, not here.
        } else if (strEntry.contains("duration")) {
            if (v.size() < 3)
                continue;
            m_segment.DataTime = QDateTime::fromString(v[1], kStopFormat);
            m_segment.SliceLength = number(v[2]);
        } else if (strEntry.contains("segmentOpt")) {
            // The key plus ten values, in the same positions optionsText writes them.
            if (v.size() < 11)
                continue; // a short entry says nothing reliable
            m_segment.UseAutoStop = number(v[1]) != 0;
            m_segment.CellStop = number(v[2]);
            m_segment.SliceSize = number(v[3]);
            m_segment.SliceLength = number(v[4]);
            m_segment.UseSegments = number(v[5]) != 0;
            m_segment.SegmentsStop = number(v[6]);
            m_segment.SumLength = number(v[7]);
            m_segment.SliceCount = number(v[8]);
            m_segment.DataTime = QDateTime::fromString(v[9], kStopFormat);
            m_segment.Shutdown = number(v[10]);
        } else if (strEntry.contains("shutdown")) {
            m_segment.Shutdown = number(v[1]) != 0 ? 1 : 0;
        } else if (strEntry.contains("earlystart")) {
            m_bEarlyStart = number(v[1]) != 0;
        } else if (strEntry.contains("Uuid")) {
            m_strPresetUuid = v[1];
            // An id without a preset name is replaced, since the preset may be gone.
            if (PersetRecord::instance()->getPresetName(QUuid(v[1])).isEmpty())
                m_strPresetUuid = kVideoPreset;
        }
    }
}

QDateTime TaskWidgetItem::getStartTime() const
{
    if (!m_bEarlyStart)
        return m_dtTrigger;
    return QDateTime::fromSecsSinceEpoch(m_dtTrigger.toSecsSinceEpoch() + kEarlySeconds);
}

QDateTime TaskWidgetItem::triggerFor(const QDateTime &dtStart, bool *pEarly) const
{
    // The comparison is strict. At 10:00:00, a start of 10:01:00 is not early and triggers at
    // 10:01:00, while 10:01:01 triggers early at 10:00:01.
    const qint64 nEarly = dtStart.toSecsSinceEpoch() - kEarlySeconds;
    *pEarly = TaskClock::now().toSecsSinceEpoch() < nEarly;
    return *pEarly ? QDateTime::fromSecsSinceEpoch(nEarly) : dtStart;
}

void TaskWidgetItem::setStartTime(const QDateTime &dtStart)
{
    m_dtStart = dtStart;
    // Flag and trigger are set together so that getStartTime gives the start back, to the second.
    m_dtTrigger = triggerFor(dtStart, &m_bEarlyStart);
    m_pTask->triggerTime = m_dtTrigger.toString(kTimeFormat);
}

void TaskWidgetItem::setTypeAndMask(int nType, int nMask)
{
    m_pTask->type = nType;
    m_pTask->dayMask = nMask;
}

QString TaskWidgetItem::optionsText() const
{
    const SegmentSetting &s = m_segment;
    // Order and count must match the indexes in readOptions.
    const QStringList lstSegment = {"segmentOpt", QString::number(s.UseAutoStop ? 1 : 0),
        QString::number(s.CellStop), QString::number(s.SliceSize), QString::number(s.SliceLength),
        QString::number(s.UseSegments ? 1 : 0), QString::number(s.SegmentsStop), QString::number(s.SumLength),
        QString::number(s.SliceCount), s.DataTime.toString(kStopFormat), QString::number(s.Shutdown)};
    return lstSegment.join(',') + ";earlystart," + QString::number(m_bEarlyStart ? 1 : 0) + ";Uuid,"
        + m_strPresetUuid;
}

void TaskWidgetItem::send(const QString &strMessage)
{
    ProcessServer *pServer = ProcessServer::instance();
    pServer->updateClients(strMessage);
    pServer->appendReplay(strMessage);
}

bool TaskWidgetItem::registTask()
{
    // The record keeps exactly the text that is sent.
    m_pTask->options = optionsText();
    send(ProcessServer::frame("registTask", {m_pTask->uuid, m_pTask->options}));
    return true;
}

bool TaskWidgetItem::setEnable(bool bEnable)
{
    // With a 38-character id, the message is "setEnable*40*{...}*1"; the options follow as a
    // second message.
    send(ProcessServer::frame("setEnable", {m_pTask->uuid, bEnable ? "1" : "0"}));
    return registTask();
}

void TaskWidgetItem::setTriggersTime(const QDateTime &dtStart)
{
    // Updates the flag for the next registTask, but leaves the stored times and the record to
    // setStartTime.
    const QDateTime dtTrigger = triggerFor(dtStart, &m_bEarlyStart);
    send(ProcessServer::frame("setTriggersTime", {m_pTask->uuid, dtTrigger.toString(kTimeFormat)}));
}

void TaskWidgetItem::setTaskDescription(const QString &strName)
{
    send(ProcessServer::frame("setTaskDescription", {m_pTask->uuid, strName}));
}

void TaskWidgetItem::setTaskType(int nType, int nMask)
{
    send(ProcessServer::frame("setTaskType", {m_pTask->uuid, QString::number(nType), QString::number(quint16(nMask))}));
}

bool TaskWidgetItem::operator<(const QListWidgetItem &other) const
{
    const auto *pOther = dynamic_cast<const TaskWidgetItem *>(&other);
    return pOther ? m_dtStart < pOther->m_dtStart : QListWidgetItem::operator<(other);
}
