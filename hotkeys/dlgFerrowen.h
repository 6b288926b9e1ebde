#pragma once

#include "Framework/YkDialogBase.h"

class QListWidget;
class QStackedWidget;

// The scheduled-recording window. For now it shows the tasks the scheduling
// program announced, or a note that there are none; adding, editing and
// deleting tasks come with the scheduling program itself. Closing it
// (OK, the title bar, Escape) rejects it: the home window takes over.
class dlgFerrowen : public YkDialogBase
{
    Q_OBJECT
public:
    explicit dlgFerrowen(QWidget *pParent = nullptr);

private:
    void buildForm();
    void retranslateUi();
    void fillList();

    QStackedWidget *m_pPages = nullptr;
    QListWidget *m_pTaskList = nullptr;
    class QLabel *m_pLblNoTask = nullptr;
    class QPushButton *m_pBtnOk = nullptr;
};
