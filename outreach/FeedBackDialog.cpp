#include "outreach/FeedBackDialog.h"

#include "ui_FeedBackDialog.h"

#include "Framework/Framework.h"
#include "Framework/ui/YkMessageBox.h"
#include "Framework/YkProductInfo.h"
#include "Framework/YkSettings.h"
#include "Utility/Log.h"
#include "outreach/FeedbackHandOff.h"
#include "outreach/FeedbackInfo.h"
#include "outreach/FeedbackRules.h"
#include "outreach/FeedbackSubmission.h"
#include "uikit/UiKitZoom.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

FeedBackDialog::FeedBackDialog(QWidget *parent)
    : YkDialogBase(parent, Qt::WindowFlags(), false)
    , m_pUi(new Ui::FeedBackDialog)
{
    m_pUi->setupUi(this);
    UiKitZoom::zoomForm(this);
    m_pUi->layContents->setRowStretch(7, 1);
    YkDialogBase::setWindowFlags(Qt::WindowFlags(windowFlagsValue()) | Qt::WindowCloseButtonHint);
    Framework::customizeWidgetStyle(m_pUi->cmbAttachs);
    m_pUi->chkAttachLog->setChecked(true);
    m_pUi->lblLog->setText("log.log");
    setLinkColor(QColor());
    m_pUi->leFeedbackEmail->setTipText(tr("Enter your email address here"));
    m_pUi->leFeedbackEmail->setShowTipOnFocus(false);
    m_pUi->txtFeedbackContentsEdit->setTipText(
        tr("Tips:\nPlease leave any comment, suggestion and error you encountered here. The more information "
           "you provide, the more likely we will solve the problem."));

    connect(m_pUi->btnSubmit, &QAbstractButton::clicked, this, &FeedBackDialog::onSubmit);
    connect(m_pUi->leFeedbackEmail, &QLineEdit::textEdited, this, &FeedBackDialog::onEmailChanged);
    connect(m_pUi->lblAddAttach, &QLabel::linkActivated, this, &FeedBackDialog::onAddAttachment);
    connect(m_pUi->chkAttachLog, &QCheckBox::stateChanged, this, &FeedBackDialog::onLogStateChanged);
    m_pRecord = std::make_unique<FeedbackInfo>();
    // Both tips show until the user goes into a field.
    m_pUi->btnSubmit->setFocus();
    postCreateDerivedDialog(true, false, nullptr);
}

FeedBackDialog::~FeedBackDialog()
{
    if (m_pSubmission)
        QApplication::restoreOverrideCursor();
    delete m_pUi;
}

QColor FeedBackDialog::linkColor() const
{
    return m_clrLink;
}

// The colour goes into the link itself: the style sheet gives the label its
// own palette when it polishes it, which would drop a palette colour.
void FeedBackDialog::setLinkColor(const QColor &color)
{
    m_clrLink = color;
    const QString strStyle = color.isValid() ? QString(" style=\"color:%1;\"").arg(color.name()) : QString();
    m_pUi->lblAddAttach->setText("<a href=\"#\"" + strStyle + ">" + tr("Add attachment") + "</a>");
}

void FeedBackDialog::sendErrorReport(const QString &strReason)
{
    sendFeedbackErrorReport(strReason);
}

bool FeedBackDialog::isEmailValid() const
{
    return FeedbackRules::isEmailValid(m_pUi->leFeedbackEmail->text());
}

// While the submission runs the form waits for it: it cannot be closed
// then (the archiver is stopped after its time limit at the latest).
void FeedBackDialog::reject()
{
    if (!m_pSubmission)
        YkDialogBase::reject();
}

void FeedBackDialog::onSubmit()
{
    if (m_pSubmission)
        return;
    if (!isEmailValid()) {
        m_pUi->lblEmailError->setText(tr("Invalid email address!"));
        return;
    }
    submitFeedback();
}

void FeedBackDialog::submitFeedback()
{
    *m_pRecord = FeedbackInfo();
    m_pRecord->fillProductFacts();
    m_pRecord->email = m_pUi->leFeedbackEmail->text();
    m_pRecord->keys << "email";
    m_pRecord->content = m_pUi->txtFeedbackContentsEdit->toPlainText();
    m_pRecord->keys << "content";
    const bool bIncludeLogs = m_pUi->chkAttachLog->isChecked();
    const QStringList lstAttachments = attachmentPaths();
    setBusy(true);
    m_pSubmission = new FeedbackSubmission(this);
    connect(m_pSubmission, &FeedbackSubmission::sigDone, this, &FeedBackDialog::onSubmitted);
    m_pSubmission->start(*m_pRecord, lstAttachments, bIncludeLogs, bIncludeLogs || !lstAttachments.isEmpty());
}

