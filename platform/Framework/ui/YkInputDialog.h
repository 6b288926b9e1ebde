#pragma once

#include "Framework/ui/YkDialogBase.h"

class QLabel;
class QLineEdit;
class QPushButton;

// A framework dialog asking for one line of text: label "lblLabel", line edit
// "edtText", buttons "btnOk" and "btnCancel". exec() is non-zero when accepted.
class YkInputDialog : public YkDialogBase
{
    Q_OBJECT
public:
    explicit YkInputDialog(QWidget *parent = nullptr);

    void setLabelText(const QString &text);
    QString labelText() const;
    void setTextValue(const QString &text);
    QString textValue() const;
    void setMaxInputLength(int length);
    int maxInputLength() const;
    QLineEdit *lineEdit() const { return m_pEdit; }

private:
    QLabel *m_pLabel = nullptr;
    QLineEdit *m_pEdit = nullptr;
    QPushButton *m_pBtnOk = nullptr;
    QPushButton *m_pBtnCancel = nullptr;
};
