#pragma once

#include <QDateTime>
#include <QObject>

class QDateTimeEdit;

// Digits typed into a date or time field set the section under the cursor,
// as time editors do: the first digit replaces what the section held, the
// next ones are added to it, and the cursor moves on to the next section
// once the section holds all its digits (or no further digit could fit).
// Each digit sets the field's value at once, held within the field's range;
// the value being typed is kept apart, so a section typed before the one that
// brings it into range is not lost (a month typed before its year). The
// field's own parser refuses a digit whose section would make the value
// pass below the field's minimum on the way (the "00" minutes of 00:00:12
// when the least length is 3 s), which left typed times where they were.
class TimeSectionTyping : public QObject
{
    Q_OBJECT
public:
    // The typing is the field's from then on (it goes with the field).
    static void install(QDateTimeEdit *pEdit);

protected:
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override;

private:
    explicit TimeSectionTyping(QDateTimeEdit *pEdit);

    bool typeDigit(int nDigit);
    void restart();

    QDateTimeEdit *m_pEdit = nullptr;
    int m_nSectionIndex = -1; // the section the digits go to
    int m_nTyped = 0;         // how many were typed into it
    int m_nValue = 0;         // the number they make
    QDateTime m_dtTyped;      // the value as typed, before the range holds it
    QDateTime m_dtSet;        // what the field was given from it
};
