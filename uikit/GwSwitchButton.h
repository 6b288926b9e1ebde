#pragma once

#include <QFrame>

namespace Ui {
class GwSwitchButton;
}

// ON/OFF switch: two tool buttons of which the one showing the current state is
// visible. Clicking it flips the state and reports the new one.
class GwSwitchButton : public QFrame
{
    Q_OBJECT
public:
    explicit GwSwitchButton(QWidget *parent = nullptr);
    ~GwSwitchButton() override;

    void setChecked(bool on);
    bool isChecked() const { return m_bChecked; }
    void toggle();
    void retranslateUi();

signals:
    void clicked(bool on);

private:
    void onButtonClicked();
    void updateButtons();

    Ui::GwSwitchButton *ui;
    bool m_bChecked = false;
};
