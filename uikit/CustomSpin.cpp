/*
 * Delays the report of typed values: ordinary keys reach the base class with signals blocked, and
 * leaving the field emits the value if it differs from the one on entry.
 */
#include "uikit/CustomSpin.h"

#include <QKeyEvent>

CustomSpin::CustomSpin(QWidget *parent)
    : QSpinBox(parent)
{
}

void CustomSpin::focusInEvent(QFocusEvent *event)
{
    m_nFocusInValue = value();
    QSpinBox::focusInEvent(event);
}

void CustomSpin::focusOutEvent(QFocusEvent *event)
{
    QSpinBox::focusOutEvent(event);
    // Gaining focus at 5, typing 12 and leaving emits 12; ending on 5 again emits nothing.
    if (value() != m_nFocusInValue)
        emit valueChanged(value());
}

void CustomSpin::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        QSpinBox::keyPressEvent(event);
        return;
    default:
        break;
    }
    // Typing changes the value silently; the commit reports it.
    const bool wasBlocked = blockSignals(true);
    QSpinBox::keyPressEvent(event);
    // The earlier state is restored, not plain false, so a block set by a caller survives.
    blockSignals(wasBlocked);
}
