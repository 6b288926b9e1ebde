/*
 * Wraps Qt's colour picker in a framework dialog and keeps the last accepted colour apart from the
 * one being tried. Both constructors go through build(), which creates the picker that the other
 * methods use without a null check. Changes in the picker are passed on as this dialog's own
 * currentColorChanged signal.
 */
#include "Framework/ui/YkColorDialog.h"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "Framework/YkProductInfo.h"

YkColorDialog::YkColorDialog(QWidget *parent)
    : YkDialogBase(parent, Qt::WindowFlags(), false)
{
    build(Qt::white);
}

YkColorDialog::YkColorDialog(const QColor &initial, QWidget *parent)
    : YkDialogBase(parent, Qt::WindowFlags(), false)
{
    build(initial);
}

void YkColorDialog::build(const QColor &initial)
{
    setObjectName("YkColorDialog");
    setWindowTitle(YkProductInfo::instance()->productName());
    QWidget *client = clientFrame();
    auto *column = new QVBoxLayout(client);
    column->setContentsMargins(8, 8, 8, 8);

    // Qt's picker, embedded as a plain widget with our own buttons.
    m_pPicker = new QColorDialog(initial, client);
    m_pPicker->setObjectName("colorPicker");
    // A QColorDialog is a window of its own even with a parent; the Widget type makes it lie in
    // the layout.
    m_pPicker->setWindowFlags(Qt::Widget);
    m_pPicker->setOptions(QColorDialog::DontUseNativeDialog | QColorDialog::NoButtons);
    m_pPicker->setCurrentColor(initial);
    column->addWidget(m_pPicker);
    connect(m_pPicker, &QColorDialog::currentColorChanged, this, &YkColorDialog::currentColorChanged);

    auto *row = new QHBoxLayout;
    row->addStretch(1);
    auto *ok = new QPushButton(tr("OK"), client);
    ok->setObjectName("btnOk");
    ok->setDefault(true);
    auto *cancel = new QPushButton(tr("Cancel"), client);
    cancel->setObjectName("btnCancel");
    row->addWidget(ok);
    row->addWidget(cancel);
    column->addLayout(row);
    connect(ok, &QPushButton::clicked, this, &YkColorDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    postCreateDerivedDialog(true, false, nullptr);
}

void YkColorDialog::showAlpha(bool show)
{
    m_pPicker->setOption(QColorDialog::ShowAlphaChannel, show);
}

void YkColorDialog::setCurrentColor(const QColor &color)
{
    m_pPicker->setCurrentColor(color);
}

QColor YkColorDialog::currentColor() const
{
    return m_pPicker->currentColor();
}

void YkColorDialog::accept()
{
    // Taken before the base closes the dialog, so that selectedColor() is up to date once exec()
    // returns. Cancel goes to reject() and leaves it alone: after accepting red, then choosing
    // blue and cancelling, it is still red.
    m_clrSelected = m_pPicker->currentColor();
    YkDialogBase::accept();
}
