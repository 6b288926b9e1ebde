/*
 * Turns the user's answer to the composition warning into a result code and a setting. The
 * constructor fills the form and wires both buttons to the overridden slots, so either answer
 * passes through here on its way to QDialog. Nothing here switches composition on; accepting only
 * yields the result code.
 */
#include "uikit/DlgDWMCloseWarn.h"

#include "ui_DlgDWMCloseWarn.h"

#include "Framework/YkProductInfo.h"
#include "Framework/YkSettings.h"

#include <QApplication>
#include <QPalette>

DlgDWMCloseWarn::DlgDWMCloseWarn(QWidget *parent)
    : YkDialogBase(parent, Qt::WindowFlags(), false)
    , m_pUi(new Ui::DlgDWMCloseWarn)
{
    m_pUi->setupUi(this);
    // Clears just the close-button bit and keeps the other flags the base reports.
    YkDialogBase::setWindowFlags(Qt::WindowFlags(windowFlagsValue()) & ~Qt::WindowCloseButtonHint);
    YkProductInfo *pInfo = YkProductInfo::instance();
    setWindowTitle(pInfo->productName(QString()));
    m_pUi->lblTipText->setText(tr(
        "To improve the recording performance and get a better recording experience, please enable DWM on "
        "your "
        "computer. If you don't, problems like getting stuck, mouse cursor flickering, etc., may occur when "
        "recording.Please click the Enable button to enable DWM on your computer. If you fail to enable, <a "
        "href=\"%1\">please click here to learn more ways.>></a>")
                                   .arg(pInfo->pageUrlOf(QStringLiteral("enableDWMUrl")).toString(QUrl::FullyEncoded)));
    m_pUi->chbRemindAgain->setChecked(false);
    connect(m_pUi->btnOK, &QAbstractButton::clicked, this, &DlgDWMCloseWarn::accept);
    connect(m_pUi->btnCancel, &QAbstractButton::clicked, this, &DlgDWMCloseWarn::reject);
    postCreateDerivedDialog(true, false, nullptr);
}

DlgDWMCloseWarn::~DlgDWMCloseWarn()
{
    // Frees only the holder of the pointers; the widgets are children of the dialog and go with
    // it.
    delete m_pUi;
}

void DlgDWMCloseWarn::accept()
{
    QDialog::accept();
}

void DlgDWMCloseWarn::reject()
{
    // A box left unticked, as the constructor sets it, stores true; a ticked one stores false.
    YkSettings::instance()->setApplicationParam(
        QStringLiteral("Remind/DWMClose"), !m_pUi->chbRemindAgain->isChecked());
    QDialog::reject();
}

void DlgDWMCloseWarn::setLinkDefaultColor(const QColor &color)
{
    // Starts from the current application palette so that only the link role changes.
    QPalette palette = QApplication::palette();
    palette.setBrush(QPalette::All, QPalette::Link, QBrush(color, Qt::SolidPattern));
    QApplication::setPalette(palette);
}
