#pragma once

#include "Framework/ui/YkDialogBase.h"

namespace Ui {
class DlgMiniHelp;
}

// The tip shown next to the mini interface. It hides as soon as it loses
// focus, and stores its "Don't remind me" box in "Remind/MniGuide" however it
// was closed.
class DlgMiniHelp : public YkDialogBase
{
    Q_OBJECT
public:
    explicit DlgMiniHelp(QWidget *parent);
    ~DlgMiniHelp() override;

    static bool needRemind();

protected:
    bool event(QEvent *event) override;

private:
    Ui::DlgMiniHelp *m_pUi;
};
