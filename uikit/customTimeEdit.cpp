/*
 * Turns mouse releases in the inner line edit into a toggle between selecting a time section and
 * clearing the selection.
 */
#include "uikit/customTimeEdit.h"

#include "uikit/TimeSectionTyping.h"

#include <QEvent>
#include <QLineEdit>

customTimeEdit::customTimeEdit(QWidget *parent)
    : QTimeEdit(parent)
{
    lineEdit()->installEventFilter(this);
    TimeSectionTyping::install(this);
}

bool customTimeEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease)
        onLineEditClicked();
    return QTimeEdit::eventFilter(watched, event);
}

void customTimeEdit::onLineEditClicked()
{
    const Section section = currentSection();
    // Clicking the hours twice selects, then clears; a third click selects them again, because
    // clearing also resets the flag.
    if (m_bSectionSelected && section == m_nSelectedSection) {
        m_bSectionSelected = false;
        lineEdit()->deselect();
        return;
    }
    m_bSectionSelected = true;
    m_nSelectedSection = section;
    setSelectedSection(section);
}
