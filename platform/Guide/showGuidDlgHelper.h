#pragma once

#include <QString>

class QWidget;

// The first-run guide: whether the program offers it in its menu, the
// entry's text, and the guides of the recording modes. The mode guides are
// not drawn yet: none is ever due, so none is shown or raised.
class showGuidDlgHelper
{
public:
    static bool showGuid();
    static QString getMenuItemtext();

    // Shows guide nGuide (page nSubGuide) over the parent if it is due (or
    // always with bForce); true when one was shown.
    static bool tryShowGuidDlg(int nGuide, QWidget *pParent, bool bForce, int nSubGuide);
    // Whether tryShowGuidDlg would show guide nGuide now.
    static bool willShowDlg(int nGuide, QWidget *pParent);
    // Offers the drawing toolbar's first-use guide over its anchor (the
    // toolbar's Exit button); true when it was shown.
    static bool tryShowEditGuidDlg(QWidget *pAnchor, QWidget *pParent);
    // Brings an open guide to the front.
    static void tryRaiseGuidDlg();
};