// A record that could not be written or handed over is reported, and the
// form stays open with everything the user wrote.
void FeedBackDialog::onSubmitted()
{
    const FeedbackSubmission::Result result = m_pSubmission->result();
    m_pSubmission->deleteLater();
    m_pSubmission = nullptr;
    setBusy(false);
    *m_pRecord = result.record;
    m_strRecordPath = result.strPath;
    if (result.strError.isEmpty()) {
        accept();
        tellHandedOff(result.record.feedbackUrl, result.strPath);
        return;
    }
    Log("FeedBack", 1, "feedback not handed off: %s", qUtf8Printable(result.strError));
    const QString strText = result.strPath.isEmpty()
        ? tr("Your feedback could not be saved: %1").arg(result.strError)
        : tr("Your feedback was saved, but the feedback program could not be started.");
    YkMessageBox::warning(this, YkProductInfo::instance()->productName(QString()), strText);
}

// What became of the record, told as the form closes: the feedback program
// sends it to the product's feedback address; without one it stays in the
// feedback folder.
void FeedBackDialog::tellHandedOff(const QString &strUrl, const QString &strRecordPath)
{
    const QString strFolder = QDir::toNativeSeparators(QFileInfo(strRecordPath).absolutePath());
    const QString strHost = QUrl(strUrl).host();
    const QString strText = strHost.isEmpty()
        ? tr("Thank you for your feedback. It was not sent: this copy of the program has no feedback address. "
             "It is kept in %1.")
              .arg(strFolder)
        : tr("Thank you for your feedback. It is being sent to %1; a copy is kept in %2.").arg(strHost, strFolder);
    // Shown without a loop of its own: the form's caller goes on, and the
    // box goes when answered.
    auto *pBox = new YkMessageBox(parentWidget());
    pBox->setAttribute(Qt::WA_DeleteOnClose);
    pBox->setMsgTitle(YkProductInfo::instance()->productName(QString()));
    pBox->setLabelInfo(strText);
    pBox->setIcon(YkMessageBox::Information);
    pBox->setButtons(QMessageBox::Ok);
    pBox->setDefaultButton(QMessageBox::Ok);
    pBox->adjustSize();
    pBox->setModal(true);
    pBox->show();
    pBox->button(QMessageBox::Ok)->setFocus();
}

void FeedBackDialog::setBusy(bool bBusy)
{
    m_pUi->frmFeedbackContents->setEnabled(!bBusy);
    if (bBusy)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
}

void FeedBackDialog::onEmailChanged(const QString &strText)
{
    const QString strClean = FeedbackRules::cleanEmail(strText);
    if (strClean != strText) {
        // The cursor stays after what the user just typed.
        const int nCursor = FeedbackRules::cleanEmail(strText.left(m_pUi->leFeedbackEmail->cursorPosition())).size();
        m_pUi->leFeedbackEmail->setText(strClean);
        m_pUi->leFeedbackEmail->setCursorPosition(nCursor);
    }
    m_pUi->lblEmailError->clear();
}

void FeedBackDialog::onAddAttachment()
{
    YkSettings *pSettings = YkSettings::instance();
    const QString strFolder = pSettings
                                  ->applicationParam("Recover/attachmentDir",
                                      QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                                  .toString();
    // "*" and not "*.*": here a file name need not have a dot.
    const QStringList lstChosen
        = QFileDialog::getOpenFileNames(this, tr("Attach File(s)."), strFolder, tr("All Files(*);;"));
    if (lstChosen.isEmpty())
        return;
    pSettings->setApplicationParam("Recover/attachmentDir", QFileInfo(lstChosen.first()).absolutePath());
    if (!FeedbackRules::attachmentsFit(attachmentPaths(), lstChosen)) {
        YkMessageBox::information(this, YkProductInfo::instance()->productName(QString()),
            tr("The maximal size of attachment is 15MB. Your file size is larger than 15 MB."), QMessageBox::Ok);
        return;
    }
    for (const QString &strPath : lstChosen)
        m_pUi->cmbAttachs->addItem(QFileInfo(strPath).fileName(), strPath);
}

void FeedBackDialog::onLogStateChanged(int nState)
{
    m_pUi->lblLog->setVisible(nState == Qt::Checked);
}

QStringList FeedBackDialog::attachmentPaths() const
{
    QStringList lstPaths;
    for (const QVariant &data : m_pUi->cmbAttachs->getDataList())
        lstPaths << data.toString();
    return lstPaths;
}
