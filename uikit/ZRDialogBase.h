#pragma once

#include "Framework/ui/YkDialogBase.h"

// Intermediate dialog base: a maximised, full-screen or minimised dialog
// ignores presses on its own surface (so it cannot be dragged out of that
// state), and the title bar's maximise/restore buttons drop their hover look
// when the window state changes under the cursor.
class ZRDialogBase : public YkDialogBase
{
    Q_OBJECT
public:
    ZRDialogBase(QWidget *parent, Qt::WindowFlags flags, bool b);
    ~ZRDialogBase() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
};
