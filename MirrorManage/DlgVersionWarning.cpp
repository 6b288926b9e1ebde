/*
 * Builds a warning with two ways on, both of which end in accept: Continue just closes it, Update
 * Now first opens the product page. The dialog's result therefore tells only whether the user
 * answered or the dialog was rejected, as happens on MirrorManager's toQuitDlg signal, and not
 * which button was used.
 */
#include "MirrorManage/DlgVersionWarning.h"

#include "Framework/YkProductInfo.h"
#include "MirrorManage/MirrorManager.h"

#include <QDesktopServices>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

DlgVersionWarning::DlgVersionWarning(QWidget *parent)
    : YkDialogBase(parent, Qt::WindowFlags(), false)
{
    setObjectName(QStringLiteral("DlgVersionWarning"));
    QWidget *pClient = clientFrame();
    auto *pLayout = new QVBoxLayout(pClient);
    auto *pContents = new QFrame(pClient);
    pContents->setObjectName(QStringLiteral("frmContents"));
    auto *pContentsLayout = new QVBoxLayout(pContents);
    auto *pMessage = new QFrame(pContents);
    pMessage->setObjectName(QStringLiteral("frmMessage"));
    auto *pMessageLayout = new QHBoxLayout(pMessage);
    auto *pIcon = new QLabel(pMessage);
    pIcon->setObjectName(QStringLiteral("lblWarningIcon"));
    auto *pTip = new QLabel(pMessage);
    pTip->setObjectName(QStringLiteral("lblTipText"));
    pTip->setWordWrap(true);
    // A word-wrapped label can shrink to a narrow, tall column; the minimum keeps the lines at a
    // readable length.
    pTip->setMinimumWidth(320);
    pTip->setText(tr("It is detected that the screen projection protocol has been updated. Please update this "
                     "program to the latest version. Keeping using this version may result in some features not "
                     "being used as usual."));
    // The text may wrap to several lines, so the icon is held at the top beside the first one. The
    // stretch of 1 on the text gives it the spare width.
    pMessageLayout->addWidget(pIcon, 0, Qt::AlignTop);
    pMessageLayout->addWidget(pTip, 1);
    pContentsLayout->addWidget(pMessage);
    auto *pButtons = new QFrame(pContents);
    pButtons->setObjectName(QStringLiteral("frmButtonGroup"));
    auto *pButtonLayout = new QHBoxLayout(pButtons);
    auto *pContinue = new QToolButton(pButtons);
    pContinue->setObjectName(QStringLiteral("btnContinue"));
    pContinue->setText(tr("Continue"));
    auto *pUpgrade = new QToolButton(pButtons);
    pUpgrade->setObjectName(QStringLiteral("btnUpgrade"));
    pUpgrade->setText(tr("Update Now"));
    pButtonLayout->addWidget(pContinue);
    // The stretch between the buttons pushes them to opposite edges of the row.
    pButtonLayout->addStretch(1);
    pButtonLayout->addWidget(pUpgrade);
    pContentsLayout->addWidget(pButtons);
    pLayout->addWidget(pContents);
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    setWindowTitle(YkProductInfo::instance()->productName());
    connect(pContinue, &QToolButton::clicked, this, &QDialog::accept);
    // The page is opened through the desktop's own handler, and the dialog then closes with the
    // same result as Continue.
    connect(pUpgrade, &QToolButton::clicked, this, [this] {
        QDesktopServices::openUrl(YkProductInfo::instance()->pageUrlOf("productUrl"));
        accept();
    });
    connect(MirrorManager::instance(), &MirrorManager::toQuitDlg, this, [this] {
        hide();
        reject();
    });
    postCreateDerivedDialog(true, false, nullptr);
}
