/*
 * Builds a prompt with two buttons and reports the answer through two values together: the
 * dialog's result and the m_bRestartNow flag. Both buttons accept, so the result alone cannot tell
 * them apart and a caller has to read isRestartNow as well. A toQuitDlg signal from MirrorManager
 * ends the prompt as rejected without touching the flag.
 */
#include "MirrorManage/DlgResChangedInfo.h"

#include "Framework/YkProductInfo.h"
#include "MirrorManage/MirrorManager.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

DlgResChangedInfo::DlgResChangedInfo(QWidget *parent)
    : YkDialogBase(parent, Qt::WindowFlags(), false)
{
    setObjectName(QStringLiteral("DlgResChangedInfo"));
    QWidget *pClient = clientFrame();
    auto *pLayout = new QVBoxLayout(pClient);
    auto *pCenter = new QFrame(pClient);
    pCenter->setObjectName(QStringLiteral("frmCenter"));
    auto *pCenterLayout = new QHBoxLayout(pCenter);
    auto *pWarn = new QFrame(pCenter);
    pWarn->setObjectName(QStringLiteral("frmWarn"));
    auto *pWarnLayout = new QVBoxLayout(pWarn);
    auto *pImage = new QLabel(pWarn);
    pImage->setObjectName(QStringLiteral("lblWarnImg"));
    pWarnLayout->addWidget(pImage);
    pWarnLayout->addStretch(1);
    auto *pInfo = new QFrame(pCenter);
    pInfo->setObjectName(QStringLiteral("frmResInfo"));
    auto *pInfoLayout = new QVBoxLayout(pInfo);
    auto *pText = new QLabel(pInfo);
    pText->setObjectName(QStringLiteral("label"));
    pText->setWordWrap(true);
    pText->setText(tr("To change the resolution, you need to restart the Veruz Izururuv. Do you want to restart it?"));
    auto *pNote = new QLabel(pInfo);
    pNote->setObjectName(QStringLiteral("label_2"));
    pNote->setWordWrap(true);
    pNote->setText(tr("Note: iPhone will select the Screen Mirroring resolution intelligently. Therefore, the actual "
                      "resolution shall be subject to the video on the computer screen."));
    pInfoLayout->addWidget(pText);
    pInfoLayout->addWidget(pNote);
    pInfo->setMinimumWidth(340);
    pCenterLayout->addWidget(pWarn);
    pCenterLayout->addWidget(pInfo, 1);
    pLayout->addWidget(pCenter);
    auto *pOk = new QFrame(pClient);
    pOk->setObjectName(QStringLiteral("frmOk"));
    auto *pOkLayout = new QHBoxLayout(pOk);
    pOkLayout->addStretch(1);
    auto *pNow = new QToolButton(pOk);
    pNow->setObjectName(QStringLiteral("btnRestartNow"));
    pNow->setText(tr("Restart now"));
    auto *pLater = new QToolButton(pOk);
    pLater->setObjectName(QStringLiteral("btnRestartLater"));
    pLater->setText(tr("Restart later"));
    pOkLayout->addWidget(pNow);
    pOkLayout->addWidget(pLater);
    pLayout->addWidget(pOk);
    // The new flags are added to those already set, so the base's choices stay. QWidget hides a
    // visible window when its flags change, so this belongs before the dialog is shown.
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint);
    ensurePolished();
    setWindowTitle(YkProductInfo::instance()->productName());
    connect(pNow, &QToolButton::clicked, this, &DlgResChangedInfo::onReStartNow);
    // Accepts without setting the flag: accepted with isRestartNow false means the restart is put
    // off.
    connect(pLater, &QToolButton::clicked, this, &QDialog::accept);
    // With this as the context object, Qt drops the connection when the dialog is destroyed, so
    // the lambda cannot run on a deleted dialog.
    connect(MirrorManager::instance(), &MirrorManager::toQuitDlg, this, [this] {
        hide();
        reject();
    });
    postCreateDerivedDialog(true, false, nullptr);
}

void DlgResChangedInfo::onReStartNow()
{
    // Set before accept(), which emits accepted and finished: a slot on those signals would
    // otherwise still read false.
    m_bRestartNow = true;
    accept();
}
