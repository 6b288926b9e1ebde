#pragma once

#include "hotkeys/ProcessServer.h"
#include "settings/SegmentSetting.h"

#include <QDateTime>
#include <QListWidgetItem>
#include <QObject>

// The working copy of one scheduled task in the task dialog's list: its
// record, the preset, early start and stop settings read from the record's
// option text, and the start and trigger times. Every change goes to the
// scheduling program as a command first; the record follows when the
// program confirms it.
//
// Option text: "segmentOpt,<ten values>;earlystart,<0|1>;Uuid,<preset>".
// Older keys ("stopType", "loop", "duration", "shutdown") are still read.
class TaskWidgetItem : public QObject, public QListWidgetItem
{
    Q_OBJECT
public:
    static const QString kVideoPreset;
    // An early start triggers the task this long before its start.
    static const int kEarlySeconds = 60;
    static const char *const kTimeFormat;  // "yyyy-MM-ddTHH:mm:ss", the wire's
    static const char *const kStopFormat;  // "MM-dd-yyyy hh:mm:ss", the options'

    // A null record creates a new task named strName: it joins the server's
    // list and "newTask" is sent. Otherwise the item wraps the record.
    TaskWidgetItem(const ProcessServer::Task &pTask, QListWidget *pList, const QString &strName);

    ProcessServer::Task getTaskInfo() const { return m_pTask; }
    QString getUuid() const { return m_pTask->uuid; }
    QString getName() const { return m_pTask->name; }
    int getType() const { return m_pTask->type; }
    QDateTime getStartTime() const;
    QDateTime getTriggerTime() const { return m_dtTrigger; }
    QString getPresetUuid() const { return m_strPresetUuid; }
    void setPresetUuid(const QString &strUuid) { m_strPresetUuid = strUuid; }
    bool getEarlyStart() const { return m_bEarlyStart; }
    void setEarlyStart(bool bEarly) { m_bEarlyStart = bEarly; }
    SegmentSetting *getSegmentSetting() { return &m_segment; }
    const SegmentSetting &segmentSetting() const { return m_segment; }
    void setSegmentSetting(const SegmentSetting &segment) { m_segment = segment; }
    void setName(const QString &strName) { m_pTask->name = strName; }
    void setTypeAndMask(int nType, int nMask);
    void toggleEnabled() { m_pTask->enabled = !m_pTask->enabled; }
    void setStartTime(const QDateTime &dtStart);

    // The commands; each is framed, sent and kept for the replay.
    bool registTask();
    bool setEnable(bool bEnable);
    void setTriggersTime(const QDateTime &dtStart);
    void setTaskDescription(const QString &strName);
    void setTaskType(int nType, int nMask);

    // The option text of the item's current values.
    QString optionsText() const;
    // Earlier start first.
    bool operator<(const QListWidgetItem &other) const override;

private:
    void readOptions(const QString &strOptions);
    // The trigger for a start: a minute early when that minute lies ahead.
    QDateTime triggerFor(const QDateTime &dtStart, bool *pEarly) const;
    void send(const QString &strMessage);

    QDateTime m_dtStart;
    QString m_strPresetUuid;
    bool m_bEarlyStart = false;
    QDateTime m_dtTrigger;
    ProcessServer::Task m_pTask;
    SegmentSetting m_segment;
};
