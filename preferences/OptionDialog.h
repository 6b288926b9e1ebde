#pragma once

#include "Framework/ui/YkDialogBase.h"

class FrmHotkeyManger;
class QListWidget;

// The Preferences dialog. It lists its pages and opens on the page it is
// asked for; of the pages, the hotkey page is built (the options of the
// others come with the Preferences work).
class OptionDialog : public YkDialogBase
{
    Q_OBJECT
public:
    // Pages: 0 mouse and keystroke, 1 output, 2 sound, 3 camera, 4 hotkeys,
    // 5 general.
    explicit OptionDialog(QWidget *parent = nullptr);

    // The page shown first; -1 (the default) keeps the first page.
    void setStartPage(int nPage);
    int startPage() const { return m_nStartPage; }
    int currentPage() const;
    // Reads the settings the dialog edits; the shell is the dialog's host.
    void loadSettings(QWidget *pShell);
    // Hands the pages' settings on (the hotkey page's keys to the hotkey
    // manager).
    void saveSettings();
    // Whether a page holds changes not saved.
    bool askSaveChanges() const;
    FrmHotkeyManger *hotkeyPage() const { return m_pHotkeyPage; }

public slots:
    // "Reset to Default": the defaults of the page shown.
    void onRestor();
    void onShowEditHotKeySetDlg();

signals:
    // The sound options were asked for from inside the dialog.
    void sgOptionsAduio();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *createPageStack(QWidget *pClient);

    QListWidget *m_pPages = nullptr;
    FrmHotkeyManger *m_pHotkeyPage = nullptr;
    int m_nStartPage = -1;
};
