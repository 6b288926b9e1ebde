/*
 * Builds the dialog frame under an object name that style sheets and findChild can use.
 */
#include "settings/DlgPerset.h"

DlgPerset::DlgPerset(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DlgPerset"));
}

void DlgPerset::closeCustomSelect() { }
