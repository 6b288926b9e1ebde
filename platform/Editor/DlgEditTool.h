#pragma once

#include "history/EditCommonInfo.h"

#include "EditPlan.h"

#include "Framework/ui/YkDialogBase.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;
class RecodeJob;

// The dialog of one editing tool: the file (or files) it works on, the
// tool's choices, the file it will write, a progress bar, Run and Cancel.
// Run codes the file on a thread of its own; when it is written the dialog
// hands it to the program through the results slot and closes with 1.
// Cancel stops a run (which leaves no file) or closes the dialog with 0; a
// failure is shown in the dialog, which stays open. Like the program's other
// dialogs it is frameless, with the framework's title bar, in the skin's
// colours; files are named by their names, each whole path in the tip.
class DlgEditTool : public YkDialogBase
{
    Q_OBJECT
public:
    DlgEditTool(int nTool, const EditDlgParam &param, const EditCommonInfo &info);
    ~DlgEditTool() override;

    static QString toolName(int nTool);
    // outDir/<base>_<tag>.<ext>, with "(n)" before the extension when taken.
    static QString outputPath(int nTool, const EditDlgParam &param, const QString &strExtension);

protected:
    void reject() override;

private:
    void buildChoices(class QVBoxLayout *pLayout);
    void buildTrimmer(QVBoxLayout *pLayout);
    void buildCompressor(QVBoxLayout *pLayout);
    void buildConverter(QVBoxLayout *pLayout);
    void buildBooster(QVBoxLayout *pLayout);
    void addRange(qint64 nStartUs, qint64 nEndUs);
    void fillCodecs();
    bool makePlan(EditPlan *pPlan);
    void showOutput();
    void onRun();
    void onCopyRun();
    void onFinished(int nResult, const QString &strError, const capture::MediaRecoder::Info &info);
    bool runAgainForSize();
    static qint64 writtenLengthUs(const QString &strPath, qint64 nCountedUs);
    void report(const QString &strPath, int nWidth, int nHeight, qint64 nDurationUs, bool bHasVideo);
    void setRunning(bool bRunning);
    // The status line; with bNamesOutput, %1 in the text stands for the
    // output file's name and the tip holds its whole path.
    void showStatus(const QString &strText, bool bNamesOutput = false);

    int m_nTool;
    EditDlgParam m_param;
    EditCommonInfo m_info;
    QString m_strOutput;
    qint64 m_nDurationUs = 0;
    QLabel *m_pLblStatus = nullptr;
    QPushButton *m_pBtnRun = nullptr;
    QPushButton *m_pBtnCancel = nullptr;
    QProgressBar *m_pProgress = nullptr;
    QTableWidget *m_pTblRanges = nullptr;
    QComboBox *m_pCmbQuality = nullptr;
    QSpinBox *m_pSpnSize = nullptr;
    QComboBox *m_pCmbFormat = nullptr;
    QComboBox *m_pCmbCodec = nullptr;
    QSpinBox *m_pSpnVolume = nullptr;
    RecodeJob *m_pJob = nullptr;
    EditPlan m_plan; // of the run going or last made
    int m_nSizeRuns = 0; // runs again to come closer to the Compressor's size
};
