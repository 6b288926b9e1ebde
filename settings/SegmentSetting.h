#pragma once

#include <QDateTime>

// Auto-stop and multi-segment settings of the next recording. The settings
// model holds one copy; the recording side and the scheduled tasks copy it in
// and out whole.
struct SegmentSetting
{
    bool UseAutoStop = false;
    int CellStop = 0;
    qint64 SliceSize = 100; // MB
    qint64 SliceLength = 180; // seconds
    QDateTime DataTime;
    bool UseSegments = false;
    int SegmentsStop = 0;
    qint64 SumLength = 180; // seconds
    int SliceCount = 3;
    int Shutdown = 0;
    bool Always = false;
};
