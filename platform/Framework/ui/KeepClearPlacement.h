#pragma once

#include <QList>
#include <QRect>

#include <functional>

class QDialog;

// The program keeps some windows above all others: the recording area's
// frame and its toolbar. A dialog the user opens over them could have its
// title bar or its row of buttons covered. Whoever shows those windows tells
// where they are; a dialog is then placed, as near to where it was meant to
// open as can be, with its title bar and button row clear of them.
class KeepClearPlacement
{
public:
    // The screen parts to keep clear (global coordinates), asked each time a
    // dialog is placed; none when no source is set.
    using Source = std::function<QList<QRect>()>;
    static void setSource(Source source);
    static QList<QRect> partsToKeepClear();

    // The place for a window wished at rcWished, inside rcArea, whose top
    // nTitle and bottom nButtons pixels must lie clear of the parts. False
    // (and rcWished kept) when no place inside the area is clear.
    static bool place(QRect &rcWished, const QRect &rcArea, int nTitle, int nButtons,
        const QList<QRect> &lstParts);

    // A dialog to be shown at rcWished inside rcArea: moved where its title
    // bar and buttons are clear of the parts kept above, or, with no such
    // place and bMayKeepAbove (it is not shown yet: the flag would hide it),
    // kept above them itself.
    static void placeDialog(QDialog *pDialog, QRect &rcWished, const QRect &rcArea, bool bMayKeepAbove = true);
};
