/*
 * Shows one window as a row: setWindow() fills in name and icon through WindowText and stores the
 * handle that the check box later reports.
 */
#include "recording/windows/frmWindowItme.h"

#include "ui_frmWindowItme.h"

#include "recording/windows/WindowText.h"

frmWindowItme::frmWindowItme(QWidget *parent)
    : QFrame(parent)
    , m_pUi(new Ui::frmWindowItme)
{
    m_pUi->setupUi(this);
    // Listens to clicked, not toggled, so setChecked() from code never comes back as
    // windowCheckedChange.
    connect(m_pUi->chChoose, &QCheckBox::clicked, this, [this](bool bChecked) {
        emit windowCheckedChange(m_hWindow, bChecked);
    });
}

frmWindowItme::~frmWindowItme()
{
    delete m_pUi;
}

void frmWindowItme::setWindow(ScWindow window, bool showCheckBox)
{
    m_pUi->chChoose->setVisible(showCheckBox);
    m_hWindow = window;
    WindowText::showNameAndIcon(m_pUi->lblWindowItmeName, m_pUi->lblWindowItmeIcon, window, 24);
}

void frmWindowItme::setChecked(bool bChecked)
{
    m_pUi->chChoose->setChecked(bChecked);
}

bool frmWindowItme::isChecked() const
{
    return m_pUi->chChoose->isChecked();
}
