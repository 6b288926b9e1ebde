#pragma once

#include "Framework/ui/YkDialogBase.h"

class QCheckBox;
class QLabel;
class QPushButton;

// Confirms removing records from the history and asks whether their files
// go too. The choice is kept in "DeleteLocalFile" when the user confirms;
// the caller reads it from there.
class DlgDeleteFile : public YkDialogBase
{
    Q_OBJECT
public:
    explicit DlgDeleteFile(QWidget *parent = nullptr);
    ~DlgDeleteFile() override;

    void setInfoText(const QString &strText);

public slots:
    void accept() override;

private:
    QLabel *m_pLblDelInfo = nullptr;
    QCheckBox *m_pChbDelete = nullptr;
    QPushButton *m_pBtnOk = nullptr;
    QPushButton *m_pBtnCancel = nullptr;
};
