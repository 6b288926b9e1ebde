/*
 * Takes digit keys away from a date-time field and turns them into section values itself. The
 * event filter hands each plain digit to typeDigit, which looks up the section's limits, builds
 * the number, writes it into the kept date and gives that to the field. Any other key, a click or
 * a focus change calls restart, so the next digit begins a new number. A section without limits
 * here goes back to the field's own handling.
 */
#include "uikit/TimeSectionTyping.h"

#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// How many digits a section takes and its least and largest value; digits
// 0 for a section typing leaves to the field (names of months, a 12-hour
// clock, a two-digit year).
struct SectionRange
{
    int nDigits = 0;
    int nLeast = 0;
    int nLargest = 0;
};

bool isTwelveHour(const QDateTimeEdit *pEdit)
{
    return pEdit->displayFormat().contains("ap", Qt::CaseInsensitive);
}

SectionRange rangeOf(const QDateTimeEdit *pEdit, QDateTimeEdit::Section nSection)
{
    // Only a section shown as a number is handled; a month shown as a name fails the conversion
    // and gets the empty range.
    const QString strShown = pEdit->sectionText(nSection);
    bool bNumber = false;
    strShown.toInt(&bNumber);
    if (!bNumber)
        return {};
    switch (nSection) {
    case QDateTimeEdit::HourSection:
        return isTwelveHour(pEdit) ? SectionRange{} : SectionRange{2, 0, 23};
    case QDateTimeEdit::MinuteSection:
    case QDateTimeEdit::SecondSection:
        return {2, 0, 59};
    case QDateTimeEdit::MSecSection:
        return {3, 0, 999};
    case QDateTimeEdit::DaySection:
        return {2, 1, 31};
    case QDateTimeEdit::MonthSection:
        return {2, 1, 12};
    case QDateTimeEdit::YearSection:
        // The shown length tells a four-digit year from a two-digit one, which has no century to
        // build on.
        return strShown.size() == 4 ? SectionRange{4, 1, 9999} : SectionRange{};
    default:
        return {};
    }
}

// The value with one section set (a day past the month's end becomes its
// last day).
QDateTime withSection(const QDateTime &dtValue, QDateTimeEdit::Section nSection, int nValue)
{
    QDate date = dtValue.date();
    QTime time = dtValue.time();
    int nYear = date.year();
    int nMonth = date.month();
    int nDay = date.day();
    switch (nSection) {
    case QDateTimeEdit::HourSection:
        time.setHMS(nValue, time.minute(), time.second(), time.msec());
        break;
    case QDateTimeEdit::MinuteSection:
        time.setHMS(time.hour(), nValue, time.second(), time.msec());
        break;
    case QDateTimeEdit::SecondSection:
        time.setHMS(time.hour(), time.minute(), nValue, time.msec());
        break;
    case QDateTimeEdit::MSecSection:
        time.setHMS(time.hour(), time.minute(), time.second(), nValue);
        break;
    case QDateTimeEdit::DaySection:
        nDay = nValue;
        break;
    case QDateTimeEdit::MonthSection:
        nMonth = nValue;
        break;
    default:
        nYear = nValue;
        break;
    }
    // The day is cut to the target month's length because setDate would make the date invalid
    // otherwise: day 31 with month 4 becomes day 30.
    date.setDate(nYear, nMonth, qMin(nDay, QDate(nYear, nMonth, 1).daysInMonth()));
    return QDateTime(date, time, dtValue.timeSpec());
}

bool isDigitKey(const QKeyEvent *pKey)
{
    // Keys of the numeric pad carry a modifier of their own, which must not count as a shortcut.
    const Qt::KeyboardModifiers modifiers = pKey->modifiers() & ~Qt::KeypadModifier;
    return modifiers == Qt::NoModifier && pKey->text().size() == 1 && pKey->text().at(0).isDigit();
}

} // namespace

void TimeSectionTyping::install(QDateTimeEdit *pEdit)
{
    // One filter per field: a second would restart or count the same keys again, so a repeated
    // call does nothing.
    if (pEdit && !pEdit->findChild<TimeSectionTyping *>(QString(), Qt::FindDirectChildrenOnly))
        new TimeSectionTyping(pEdit);
}

TimeSectionTyping::TimeSectionTyping(QDateTimeEdit *pEdit)
    : QObject(pEdit)
    , m_pEdit(pEdit)
{
    // Keys are taken at the field itself, while clicks land on the line edit inside it, so both
    // are watched.
    pEdit->installEventFilter(this);
    if (QLineEdit *pLine = pEdit->findChild<QLineEdit *>())
        pLine->installEventFilter(this);
}

bool TimeSectionTyping::eventFilter(QObject *pWatched, QEvent *pEvent)
{
    switch (pEvent->type()) {
    case QEvent::KeyPress: {
        auto *pKey = static_cast<QKeyEvent *>(pEvent);
        // True swallows the key; false lets the field's own parser have it.
        if (pWatched == m_pEdit && !m_pEdit->isReadOnly() && isDigitKey(pKey))
            return typeDigit(pKey->text().at(0).digitValue());
        restart();
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        restart();
        break;
    default:
        break;
    }
    return QObject::eventFilter(pWatched, pEvent);
}

void TimeSectionTyping::restart()
{
    m_nSectionIndex = -1;
    m_nTyped = 0;
    m_nValue = 0;
    // An invalid date makes the next digit start from the field's value.
    m_dtTyped = QDateTime();
}

bool TimeSectionTyping::typeDigit(int nDigit)
{
    const int nIndex = m_pEdit->currentSectionIndex();
    const QDateTimeEdit::Section nSection = m_pEdit->sectionAt(nIndex);
    const SectionRange range = rangeOf(m_pEdit, nSection);
    if (range.nDigits == 0)
        return false;
    // The value changed by other means since the last digit: typing starts
    // from what the field shows.
    if (!m_dtTyped.isValid() || m_pEdit->dateTime() != m_dtSet)
        m_dtTyped = m_pEdit->dateTime();
    if (nIndex != m_nSectionIndex) {
        m_nSectionIndex = nIndex;
        m_nTyped = 0;
        m_nValue = 0;
    }
    m_nValue = m_nValue * 10 + nDigit;
    ++m_nTyped;
    // In the hours, 2 then 5 makes 25, above 23: the 5 becomes the first digit of a new number.
    if (m_nValue > range.nLargest) {
        // A digit that does not fit after the others starts the section anew.
        m_nValue = nDigit;
        m_nTyped = 1;
    }
    // Only the written value is raised to the least one; m_nValue stays as typed, so a month typed
    // as 0 then 7 shows 1 first and then 7.
    m_dtTyped = withSection(m_dtTyped, nSection, qBound(range.nLeast, m_nValue, range.nLargest));
    m_pEdit->setDateTime(m_dtTyped);
    // Read back, since the field may have held the value to its range; comparing with the typed
    // value would look like an outside change.
    m_dtSet = m_pEdit->dateTime();
    // In the minutes a 7 is complete at once, as 70 exceeds 59, while a 5 waits for a second
    // digit.
    const bool bFull = m_nTyped == range.nDigits || m_nValue * 10 > range.nLargest;
    int nNext = nIndex;
    if (bFull) {
        // Forgetting the section matters in the last one, where the cursor stays: the next digit
        // then starts over instead of adding to a full number.
        m_nSectionIndex = -1;
        if (nIndex + 1 < m_pEdit->sectionCount())
            nNext = nIndex + 1;
    }
    m_pEdit->setCurrentSectionIndex(nNext);
    m_pEdit->setSelectedSection(m_pEdit->sectionAt(nNext));
    return true;
}
