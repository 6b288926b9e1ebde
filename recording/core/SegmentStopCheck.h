#pragma once

#include "settings/SegmentSetting.h"

#include <QDateTime>
#include <QStringList>

// The auto-stop decision of a running recording, without any window: it
// keeps the working copy of the segment setting that applies to this
// recording and the counters of the segments cut so far, and answers each
// tick of the recording controller with go on, start the next segment or
// stop.
class SegmentStopCheck
{
public:
    enum Answer { GoOn = 0, NextSegment = 1, Stop = 2 };
    // Below this many seconds no tick is looked at.
    static constexpr qint64 kFirstSeconds = 3;

    // A new working copy; the segments cut so far are forgotten.
    void load(const SegmentSetting &setting);
    SegmentSetting &setting() { return m_setting; }
    const SegmentSetting &setting() const { return m_setting; }

    // One tick: the seconds and whole megabytes of the file being written.
    // When the answer is Stop because an end time was reached,
    // endTimeReached() says so: auto-stop is then to be switched off.
    int check(qint64 nSeconds, qint64 nMegabytes, const QDateTime &now);
    bool endTimeReached() const { return m_bEndTimeReached; }

    // Auto-stop switched on (or off) during a recording: a condition that is
    // already met moves past the current length, size or time, so switching
    // on never stops at once.
    void switchAutoStop(bool bOn, const QDateTime &now);

    qint64 doneLength() const { return m_nDoneLength; }
    qint64 curDuration() const { return m_nCurDuration; }
    qint64 curSizeMB() const { return m_nCurSizeMB; }

    // The four lines logged before every stop.
    QStringList stateLines() const;

    // A setting from the store or a task raised to the editors' least
    // values (1 MB, 3 s, 1 piece), so that nothing read from outside cuts or
    // stops on every tick. Returns a line for each field changed.
    static QStringList raiseToLeast(SegmentSetting &setting);

private:
    int checkLengthOrSize(qint64 nSeconds, qint64 nMegabytes, const QDateTime &now);
    void logState() const;

    SegmentSetting m_setting;
    qint64 m_nDoneLength = 0;
    qint64 m_nCurDuration = 0;
    qint64 m_nCurSizeMB = 0;
    bool m_bEndTimeReached = false;
};
