/*
 * Offers three exclusive radio buttons whose ids in the button group are the choice values
 * themselves. A user's click leaves through sigChangeTopMost with that id, while setTopMostType
 * only moves the check mark.
 */
#include "screenshot/FrmTopMostMenu.h"

#include <QButtonGroup>
#include <QEvent>
#include <QVariant>
#include <QRadioButton>
#include <QVBoxLayout>

FrmTopMostMenu::FrmTopMostMenu(QWidget *parent)
    : QFrame(parent)
    , m_pGroup(new QButtonGroup(this))
{
    setObjectName("FrmTopMostMenu");
    resize(402, 166);
    setFrameShape(QFrame::NoFrame);
    setFrameShadow(QFrame::Raised);
    auto *pLayout = new QVBoxLayout(this);
    pLayout->setSpacing(0);
    pLayout->setContentsMargins(0, 0, 0, 0);
    struct Choice
    {
        const char *pszName;
        const char *pszText;
        int nValue;
    };
    const Choice choices[] = {
        {"rbBoxTop", QT_TR_NOOP("Recording box on top"), 2},
        {"rbBoxAndMainTop", QT_TR_NOOP("Recording box and main interface on top"), 1},
        {"rbCancelTop", QT_TR_NOOP("Cancel all"), 0},
    };
    for (const Choice &choice : choices) {
        auto *pButton = new QRadioButton(tr(choice.pszText), this);
        pButton->setObjectName(choice.pszName);
        // The untranslated text stays with the button, since tr needs it as the key when the
        // language changes.
        pButton->setProperty("sourceText", QByteArray(choice.pszText));
        m_pGroup->addButton(pButton, choice.nValue);
        pLayout->addWidget(pButton);
    }
    // idClicked answers clicks only, so setting the choice from code sends no signal back.
    connect(m_pGroup, &QButtonGroup::idClicked, this, &FrmTopMostMenu::sigChangeTopMost);
}

void FrmTopMostMenu::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    for (QAbstractButton *pButton : m_pGroup->buttons())
        pButton->setText(tr(pButton->property("sourceText").toByteArray().constData()));
}

void FrmTopMostMenu::setTopMostType(int nType)
{
    // An unknown value finds no button and leaves the choice as it is.
    if (QAbstractButton *pButton = m_pGroup->button(nType))
        pButton->setChecked(true);
}

int FrmTopMostMenu::topMostType() const
{
    // This is -1 while no choice is checked.
    return m_pGroup->checkedId();
}
