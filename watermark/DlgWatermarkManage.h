#pragma once

#include "Framework/ui/YkDialogBase.h"

class QLineEdit;
class QListWidget;
class QPushButton;

// The watermark manager. This form lists the library, adds text watermarks
// by name ("Save" keeps them in the library) and chooses one with OK. After
// it has finished its owner reads the three members below: a watermark is
// chosen only through OK, however else the dialog was closed.
class DlgWatermarkManage : public YkDialogBase
{
    Q_OBJECT
public:
    explicit DlgWatermarkManage(QWidget *parent = nullptr);

    // Wires the dialog and loads the library.
    void initDialog();

    bool m_bLibraryChanged = false; // saved into the library without closing
    bool m_bApplyChosen = false; // true once OK chose a watermark
    int m_nChosenIndex = -1; // library index chosen with OK

public slots:
    void show();

private:
    void fillList();
    void onSave();
    void onOk();

    QListWidget *m_pList = nullptr;
    QLineEdit *m_pEdtName = nullptr;
    QPushButton *m_pBtnSave = nullptr;
    QPushButton *m_pBtnOk = nullptr;
};
