/*
 * Keeps the state in m_bChecked and shows whichever of two buttons stands for it. Changes by click
 * or toggle() emit clicked; setChecked() doesn't.
 */
#include "uikit/GwSwitchButton.h"

#include "ui_GwSwitchButton.h"

GwSwitchButton::GwSwitchButton(QWidget *parent)
    : QFrame(parent)
    , ui(new Ui::GwSwitchButton)
{
    ui->setupUi(this);
    // Both buttons share one slot, which tells them apart by sender().
    connect(ui->btnOff, &QToolButton::clicked, this, &GwSwitchButton::onButtonClicked);
    connect(ui->btnOn, &QToolButton::clicked, this, &GwSwitchButton::onButtonClicked);
}

GwSwitchButton::~GwSwitchButton()
{
    delete ui;
}

void GwSwitchButton::setChecked(bool on)
{
    // Silent, so a receiver of clicked can set the state back without causing another signal.
    m_bChecked = on;
    updateButtons();
}

void GwSwitchButton::toggle()
{
    m_bChecked = !m_bChecked;
    updateButtons();
    emit clicked(m_bChecked);
}

void GwSwitchButton::retranslateUi()
{
    ui->btnOff->setText(tr("OFF"));
    ui->btnOn->setText(tr("ON"));
}

void GwSwitchButton::onButtonClicked()
{
    // The visible button shows the current state; clicking it shows the other.
    if (sender() == ui->btnOff)
        m_bChecked = true;
    else if (sender() == ui->btnOn)
        m_bChecked = false;
    updateButtons();
    emit clicked(m_bChecked);
}

void GwSwitchButton::updateButtons()
{
    ui->btnOff->setVisible(!m_bChecked);
    ui->btnOn->setVisible(m_bChecked);
}
