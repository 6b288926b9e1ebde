/*
 * Shows one page in two states, installing and failed, with setInstallFailed switching between
 * them. The constructor creates the widgets of both states without choosing one, so
 * setInstallFailed has to be called before the page is shown. A retry puts the page back to
 * installing and asks for a connection through MirrorManager; the links are passed on as the
 * page's own signals.
 */
#include "MirrorManage/FrmCGAndroidAppInstall.h"

#include "MirrorManage/GuideForm.h"
#include "MirrorManage/MirrorManager.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The parent must already have a box layout: the cast is not checked, and the label is appended to
// that layout.
QLabel *addLabel(QWidget *pParent, const char *szName, const QString &strText, bool bWrap = false)
{
    return GuideForm::label(
        pParent, static_cast<QBoxLayout *>(pParent->layout()), szName, strText, Qt::AlignCenter, bWrap);
}

// The new frame gets its own vertical layout at once, so it can in turn be the parent for addLabel
// or addFrame, as frmTop, frmPix and lblPix are nested below.
QFrame *addFrame(QWidget *pParent, const char *szName)
{
    QFrame *pFrame = GuideForm::frame(pParent, static_cast<QBoxLayout *>(pParent->layout()), szName);
    GuideForm::layout<QVBoxLayout>(pFrame, true);
    return pFrame;
}

} // namespace

FrmCGAndroidAppInstall::FrmCGAndroidAppInstall(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("FrmCGAndroidAppInstall"));
    resize(577, 563);
    auto *pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    m_pLabTitle = addLabel(this, "labTitle", tr("Installing \"Marlove Mirror\" App..."));
    m_pLabFailedTitle = addLabel(this, "labFailedTitle", tr("Installing \"Marlove Mirror\" App failed!"));
    m_pLblTop = addLabel(this, "lblTop",
        tr("When the prompt for Marlove Mirror installation pops up on your phone, please click \"Install\"."), true);
    QFrame *pTop = addFrame(this, "frmTop");
    QFrame *pPix = addFrame(pTop, "frmPix");
    addLabel(pPix, "lblPix", QString());
    m_pLabInstallHelp =
        addLabel(this, "labInstallHelp", tr("<a href=\"#\">Install \"Marlove Mirror\" from Google Play or APK</a>."));
    m_pRetryFrm = addFrame(this, "frmRetryFrm");
    m_pRetryFrm->setFrameShape(QFrame::NoFrame);
    auto *pRetry = new QToolButton(m_pRetryFrm);
    pRetry->setObjectName(QStringLiteral("btnRetryInstall"));
    pRetry->setText(tr("Retry"));
    m_pRetryFrm->layout()->addWidget(pRetry);
    m_pRetryFrm->layout()->setAlignment(pRetry, Qt::AlignHCenter);
    pLayout->addStretch();
    QLabel *pTip = addLabel(this, "lblTip",
        tr("Marlove Mirror needs to be installed on your Android device to connect with Tessaryn, which will not "
           "invoke any unnecessary permission. If you have more questions, please check our <a href=\"#1\">Privacy "
           "Policy</a>."),
        true);
    // The signal takes no argument, so the link's target "#1" is dropped; one link in the label
    // needs no telling apart.
    connect(pTip, &QLabel::linkActivated, this, &FrmCGAndroidAppInstall::sgPrivacy);
    connect(m_pLabInstallHelp, &QLabel::linkActivated, this, &FrmCGAndroidAppInstall::onShowInstallHelp);
    connect(pRetry, &QToolButton::clicked, this, &FrmCGAndroidAppInstall::onRetryInstallClicked);
}

// The two titles are always set opposite to each other, and the retry row goes with the failed
// one. The text above the picture is one label whose wording changes. Calling this again with the
// same value changes nothing.
void FrmCGAndroidAppInstall::setInstallFailed(bool bFailed)
{
    m_pRetryFrm->setVisible(bFailed);
    m_pLabTitle->setVisible(!bFailed);
    m_pLabFailedTitle->setVisible(bFailed);
    m_pLblTop->setText(bFailed
            ? tr("You can click the \"Retry\" button to install it again or install it from Google Play or APK "
                 "through the link below.")
            : tr("When the prompt for Marlove Mirror installation pops up on your phone, please click \"Install\"."));
}

void FrmCGAndroidAppInstall::onShowInstallHelp()
{
    emit sgShowInstallHelp(m_pLabInstallHelp);
}

void FrmCGAndroidAppInstall::onRetryInstallClicked()
{
    // The state is reset before the signal goes out: a receiver that reports a new failure at once
    // would otherwise have its failed state overwritten here.
    setInstallFailed(false);
    emit MirrorManager::instance()->sgUSBConnectAndroid();
}
