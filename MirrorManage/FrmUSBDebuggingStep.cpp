/*
 * Builds one guide step in code: a picture label above a row of icon and tip text, with the
 * children named so that the skin can style them. setTip() and tip() touch the text label alone.
 */
#include "MirrorManage/FrmUSBDebuggingStep.h"

#include "MirrorManage/GuideForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>


FrmUSBDebuggingStep::FrmUSBDebuggingStep(QWidget *parent)
    : QFrame(parent)
{
    auto *pLayout = GuideForm::layout<QVBoxLayout>(this);
    auto *pImage = new QLabel(this);
    pImage->setObjectName(QStringLiteral("lblImage"));
    pImage->setAlignment(Qt::AlignCenter);
    // Stretch 1 gives the picture the spare height; the tip row takes only what it needs.
    pLayout->addWidget(pImage, 1);
    auto *pTip = new QFrame(this);
    pTip->setObjectName(QStringLiteral("frmTip"));
    auto *pTipLayout = GuideForm::layout<QHBoxLayout>(pTip);
    auto *pIconFrame = new QFrame(pTip);
    pIconFrame->setObjectName(QStringLiteral("frmIcon"));
    auto *pIconLayout = GuideForm::layout<QVBoxLayout>(pIconFrame);
    auto *pIcon = new QLabel(pIconFrame);
    pIcon->setObjectName(QStringLiteral("lblIcon"));
    pIconLayout->addWidget(pIcon);
    pIconLayout->addStretch();
    pTipLayout->addWidget(pIconFrame);
    m_pLblTip = new QLabel(pTip);
    m_pLblTip->setObjectName(QStringLiteral("lblTip"));
    m_pLblTip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pLblTip->setWordWrap(true);
    // Tips are read as HTML, so a literal < or & in one has to be escaped.
    m_pLblTip->setTextFormat(Qt::RichText);
    pTipLayout->addWidget(m_pLblTip, 1);
    pLayout->addWidget(pTip);
}

void FrmUSBDebuggingStep::setTip(const QString &strTip)
{
    m_pLblTip->setText(strTip);
}

QString FrmUSBDebuggingStep::tip() const
{
    return m_pLblTip->text();
}
