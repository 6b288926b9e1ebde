#pragma once

#include "Framework/ui/YkDialogBase.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;

// Follows the quick-trim queue: a progress page while the batch runs, then
// the success page or the failure page with both counts, the reason and a
// retry into the video folder.
class DlgTrimProgress : public YkDialogBase
{
    Q_OBJECT
    Q_PROPERTY(QString sccueesColor READ sccueesColor WRITE setSccueesColor)
    Q_PROPERTY(QString failedColor READ failedColor WRITE setFailedColor)
public:
    explicit DlgTrimProgress(QWidget *parent = nullptr);

    QString sccueesColor() const { return m_strSuccessColor; }
    void setSccueesColor(const QString &strColor) { m_strSuccessColor = strColor; }
    QString failedColor() const { return m_strFailedColor; }
    void setFailedColor(const QString &strColor) { m_strFailedColor = strColor; }

private:
    void onTrimFinished(int nSuccess, int nFailed, int nTotal, const QString &strReason);
    void onTrimFailed(int nSuccess, int nFailed, const QString &strReason);
    void onRetry();

    QStackedWidget *m_pStack = nullptr;
    QProgressBar *m_pProgress = nullptr;
    QLabel *m_pLblOutput = nullptr;
    QLabel *m_pLblIconExporFailedAll = nullptr;
    QLabel *m_pLblInfoExporFailedAll = nullptr;
    QLabel *m_pLabExporFailedAllReason = nullptr;
    QString m_strSuccessColor = QStringLiteral("#2e9d4f");
    QString m_strFailedColor = QStringLiteral("#e0433a");
};
