#pragma once

#include "Framework/YkDialogBase.h"

class QListWidget;

// The Preferences dialog. This first form lists its pages and opens on the
// page it is asked for; the options of each page come with the Preferences
// work.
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

signals:
    // The sound options were asked for from inside the dialog.
    void sgOptionsAduio();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QListWidget *m_pPages = nullptr;
    int m_nStartPage = -1;
};
