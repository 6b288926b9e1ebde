#pragma once

#include "Framework/ui/YkDialogBase.h"

namespace Ui {
class VadEnableRequestDlg;
}

// The question asked when a recording cannot capture sound: without the
// built-in speaker it offers to install it, with it it offers to record the
// system sound from it. Accepted only when the switch was made.
class VadEnableRequestDlg : public YkDialogBase
{
    Q_OBJECT
public:
    explicit VadEnableRequestDlg(QWidget *parent);
    ~VadEnableRequestDlg() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void onInstall();
    void onSwitch();

    Ui::VadEnableRequestDlg *m_pUi;
};
