#pragma once

#include "Framework/ui/YkDialogBase.h"

class FrmHotkeyManger;
class QCheckBox;
class QLabel;
class QPushButton;

// The notice that some of the program's hotkeys are held by another program.
// It embeds the hotkey settings page, so the keys can be changed on the spot
// (OK saves them; any other close saves none). However it is closed, its
// "Don't remind me" box is stored in "Remind/Hotkey" (checked: never again).
class DlgHotKeyMessage : public YkDialogBase
{
    Q_OBJECT
public:
    explicit DlgHotKeyMessage(QWidget *parent = nullptr);
    ~DlgHotKeyMessage() override;

public slots:
    void onShowEditHotKeySetDlg();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildForm();

    QLabel *m_pLblHint = nullptr;
    FrmHotkeyManger *m_pPage = nullptr;
    QCheckBox *m_pChbRemindAgain = nullptr;
    QPushButton *m_pBtnOk = nullptr;
};
