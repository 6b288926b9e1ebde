#pragma once

#include "Framework/YkDialogBase.h"

class QCheckBox;
class QLabel;
class QPushButton;

// The notice that some of the program's hotkeys are held by another program.
// This first form names each taken hotkey with its key; changing the keys on
// the spot comes with the hotkey settings page. However it is closed, its
// "Don't remind me" box is stored in "Remind/Hotkey" (checked: never again).
class DlgHotKeyMessage : public YkDialogBase
{
    Q_OBJECT
public:
    explicit DlgHotKeyMessage(QWidget *parent = nullptr);
    ~DlgHotKeyMessage() override;

private:
    QLabel *m_pLblHint = nullptr;
    QLabel *m_pLblKeys = nullptr;
    QCheckBox *m_pChbRemindAgain = nullptr;
    QPushButton *m_pBtnOk = nullptr;
};
