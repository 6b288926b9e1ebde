/*
 * Shows a tips form whose tick box is loaded from the settings and can be read back through
 * isNotRemind(); nothing here writes it.
 */
#include "uikit/DlgGameGuide.h"

#include "ui_DlgGameGuide.h"

#include "Framework/YkSettings.h"

DlgGameGuide::DlgGameGuide(QWidget *parent)
    : QDialog(parent, Qt::WindowFlags())
    , m_pUi(new Ui::DlgGameGuide)
{
    m_pUi->setupUi(this);
    ensurePolished();
}

DlgGameGuide::~DlgGameGuide()
{
    delete m_pUi;
}

bool DlgGameGuide::isNotRemind() const
{
    return m_pUi->chbRemindAgain->isChecked();
}

void DlgGameGuide::showEvent(QShowEvent *event)
{
    // Read on every show, so a tick that was never stored is dropped when the same dialog
    // reappears.
    m_pUi->chbRemindAgain->setChecked(
        YkSettings::instance()->applicationParam(QStringLiteral("Remind/GameGuide"), false).toBool());
    QDialog::showEvent(event);
}

void DlgGameGuide::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        m_pUi->retranslateUi(this);
    }
}
