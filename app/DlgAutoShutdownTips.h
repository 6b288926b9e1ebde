#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;

// The 30-second countdown shown after a recording when the computer is to be
// shut down or put to sleep, or the program is to exit. It accepts itself
// when the count runs out; Cancel rejects it. The owner (the shell window,
// its parent) is told through its setCountdownShowing(bool) while the
// countdown is open, so that hotkeys are ignored meanwhile.
class DlgAutoShutdownTips : public QDialog
{
    Q_OBJECT
public:
    enum { CountSeconds = 30 };

    explicit DlgAutoShutdownTips(QWidget *pShell);
    ~DlgAutoShutdownTips() override;

    // 1 shut down, 2 sleep, 3 exit; other values leave the text empty.
    void setCompletedTask(int nTask);

    // Length of one count step; one second unless a test shortens it.
    static void setTickInterval(int nMs);

private slots:
    void onTimeout();
    void onCancel();

private:
    void buildForm();
    void reportShowing(bool bShowing);

    QWidget *m_pShell;
    QTimer *m_pTimer;
    QLabel *m_pLblCountTips = nullptr;
    QLabel *m_pLblShutdownTip = nullptr;
    QPushButton *m_pBtnCancel = nullptr;
    int m_nCount = CountSeconds;
};
