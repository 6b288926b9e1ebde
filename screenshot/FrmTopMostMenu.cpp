#include "screenshot/FrmTopMostMenu.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

FrmTopMostMenu::FrmTopMostMenu(QWidget *parent)
    : QFrame(parent)
    , m_pGroup(new QButtonGroup(this))
{
    setObjectName("FrmTopMostMenu");
    auto *pLayout = new QVBoxLayout(this);
    const char *const texts[]
        = {QT_TR_NOOP("Do not stay on top"), QT_TR_NOOP("Recording box and main interface on top"),
            QT_TR_NOOP("Recording box on top, minimized with the main interface")};
    for (int i = 0; i < 3; ++i) {
        auto *pButton = new QRadioButton(tr(texts[i]), this);
        pButton->setObjectName(QString("rbTopMost%1").arg(i));
        m_pGroup->addButton(pButton, i);
        pLayout->addWidget(pButton);
    }
    connect(m_pGroup, &QButtonGroup::idClicked, this, &FrmTopMostMenu::sigChangeTopMost);
}

void FrmTopMostMenu::setTopMostType(int nType)
{
    if (QAbstractButton *pButton = m_pGroup->button(nType))
        pButton->setChecked(true);
}

int FrmTopMostMenu::topMostType() const
{
    return m_pGroup->checkedId();
}
