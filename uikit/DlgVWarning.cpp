#include "uikit/DlgVWarning.h"

#include "ui_DlgVWarning.h"

#include "Framework/YkProductInfo.h"

#include <QApplication>
#include <QStyle>

DlgVWarning::DlgVWarning(QWidget *parent)
    : YkDialogBase(parent, Qt::WindowFlags(), false)
    , m_pUi(new Ui::DlgVWarning)
{
    m_pUi->setupUi(this);
    setWindowTitle(YkProductInfo::instance()->productName(QString()));
    m_pUi->lblTipText2->hide();
    m_pUi->frmCtrl->hide();
    connect(m_pUi->btnOK2, &QAbstractButton::clicked, this, &QDialog::accept);
    connect(m_pUi->btnOK, &QAbstractButton::clicked, this, &QDialog::accept);
    postCreateDerivedDialog(true, false, nullptr);
}

DlgVWarning::~DlgVWarning()
{
    delete m_pUi;
}

void DlgVWarning::setWarnType(QString type)
{
    m_pUi->lblWarningIcon->setProperty("WarnType", type);
    // Property selectors are only matched again when the widget is re-styled.
    m_pUi->lblWarningIcon->setStyle(QApplication::style());
}

void DlgVWarning::setText(QString text)
{
    m_pUi->lblTipText->setText(text);
    // A long text wraps onto more lines than the form's size has room for:
    // the window takes the height its lines need at its width.
    adjustSize();
}
