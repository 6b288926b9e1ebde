/*
 * Holds a position twice: as a frame count in m_nFrames and as the date and time the base class
 * edits. Typing, stepping and setFrames change the date and time, and onDateTimeChanged then
 * corrects an overflowing frame, recounts m_nFrames and emits timeFramesChanged. For stepping, the
 * frame moves from the year into the milliseconds, so that a position and its limits compare as
 * plain numbers.
 */
#include "uikit/FrameTimeEdit.h"

namespace {
const int kFramesPerSecond = 25;
const int kFirstYear = 2000;

int msOf(const QTime &time)
{
    return time.msecsSinceStartOfDay();
}

QTime wholeSeconds(const QTime &time)
{
    return QTime(time.hour(), time.minute(), time.second());
}
} // namespace

FrameTimeEdit::FrameTimeEdit(QWidget *parent)
    : QDateTimeEdit(parent)
{
    setDisplayFormat(QStringLiteral("HH:mm:ss.yy"));
    connect(this, &QDateTimeEdit::dateTimeChanged, this, &FrameTimeEdit::onDateTimeChanged);
}

// Returns false and changes nothing when the year stands for frame 25 or more. A silent call also
// keeps onDateTimeChanged from running, so the count is set here.
bool FrameTimeEdit::setFrames(const QDateTime &value, bool silently)
{
    if (value.date().year() - kFirstYear >= kFramesPerSecond)
        return false;
    // Remembered so that a block the caller had already set outlives a silent call.
    const bool wasBlocked = signalsBlocked();
    if (silently)
        blockSignals(true);
    // Set first: a receiver of the change may correct the value, and its
    // correction must stay.
    m_nFrames = dateTimeToFrames(value);
    setDateTime(value);
    if (silently)
        blockSignals(wasBlocked);
    return true;
}

// The factor is 25 / 1000000, and the fraction is cut off: 50000 us is 1.25 frames and gives 1.
qint64 FrameTimeEdit::usToFrames(qint64 us)
{
    return qint64(double(us) * 2.5e-5);
}

qint64 FrameTimeEdit::framesToUs(qint64 frames)
{
    // Multiplying first keeps the result whole: 3 frames give 120000 us, while 3 / 25 would
    // already be 0.
    return frames * 1000000 / kFramesPerSecond;
}

QDateTime FrameTimeEdit::framesToDateTime(qint64 frames)
{
    // Frame 30 splits into 1 second and frame 5, which becomes 2005-01-01 00:00:01. January 1
    // exists in each year, so adding years never shifts the day.
    const qint64 seconds = frames / kFramesPerSecond;
    const qint64 frame = frames - kFramesPerSecond * seconds;
    QDateTime value(QDate(kFirstYear, 1, 1), QTime(0, 0, 0, 0), Qt::LocalTime);
    return value.addYears(int(frame)).addSecs(seconds);
}

QDateTime FrameTimeEdit::usToDateTime(qint64 us)
{
    return framesToDateTime(usToFrames(us));
}

qint64 FrameTimeEdit::dateTimeToFrames(const QDateTime &value)
{
    // Reverses framesToDateTime: 00:00:01 in 2005 gives 5 + 25 * 1 = 30. Month and day are not
    // read, so the position has to lie within one day.
    const int seconds = QTime(0, 0).secsTo(value.time());
    return qint64((value.date().year() - kFirstYear) + kFramesPerSecond * seconds);
}

void FrameTimeEdit::onDateTimeChanged(const QDateTime &value)
{
    QDateTime shown = value;
    if (value.date().year() - kFirstYear >= kFramesPerSecond) {
        // A frame of 25 or more was typed: go on to frame 0 of the next second.
        shown = QDateTime(QDate(kFirstYear, 1, 1), value.time().addSecs(1), Qt::LocalTime);
        // Without the block the correction would enter this slot again and timeFramesChanged would
        // go out twice.
        const bool wasBlocked = blockSignals(true);
        setDateTime(shown);
        blockSignals(wasBlocked);
    }
    m_nFrames = dateTimeToFrames(shown);
    emit timeFramesChanged();
}

