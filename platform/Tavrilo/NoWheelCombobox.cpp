/*
 * Ignores wheel events, so Qt offers them to the parent widget.
 */
#include "NoWheelCombobox.h"

#include <QWheelEvent>

NoWheelCombobox::NoWheelCombobox(QWidget *parent)
    : QComboBox(parent)
{
}

void NoWheelCombobox::wheelEvent(QWheelEvent *event)
{
    event->ignore();
}
