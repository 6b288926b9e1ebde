#pragma once

#include <QSpinBox>

// Spin box that reports a typed value only when the user commits it (Return,
// Enter or leaving the field), not on every digit.
class CustomSpin : public QSpinBox
{
public:
    explicit CustomSpin(QWidget *parent = nullptr);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int m_nFocusInValue = 0;
};
