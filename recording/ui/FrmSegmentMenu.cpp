/*
 * Passes clicks on the page's four buttons on as signals and shows the choice its owner sets
 * through checkNotUse or checkCellStop. The two directions do not loop: setChecked raises no
 * clicked signal, so marking a button is not taken for a user's choice.
 */
#include "recording/ui/FrmSegmentMenu.h"

#include "ui_FrmSegmentMenu.h"

#include <QEvent>

FrmSegmentMenu::FrmSegmentMenu(QWidget *parent)
    : QFrame(parent)
    , ui(new Ui::FrmSegmentMenu)
{
    ui->setupUi(this);
    connect(ui->btnNotUse, &QPushButton::clicked, this, &FrmSegmentMenu::sigNotUse);
    connect(ui->btnSegDuration, &QPushButton::clicked, this, &FrmSegmentMenu::sigSegDuration);
    connect(ui->btnSegSize, &QPushButton::clicked, this, &FrmSegmentMenu::sigSegSize);
    connect(ui->btnSegStop, &QPushButton::clicked, this, &FrmSegmentMenu::sigSegStop);
}

FrmSegmentMenu::~FrmSegmentMenu()
{
    delete ui;
}

void FrmSegmentMenu::uncheckAll()
{
    ui->btnNotUse->setChecked(false);
    ui->btnSegDuration->setChecked(false);
    ui->btnSegSize->setChecked(false);
    ui->btnSegStop->setChecked(false);
}

void FrmSegmentMenu::checkNotUse()
{
    uncheckAll();
    ui->btnNotUse->setChecked(true);
}

void FrmSegmentMenu::checkCellStop(int nCellStop)
{
    // Cleared first, so a mark left from the former choice cannot stay beside the new one.
    uncheckAll();
    if (nCellStop == 0)
        ui->btnSegDuration->setChecked(true);
    else if (nCellStop == 1)
        ui->btnSegSize->setChecked(true);
    else
        ui->btnSegStop->setChecked(true);
}

void FrmSegmentMenu::changeEvent(QEvent *event)
{
    // Texts that come from the form are renewed here; the base class still gets the event.
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    QFrame::changeEvent(event);
}
