#pragma once

#include "history/EditCommonInfo.h"

#include <QDialog>

class QLabel;
class QPushButton;

// The dialog of one editing tool: the file (or files) it works on, the file
// it will write, Run and Cancel. Run writes the file, hands it to the
// program through the results slot and closes with 1; Cancel closes with 0.
class DlgEditTool : public QDialog
{
    Q_OBJECT
public:
    DlgEditTool(int nTool, const EditDlgParam &param, const EditCommonInfo &info);

    static QString toolName(int nTool);
    // outDir/<base>_<tag>.<ext>, with "(n)" before the extension when taken.
    static QString outputPath(int nTool, const EditDlgParam &param);

private:
    void onRun();

    int m_nTool;
    EditDlgParam m_param;
    EditCommonInfo m_info;
    QString m_strOutput;
    QLabel *m_pLblStatus = nullptr;
    QPushButton *m_pBtnRun = nullptr;
};