QTime FrameTimeEdit::maxFrameTime() const
{
    const QTime max = maximumTime();
    // The last second counts in full: a maximum of 00:00:10 becomes 00:00:10.024, its frame 24.
    return QTime(max.hour(), max.minute(), max.second(), kFramesPerSecond - 1);
}

// The shown time with the frame carried in the milliseconds.
QTime FrameTimeEdit::frameTime() const
{
    // Frame 5 of 00:00:01 becomes 00:00:01.005.
    return time().addMSecs(date().year() - kFirstYear);
}

bool FrameTimeEdit::isSteppable() const
{
    return !isReadOnly() && isEnabled() && msOf(maxFrameTime()) > msOf(minimumTime());
}

// Milliseconds of one step in the current section; frames step by 1 ms in the
// carried form. 0 for a section that does not step.
int FrameTimeEdit::sectionUnitMs() const
{
    switch (currentSection()) {
    case HourSection:
        return 3600 * 1000;
    case MinuteSection:
        return 60 * 1000;
    case SecondSection:
        return 1000;
    case MSecSection:
    case YearSection:
        return 1;
    default:
        return 0;
    }
}

void FrameTimeEdit::stepBy(int steps)
{
    // Frames carry into the seconds at 25, which plain time arithmetic doesn't do, so the year
    // section has its own path.
    if (!isSteppable())
        return;
    const Section section = currentSection();
    if (section == YearSection)
        stepFrames(steps);
    else if (sectionUnitMs() > 0)
        stepTime(steps, sectionUnitMs());
}

void FrameTimeEdit::stepTime(int steps, int unitMs)
{
    const QTime start = time();
    const int maxMs = msOf(maxFrameTime());
    const int minMs = msOf(minimumTime());
    QTime next = start.addMSecs(steps * unitMs);
    // Gives up one step at a time until the result is within the limit: from 00:00:08 with a
    // maximum of 00:00:10, +5 seconds shrinks to +2. At 0 steps the start value stays.
    while (steps != 0 && ((steps > 0 && msOf(next) > maxMs) || (steps < 0 && msOf(next) < minMs))) {
        steps += steps > 0 ? -1 : 1;
        next = start.addMSecs(steps * unitMs);
    }
    setTime(next);
}

void FrameTimeEdit::stepFrames(int steps)
{
    const QTime start = frameTime();
    // The milliseconds run to 999 but frames only to 24, so both directions need a carry. One up
    // from 1.024 is 1.025 and becomes 2.000; one down from 2.000 is 1.999 and becomes 1.024. A
    // carry upwards lands on frame 0 however many steps were asked.
    QTime next = start.addMSecs(steps);
    if (steps > 0 && next.msec() >= kFramesPerSecond)
        next = wholeSeconds(next).addSecs(1);
    else if (steps <= 0 && next.msec() > kFramesPerSecond - 1)
        next = QTime(next.hour(), next.minute(), next.second(), kFramesPerSecond - 1);
    const int maxMs = msOf(maxFrameTime());
    const int minMs = msOf(minimumTime());
    // From frame 20 of the last second, +10 shrinks to +4 and stops at frame 24.
    while (steps != 0 && ((steps > 0 && msOf(next) > maxMs) || (steps < 0 && msOf(next) < minMs))) {
        steps += steps > 0 ? -1 : 1;
        next = start.addMSecs(steps);
    }
    // Year and time are set together, so a step over a second's edge is one change.
    setDateTime(QDateTime(QDate(kFirstYear + next.msec(), 1, 1), wholeSeconds(next), Qt::LocalTime));
}

QAbstractSpinBox::StepEnabled FrameTimeEdit::stepEnabled() const
{
    const int unit = sectionUnitMs();
    if (!isSteppable() || unit == 0)
        return StepNone;
    const QTime t = frameTime();
    StepEnabled enabled = StepNone;
    if (msOf(t.addMSecs(unit)) <= msOf(maxFrameTime()))
        enabled |= StepUpEnabled;
    // The first test guards the subtraction, because QTime wraps at midnight: 0 minus 1 ms would
    // be 23:59:59.999 and pass as above the minimum.
    if (msOf(t) >= unit && msOf(t.addMSecs(-unit)) >= msOf(minimumTime()))
        enabled |= StepDownEnabled;
    return enabled;
}
