#pragma once

#include "Framework/ui/YkDialogBase.h"

namespace Ui {
class DlgQuitMessage;
}

// Asked when the user closes the shell window: go to the tray (or, without
// one, minimise) or exit.
// OK stores the answer ("CloseWhenClose") and the "Don't remind me" box
// ("Remind/Close"); Cancel, Escape and the close button store nothing.
class DlgQuitMessage : public YkDialogBase
{
    Q_OBJECT
public:
    explicit DlgQuitMessage(QWidget *parent);
    ~DlgQuitMessage() override;

    // On a desktop without a tray the first choice minimises the window, and
    // says so.
    void setTrayAvailable(bool bAvailable);

public slots:
    void accept() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    Ui::DlgQuitMessage *m_pUi;
};
