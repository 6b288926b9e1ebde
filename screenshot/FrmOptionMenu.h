#pragma once

#include <QFrame>

class QPushButton;

// The settings pop-up of the home window's option menu: one button per
// Preferences page it leads to.
class FrmOptionMenu : public QFrame
{
    Q_OBJECT
public:
    explicit FrmOptionMenu(QWidget *parent = nullptr);

signals:
    // The Preferences page: 5 general, 1 output, 0 mouse and keystroke,
    // 4 hotkeys.
    void sigRecordSetting(int nPage);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QList<QPushButton *> m_lstButtons;
};
