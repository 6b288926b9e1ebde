/*
 * Answers a close event with result 2, distinct from QDialog's Accepted (1) and Rejected (0).
 */
#include "uikit/DlgWarningCliped.h"

#include <QCloseEvent>

DlgWarningCliped::DlgWarningCliped(QWidget *parent)
    : DlgWarningRemind(parent, ExportTrimmed)
{
}

void DlgWarningCliped::closeEvent(QCloseEvent *event)
{
    event->ignore();
    done(2);
}
