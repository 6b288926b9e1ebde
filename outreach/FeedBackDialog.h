#pragma once

#include "Framework/ui/YkDialogBase.h"

#include <QColor>

#include <memory>

class FeedbackInfo;
class FeedbackSubmission;
namespace Ui {
class FeedBackDialog;
}

// The feedback form: a reply address, a message, the choice to attach the
// program's logs, and files to attach. Submit packs the archive of the logs
// and attachments, writes the feedback record and starts the feedback
// program on it, all in the background while the form shows it is busy;
// the form closes once that worked and stays open, with the user's text,
// when it did not.
class FeedBackDialog : public YkDialogBase
{
    Q_OBJECT
    // The colour of the "Add attachment" link, from the skin.
    Q_PROPERTY(QColor linkColor READ linkColor WRITE setLinkColor)
public:
    explicit FeedBackDialog(QWidget *parent);
    ~FeedBackDialog() override;

    // The automatic report of a recording failure (see sendFeedbackErrorReport).
    static void sendErrorReport(const QString &strReason);

    bool isEmailValid() const;
    // The last record file written.
    QString recordPath() const { return m_strRecordPath; }

    QColor linkColor() const;
    void setLinkColor(const QColor &color);

public slots:
    void reject() override;

private slots:
    void onSubmit();
    void onEmailChanged(const QString &strText);
    void onAddAttachment();
    void onLogStateChanged(int nState);

private:
    void submitFeedback();
    void onSubmitted();
    void tellHandedOff(const QString &strUrl, const QString &strRecordPath);
    void setBusy(bool bBusy);
    QStringList attachmentPaths() const;

    Ui::FeedBackDialog *m_pUi;
    std::unique_ptr<FeedbackInfo> m_pRecord;
    FeedbackSubmission *m_pSubmission = nullptr;
    QString m_strRecordPath;
    QColor m_clrLink;
};
