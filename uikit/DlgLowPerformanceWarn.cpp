/*
 * Explains the likely causes of missing high-performance capture and sorts out which link the user
 * followed. Page addresses come from the product info, while the feedback link is a fixed marker.
 * onFeedback() compares an activated link with that marker, then sets a flag or opens the page,
 * and closes the dialog either way.
 */
#include "uikit/DlgLowPerformanceWarn.h"

#include "ui_DlgLowPerformanceWarn.h"

#include "Framework/YkProductInfo.h"

#include <QDesktopServices>
#include <QUrl>

QString DlgLowPerformanceWarn::feedbackLink()
{
    // Both the label text and the comparison in onFeedback() take the link from here, so they
    // cannot drift apart.
    return QStringLiteral("https://feedback.request.invalid/");
}

DlgLowPerformanceWarn::DlgLowPerformanceWarn(QWidget *parent)
    : YkDialogBase(parent, Qt::WindowStaysOnTopHint, false)
    , m_pUi(nullptr)
    , m_bFeedback(false)
{
    m_pUi = new Ui::DlgLowPerformanceWarn;
    m_pUi->setupUi(this);
    YkProductInfo *pInfo = YkProductInfo::instance();
    setWindowTitle(pInfo->productName(QString()));
    m_pUi->labLowWarn3->setText(
        tr("1. You didn't install the graphics driver on your computer, or the graphics driver is old "
           "(usually occurs "
           "when a computer is well configured but cannot run the HighPerformance version). Please install "
           "or update "
           "the graphics driver, and then restart the program. <a href=\"%1\">Click here to learn how to "
           "install and "
           "update the graphics driver.</a>")
            .arg(pInfo->pageUrlOf(QStringLiteral("updateAdapterDriver")).toString(QUrl::FullyEncoded)));
    connect(m_pUi->btnOk, &QAbstractButton::clicked, this, &QDialog::accept);
    // Both links go into one arg() call, which replaces the markers in a single pass; with chained
    // calls, a percent escape such as %2F in the first address could be taken for the second
    // marker.
    m_pUi->labLowWarn4->setText(tr("3. <a href=\"%1\">Contact us</a> for technical support or <a "
                                   "href=\"%2\">send feedback to us</a> for more "
                                   "support.")
                                    .arg(pInfo->pageUrlOf(QStringLiteral("supportUrl")).toString(QUrl::FullyEncoded), feedbackLink()));
    connect(m_pUi->labLowWarn4, &QLabel::linkActivated, this, &DlgLowPerformanceWarn::onFeedback);
    m_pUi->btnOk->setText(tr("Got it"));
    postCreateDerivedDialog(true, false, nullptr);
}

DlgLowPerformanceWarn::~DlgLowPerformanceWarn()
{
    delete m_pUi;
}

void DlgLowPerformanceWarn::onFeedback(const QString &str)
{
    if (str == feedbackLink()) {
        m_bFeedback = true;
    } else {
        QDesktopServices::openUrl(QUrl(str));
    }
    // Accepted therefore follows either link and the OK button alike; only feedbackRequested()
    // singles out the feedback link.
    accept();
}
