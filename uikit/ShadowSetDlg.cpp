/*
 * Loads a bound shadow record into the controls and writes each user change straight back to it.
 * The slots do nothing while no record is bound, and those for offset, blur and colour also skip
 * values equal to the record's, so only real changes of these are announced. The image serves to
 * set the ranges of the spin boxes.
 */
#include "uikit/ShadowSetDlg.h"

#include "uikit/PicClrFrm.h"

#include "ui_ShadowSetDlg.h"

#include <QImage>

ShadowSetDlg::ShadowSetDlg(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::ShadowSetDlg)
{
    ui->setupUi(this);
    // A Qt::Popup window closes on a click outside it; there is no confirm step, as the record
    // already holds the edits.
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_TranslucentBackground, true);
    ensurePolished();
    connect(ui->spinX, QOverload<int>::of(&QSpinBox::valueChanged), this, &ShadowSetDlg::onOffsetChagned);
    connect(ui->spinY, QOverload<int>::of(&QSpinBox::valueChanged), this, &ShadowSetDlg::onOffsetChagned);
    connect(ui->spinVague, QOverload<int>::of(&QSpinBox::valueChanged), this, &ShadowSetDlg::onVagueChagned);
    connect(ui->frmColor, &PicClrFrm::sigSelColor, this, &ShadowSetDlg::onSelColor);
    connect(ui->checkBoxShadow, &QCheckBox::stateChanged, this, &ShadowSetDlg::onApplyShadow);
}

ShadowSetDlg::~ShadowSetDlg()
{
    delete ui;
}

void ShadowSetDlg::setShadowInfo(ShadowInfo *info, QImage *image)
{
    m_pInfo = info;
    m_pImage = image;
    // Without a record the controls keep their last state.
    if (!m_pInfo)
        return;
    const bool hasImage = image != nullptr;
    // The offset slot reads both spin boxes, so a signal from X before Y is loaded would write the
    // old Y into the record: with Y still showing 0, a stored 5 would be lost.
    bool wasBlocked = ui->spinX->blockSignals(true);
    // A 640x480 image gives X 0 to 640 and Y 0 to 480; without an image both run from -20 to 20.
    ui->spinX->setRange(hasImage ? 0 : -20, hasImage ? image->width() : 20);
    ui->spinX->setValue(m_pInfo->offsetX);
    ui->spinX->blockSignals(wasBlocked);
    wasBlocked = ui->spinY->blockSignals(true);
    ui->spinY->setRange(hasImage ? 0 : -20, hasImage ? image->height() : 20);
    ui->spinY->setValue(m_pInfo->offsetY);
    ui->spinY->blockSignals(wasBlocked);
    // Not blocked: a blur outside the range is clamped and written back at once.
    ui->spinVague->setRange(0, hasImage ? 30 : 6);
    ui->spinVague->setValue(m_pInfo->blur);
    ui->frmColor->setCurrentColor(m_pInfo->color);
    ui->frmColor->setAutoPlace(true);
    ui->checkBoxShadow->setChecked(m_pInfo->enabled);
    // setChecked sends no signal when the box already has that state, so the frame is set here as
    // well.
    ui->frmShadow->setEnabled(m_pInfo->enabled);
}

void ShadowSetDlg::onApplyShadow(int nState)
{
    if (!m_pInfo)
        return;
    // Only a full check counts as on.
    m_pInfo->enabled = nState == Qt::Checked;
    ui->frmShadow->setEnabled(m_pInfo->enabled);
    emit sigImgChanged();
}

void ShadowSetDlg::onOffsetChagned()
{
    if (!m_pInfo)
        return;
    if (ui->spinX->value() == m_pInfo->offsetX && ui->spinY->value() == m_pInfo->offsetY)
        return;
    // Both offsets are written whichever box changed.
    m_pInfo->offsetX = ui->spinX->value();
    m_pInfo->offsetY = ui->spinY->value();
    emit sigImgChanged();
}

void ShadowSetDlg::onVagueChagned()
{
    if (!m_pInfo || ui->spinVague->value() == m_pInfo->blur)
        return;
    m_pInfo->blur = ui->spinVague->value();
    emit sigImgChanged();
}

void ShadowSetDlg::onSelColor(QColor clr)
{
    if (!m_pInfo || clr == m_pInfo->color)
        return;
    m_pInfo->color = clr;
    emit sigImgChanged();
}

void ShadowSetDlg::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
}
