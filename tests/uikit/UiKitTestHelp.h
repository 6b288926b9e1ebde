#pragma once

#include <QAbstractButton>
#include <QDialog>
#include <QTimer>
#include <QToolButton>
#include <QTest>
#include <QCheckBox>
#include <QPoint>
#include <QRadioButton>
#include <QString>

#include "Framework/ui/YkDialogBase.h"
#include "Framework/ui/YkFrameTitleBar.h"

// Runs a modal dialog the way its caller does and acts on it as a user would
// once it is up: fn runs inside the dialog's own event loop. Returns exec()'s
// result.
template <typename Dialog, typename Fn> int execWith(Dialog &dialog, Fn fn)
{
    QTimer::singleShot(0, &dialog, [&dialog, fn]() {
        QVERIFY(QTest::qWaitForWindowExposed(&dialog) || dialog.isVisible());
        fn();
        // A dialog that the action did not end is ended here so the test
        // cannot hang; -1 tells the caller.
        QTimer::singleShot(2000, &dialog, [&dialog]() {
            if (dialog.isVisible())
                dialog.done(-1);
        });
    });
    return dialog.exec();
}

// The framework title bar's close button of a dialog.
inline QToolButton *titleCloseButton(YkDialogBase &dialog)
{
    return dialog.titleBar() ? dialog.titleBar()->findChild<QToolButton *>("btnClose") : nullptr;
}

inline void clickButton(QAbstractButton *button)
{
    QVERIFY(button);
    QVERIFY(button->isVisible());
    // Check boxes and radio buttons take clicks on their indicator and text
    // only, not on the empty rest of a stretched row.
    const bool bIndicator = button->inherits("QCheckBox") || button->inherits("QRadioButton");
    const QPoint pos = bIndicator ? QPoint(6, button->height() / 2) : button->rect().center();
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, pos);
}

// Leaves a framework dialog one of the ways a user declines it: its Cancel
// button ("cancel"), Escape ("escape") or the title bar's close button
// (anything else).
inline void declineDialog(YkDialogBase &dialog, const QString &how)
{
    if (how == "cancel")
        clickButton(dialog.findChild<QToolButton *>("btnCancel"));
    else if (how == "escape")
        QTest::keyClick(&dialog, Qt::Key_Escape);
    else
        clickButton(titleCloseButton(dialog));
}
