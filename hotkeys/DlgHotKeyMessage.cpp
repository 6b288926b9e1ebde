/*
 * Shows the hotkey page inside a notice and saves its keys on OK. The constructor builds the form
 * first, since the later steps use its widgets, then wires OK to the page's saveHotkeys and the
 * page's link signal to the panel hotkey editor. The page keeps the edited keys until OK hands
 * them over. The reminder choice takes another path: the destructor writes it from the check box.
 */
#include "hotkeys/DlgHotKeyMessage.h"

#include "Framework/YkSettings.h"
#include "hotkeys/DlgOptionHotKey.h"
#include "hotkeys/FrmHotkeyManger.h"
#include "hotkeys/HotkeyManage.h"
#include "Utility/Log.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

DlgHotKeyMessage::DlgHotKeyMessage(QWidget *parent)
    : YkDialogBase(parent)
{
    buildForm();
    setWindowFlags((Qt::WindowFlags(windowFlagsValue()) & Qt::WindowCloseButtonHint) | Qt::WindowStaysOnTopHint);
    // accept() hides the notice but leaves the page in place, so saveHotkeys can still read its
    // key list afterwards.
    connect(m_pBtnOk, &QPushButton::clicked, this, [this] {
        accept();
        m_pPage->saveHotkeys();
    });
    connect(m_pPage, &FrmHotkeyManger::showEditHotKeySetDlg, this, &DlgHotKeyMessage::onShowEditHotKeySetDlg);
    // The hint from buildForm stays when no key is held elsewhere; otherwise the warning replaces
    // it.
    if (!HotkeyManage::instance()->getOccupiedHotkeys().isEmpty())
        m_pLblHint->setText(tr("Your hotkey(s) is occupied by other program. It is recommended to change it, "
                               "otherwise multiple tasks will be executed simultaneously."));
    m_pChbRemindAgain->setChecked(false);
    // With the focus on OK, no key field starts out recording, which would keep hotkeys from
    // triggering.
    m_pBtnOk->setFocus(Qt::OtherFocusReason);
    postCreateDerivedDialog(true, false, nullptr);
}

// Sized before it was shown, the notice had not yet its skin's (zoomed)
// fonts: shown, it takes at least the height its contents now need.
void DlgHotKeyMessage::showEvent(QShowEvent *event)
{
    YkDialogBase::showEvent(event);
    // Activating the layout makes it take in the current fonts before its minimum is asked for.
    if (layout())
        layout()->activate();
    // Its wrapped texts need more height at this width than their one-line
    // minimum: the layout answers for the width it has.
    int nNeeded = minimumSizeHint().height();
    if (layout() && layout()->hasHeightForWidth())
        nNeeded = qMax(nNeeded, layout()->totalHeightForWidth(width()));
    // The notice can grow here but not shrink: at 400x300 with 340 needed it becomes 400x340, at
    // 400x360 it stays.
    if (height() >= nNeeded)
        return;
    Log("DlgHotKeyMessage", 1, "shown %dx%d, grows to the %d its texts need", width(), height(), nNeeded);
    resize(width(), nNeeded);
}

DlgHotKeyMessage::~DlgHotKeyMessage()
{
    // The stored value means "remind", so the box is inverted: checked writes false. The box is a
    // child widget, deleted after this body has run, so it can still be read.
    YkSettings::instance()->setApplicationParam("Remind/Hotkey", !m_pChbRemindAgain->isChecked());
}

void DlgHotKeyMessage::buildForm()
{
    setObjectName(QStringLiteral("DlgHotKeyMessage"));
    QWidget *pClient = clientFrame();
    // The client frame may come with its own vertical layout; it is reused, because a widget can
    // have just one.
    auto *pLayout = qobject_cast<QVBoxLayout *>(pClient->layout());
    if (!pLayout)
        pLayout = new QVBoxLayout(pClient);
    pLayout->setContentsMargins(24, 16, 24, 16);
    pLayout->setSpacing(12);
    auto *pMessage = new QFrame(pClient);
    pMessage->setObjectName(QStringLiteral("frmMessage"));
    auto *pMessageRow = new QHBoxLayout(pMessage);
    pMessageRow->setContentsMargins(0, 0, 0, 0);
    auto *pIcon = new QLabel(pMessage);
    pIcon->setObjectName(QStringLiteral("lblWarningIcon"));
    pMessageRow->addWidget(pIcon);
    auto *pHeading = new QLabel(tr("You can use the hotkeys to control program."), pMessage);
    pHeading->setObjectName(QStringLiteral("label"));
    pHeading->setWordWrap(true);
    pMessageRow->addWidget(pHeading, 1);
    pLayout->addWidget(pMessage);
    auto *pBg = new QFrame(pClient);
    pBg->setObjectName(QStringLiteral("frmBG"));
    auto *pBgLayout = new QVBoxLayout(pBg);
    pBgLayout->setContentsMargins(0, 0, 0, 0);
    auto *pBgLabel = new QLabel(pBg);
    pBgLabel->setObjectName(QStringLiteral("label_6"));
    pBgLayout->addWidget(pBgLabel);
    // It holds no text nor picture: a line of empty room above the page
    // would push the notice past a zoomed screen's height.
    pBgLabel->hide();
    m_pPage = new FrmHotkeyManger(pBg);
    m_pPage->setObjectName(QStringLiteral("frmHotkeyBg"));
    pBgLayout->addWidget(m_pPage);
    pLayout->addWidget(pBg);
    auto *pHint = new QFrame(pClient);
    pHint->setObjectName(QStringLiteral("frmHotkeyHint"));
    auto *pHintLayout = new QVBoxLayout(pHint);
    pHintLayout->setContentsMargins(0, 0, 0, 0);
    m_pLblHint = new QLabel(
        tr("You can select hotkeys then enter the hotkeys by clickboard, we'll save them automatically."), pHint);
    m_pLblHint->setObjectName(QStringLiteral("lblHint"));
    m_pLblHint->setWordWrap(true);
    pHintLayout->addWidget(m_pLblHint);
    pLayout->addWidget(pHint);
    auto *pButtons = new QFrame(pClient);
    pButtons->setObjectName(QStringLiteral("frmButtonGroup"));
    auto *pRow = new QHBoxLayout(pButtons);
    pRow->setContentsMargins(0, 0, 0, 0);
    m_pChbRemindAgain = new QCheckBox(tr("Don't remind me"), pButtons);
    m_pChbRemindAgain->setObjectName(QStringLiteral("chbRemindAgain"));
    pRow->addWidget(m_pChbRemindAgain);
    pRow->addStretch();
    m_pBtnOk = new QPushButton(tr("OK"), pButtons);
    m_pBtnOk->setObjectName(QStringLiteral("btnOK"));
    pRow->addWidget(m_pBtnOk);
    pLayout->addWidget(pButtons);
}

// The editor runs modally and stores its keys by its own OK, independent of the OK of this notice.
void DlgHotKeyMessage::onShowEditHotKeySetDlg()
{
    DlgOptionHotKey editor(this);
    editor.exec();
}
