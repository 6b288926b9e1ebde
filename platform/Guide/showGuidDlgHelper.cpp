/*
 * Gives fixed answers about the guides: the menu entry is offered, while a request to show one
 * returns false.
 */
#include "Guide/showGuidDlgHelper.h"

#include <QCoreApplication>

bool showGuidDlgHelper::showGuid()
{
    return true;
}

QString showGuidDlgHelper::getMenuItemtext()
{
    // Translated at each call, so the text follows the translator installed at that time.
    return QCoreApplication::translate("showGuidDlgHelper", "Quick Start Guide");
}

bool showGuidDlgHelper::tryShowGuidDlg(int nGuide, QWidget *pParent, bool bForce, int nSubGuide)
{
    Q_UNUSED(nGuide);
    Q_UNUSED(pParent);
    // Forcing makes no difference here: the result is false either way.
    Q_UNUSED(bForce);
    Q_UNUSED(nSubGuide);
    return false;
}

bool showGuidDlgHelper::willShowDlg(int nGuide, QWidget *pParent)
{
    Q_UNUSED(nGuide);
    Q_UNUSED(pParent);
    return false;
}

void showGuidDlgHelper::tryRaiseGuidDlg() { }

bool showGuidDlgHelper::tryShowEditGuidDlg(QWidget *, QWidget *)
{
    // Like the mode guides, the drawing guide is never due yet.
    return false;
}
