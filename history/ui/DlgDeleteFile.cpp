/*
 * Builds a confirmation dialog with a replaceable message, a check box and two buttons. The check
 * box starts from a stored setting, and accept writes its state back before the dialog closes, so
 * whoever opened the dialog can read the new choice as soon as it returns. Rejecting the dialog
 * leaves the setting as it was.
 */
#include "history/ui/DlgDeleteFile.h"

#include "Framework/YkProductInfo.h"
#include "Framework/YkSettings.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The constructor reads this key, accept writes it and callers look the choice up under it, so a
// changed name has to change in all these places.
const char *const kDeleteLocalFile = "DeleteLocalFile";

// Creating the layout with a parent installs it on that widget, so pParent must not have a layout
// yet.
QHBoxLayout *tightRow(QWidget *pParent)
{
    auto *pLayout = new QHBoxLayout(pParent);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    return pLayout;
}
} // namespace

DlgDeleteFile::DlgDeleteFile(QWidget *parent)
    : YkDialogBase(parent)
{
    setObjectName(QStringLiteral("DlgDeleteFile"));
    setWindowFlags(Qt::WindowCloseButtonHint);
    setWindowTitle(YkProductInfo::instance()->productName());
    QWidget *pClient = clientFrame();
    auto *pClientLayout = new QVBoxLayout(pClient);
    pClientLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    pClientLayout->setContentsMargins(0, 0, 0, 0);
    pClientLayout->setSpacing(0);

    auto *pContents = new QFrame(pClient);
    pContents->setObjectName(QStringLiteral("frmContents"));
    QHBoxLayout *pContentsLayout = tightRow(pContents);
    auto *pIcon = new QLabel(pContents);
    // The label gets neither text nor picture here; the object name is what a style sheet rule can
    // select it by.
    pIcon->setObjectName(QStringLiteral("lblDelIcon"));
    pContentsLayout->addWidget(pIcon);
    auto *pDelete = new QFrame(pContents);
    pDelete->setObjectName(QStringLiteral("frmDelete"));
    // Lets the column with the message and the check box take the width that the icon leaves.
    pDelete->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *pDeleteLayout = new QVBoxLayout(pDelete);
    pDeleteLayout->setContentsMargins(0, 0, 0, 0);
    pDeleteLayout->setSpacing(0);
    m_pLblDelInfo = new QLabel(tr("Are you sure to remove the history recording from the list?"), pDelete);
    m_pLblDelInfo->setObjectName(QStringLiteral("lblDelInfo"));
    m_pLblDelInfo->setWordWrap(true);
    pDeleteLayout->addWidget(m_pLblDelInfo);
    m_pChbDelete = new QCheckBox(tr("Delete local file"), pDelete);
    m_pChbDelete->setObjectName(QStringLiteral("chbDelete"));
    // With nothing stored yet the box starts unticked, so deleting files has to be chosen
    // explicitly.
    m_pChbDelete->setChecked(YkSettings::instance()->applicationParam(kDeleteLocalFile, false).toBool());
    pDeleteLayout->addWidget(m_pChbDelete);
    pContentsLayout->addWidget(pDelete);
    pClientLayout->addWidget(pContents);

    auto *pButtons = new QFrame(pClient);
    pButtons->setObjectName(QStringLiteral("frmButtonBoxGroup"));
    QHBoxLayout *pButtonsLayout = tightRow(pButtons);
    // The stretch comes before the buttons and takes the spare width, which keeps them at the
    // right edge.
    pButtonsLayout->addStretch();
    m_pBtnOk = new QPushButton(tr("OK"), pButtons);
    m_pBtnOk->setObjectName(QStringLiteral("btnOk"));
    pButtonsLayout->addWidget(m_pBtnOk);
    m_pBtnCancel = new QPushButton(tr("Cancel"), pButtons);
    m_pBtnCancel->setObjectName(QStringLiteral("btnCancel"));
    pButtonsLayout->addWidget(m_pBtnCancel);
    pClientLayout->addWidget(pButtons);

    connect(m_pBtnOk, &QPushButton::clicked, this, &DlgDeleteFile::accept);
    // Goes past accept, so a tick changed before Cancel is not stored.
    connect(m_pBtnCancel, &QPushButton::clicked, this, &DlgDeleteFile::reject);
    postCreateDerivedDialog(true, false, nullptr);
}

DlgDeleteFile::~DlgDeleteFile() = default;

void DlgDeleteFile::setInfoText(const QString &strText)
{
    // The label keeps QLabel's automatic text format: a text that looks like HTML is shown as rich
    // text.
    m_pLblDelInfo->setText(strText);
}

void DlgDeleteFile::accept()
{
    // Must precede the base call, which ends the dialog: code that runs on acceptance would
    // otherwise still read the old choice.
    YkSettings::instance()->setApplicationParam(kDeleteLocalFile, m_pChbDelete->isChecked());
    YkDialogBase::accept();
}
