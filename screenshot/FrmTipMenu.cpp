#include "screenshot/FrmTipMenu.h"

#include <QLabel>
#include <QVBoxLayout>

FrmTipMenu::FrmTipMenu(QWidget *parent)
    : QFrame(parent)
{
    setObjectName("FrmTipMenu");
    auto *pLayout = new QVBoxLayout(this);
    m_pLblText = new QLabel(this);
    m_pLblText->setObjectName("lblTipText");
    m_pLblText->setWordWrap(true);
    // Its own text until the caller gives one: what a key frame is for.
    m_pLblText->setText(tr("A keyframe holds a whole picture. A shorter interval makes seeking and cutting more "
                           "precise and the file larger."));
    pLayout->addWidget(m_pLblText);
}

void FrmTipMenu::setText(const QString &strText)
{
    m_pLblText->setText(strText);
}

QString FrmTipMenu::text() const
{
    return m_pLblText->text();
}
