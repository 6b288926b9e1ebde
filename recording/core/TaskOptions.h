#pragma once

#include "settings/SegmentSetting.h"

#include <QString>
#include <QUuid>

// What a scheduled task's option text asks of its recording: the auto-stop
// and segment settings (the end-of-recording action in Shutdown), the preset
// and whether the task starts a minute early.
//
// The text comes from another program, so it is read strictly: items are
// separated by ";", values by ","; an item of a known key with the wrong
// number of values, a value that is not a number or a date, or one outside
// what the settings dialogs allow makes the whole text refused.
struct TaskOptions
{
    static const int kMaxTextLength = 4096;
    static const int kMaxItems = 32;

    SegmentSetting segment;
    int stopType = 2;
    int loop = 0;
    bool earlyStart = false;
    QUuid preset;

    // Fills the options from the text; false (with a log line naming what
    // was wrong, and the options left at their defaults) when it is refused.
    bool parse(const QString &strText);

private:
    bool parseItem(const QStringList &lstParts, QString &strError);
    bool readSegmentOpt(const QStringList &lstValues, QString &strError);
    bool readDuration(const QStringList &lstValues, QString &strError);
    bool needsEndTime() const;
};
