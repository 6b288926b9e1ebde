#include "hotkeys/DlgHotKeyMessage.h"

#include "Framework/YkSettings.h"
#include "hotkeys/HotkeyManage.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The captions of the main hotkey actions, by action index.
struct ActionCaption {
    int nAction;
    const char *pszCaption;
};

const ActionCaption kCaptions[] = {
    {0, QT_TRANSLATE_NOOP("DlgHotKeyMessage", "Start/Stop recording:")},
    {1, QT_TRANSLATE_NOOP("DlgHotKeyMessage", "Pause/Resume recording:")},
    {2, QT_TRANSLATE_NOOP("DlgHotKeyMessage", "Screen Capture:")},
    {3, QT_TRANSLATE_NOOP("DlgHotKeyMessage", "Scrolling Window:")},
    {4, QT_TRANSLATE_NOOP("DlgHotKeyMessage", "Popup Menu Capture:")},
    {5, QT_TRANSLATE_NOOP("DlgHotKeyMessage", "Open/Close webcam:")},
    {6, QT_TRANSLATE_NOOP("DlgHotKeyMessage", "Show/Hide float panel:")},
    {7, QT_TRANSLATE_NOOP("DlgHotKeyMessage", "Switch Recording Panel style:")},
    {8, QT_TRANSLATE_NOOP("DlgHotKeyMessage", "Show/Hide the recording bar:")},
    {11, QT_TRANSLATE_NOOP("DlgHotKeyMessage", "Fixed Mode:")},
    {12, QT_TRANSLATE_NOOP("DlgHotKeyMessage", "Around Mouse:")},
    {13, QT_TRANSLATE_NOOP("DlgHotKeyMessage", "Follow Mouse:")},
};

QString occupiedLines()
{
    HotkeyManage *pHotkeys = HotkeyManage::instance();
    QStringList lstLines;
    for (int nAction : pHotkeys->getOccupiedHotkeys(0)) {
        for (const ActionCaption &caption : kCaptions) {
            if (caption.nAction != nAction)
                continue;
            lstLines << QString("%1  %2  %3")
                            .arg(DlgHotKeyMessage::tr(caption.pszCaption),
                                pHotkeys->getHotkey(nAction).toString(QKeySequence::NativeText),
                                DlgHotKeyMessage::tr("Occupied"));
        }
    }
    return lstLines.join('\n');
}

} // namespace

DlgHotKeyMessage::DlgHotKeyMessage(QWidget *parent)
    : YkDialogBase(parent)
{
    setObjectName(QStringLiteral("DlgHotKeyMessage"));
    setWindowFlags(Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    QWidget *pClient = clientFrame();
    auto *pLayout = new QVBoxLayout(pClient);
    pLayout->setContentsMargins(24, 16, 24, 16);
    pLayout->setSpacing(12);
    auto *pHeading = new QLabel(tr("You can use the hotkeys to control program."), pClient);
    pHeading->setObjectName(QStringLiteral("label"));
    pHeading->setWordWrap(true);
    pLayout->addWidget(pHeading);
    m_pLblKeys = new QLabel(occupiedLines(), pClient);
    m_pLblKeys->setObjectName(QStringLiteral("lblOccupiedKeys"));
    m_pLblKeys->setVisible(!m_pLblKeys->text().isEmpty());
    pLayout->addWidget(m_pLblKeys);
    m_pLblHint = new QLabel(
        tr("You can select hotkeys then enter the hotkeys by clickboard, we'll save them automatically."), pClient);
    m_pLblHint->setObjectName(QStringLiteral("lblHint"));
    m_pLblHint->setWordWrap(true);
    if (!HotkeyManage::instance()->getOccupiedHotkeys(0).isEmpty())
        m_pLblHint->setText(tr("Your hotkey(s) is occupied by other program. It is recommended to change it, "
                               "otherwise multiple tasks will be executed simultaneously."));
    pLayout->addWidget(m_pLblHint);
    auto *pRow = new QHBoxLayout;
    m_pChbRemindAgain = new QCheckBox(tr("Don't remind me"), pClient);
    m_pChbRemindAgain->setObjectName(QStringLiteral("chbRemindAgain"));
    m_pChbRemindAgain->setChecked(false);
    pRow->addWidget(m_pChbRemindAgain);
    pRow->addStretch();
    m_pBtnOk = new QPushButton(tr("OK"), pClient);
    m_pBtnOk->setObjectName(QStringLiteral("btnOK"));
    pRow->addWidget(m_pBtnOk);
    pLayout->addLayout(pRow);
    connect(m_pBtnOk, &QPushButton::clicked, this, &QDialog::accept);
    m_pBtnOk->setFocus(Qt::OtherFocusReason);
    postCreateDerivedDialog(true, false, nullptr);
}

DlgHotKeyMessage::~DlgHotKeyMessage()
{
    YkSettings::instance()->setApplicationParam("Remind/Hotkey", !m_pChbRemindAgain->isChecked());
}
