/*
 * Asks for one line of text in a framework dialog whose label and line edit hold all the state.
 * The setters and getters go straight to those widgets, and both buttons use QDialog's own slots.
 * No accepted copy is kept: textValue() gives what was typed even after Cancel, so callers must
 * look at the result of exec() first.
 */
#include "Framework/ui/YkInputDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Framework/YkProductInfo.h"
#include "Framework/YkResourceMgr.h"

YkInputDialog::YkInputDialog(QWidget *parent)
    : YkDialogBase(parent, Qt::WindowFlags(), false)
{
    setObjectName("YkInputDialog");
    setWindowTitle(YkProductInfo::instance()->productName());
    QWidget *client = clientFrame();
    auto *column = new QVBoxLayout(client);
    // All sizes follow the zoom: at 1.5 the margin is 24, the spacing 12 and the edit at least 390
    // pixels wide.
    const int margin = int(16 * YkResourceMgr::getZoomDPI());
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(margin / 2);
    m_pLabel = new QLabel(client);
    m_pLabel->setObjectName("lblLabel");
    m_pLabel->setWordWrap(true);
    m_pEdit = new QLineEdit(client);
    m_pEdit->setObjectName("edtText");
    m_pEdit->setMinimumWidth(int(260 * YkResourceMgr::getZoomDPI()));
    column->addWidget(m_pLabel);
    column->addWidget(m_pEdit);

    auto *row = new QHBoxLayout;
    row->addStretch(1);
    m_pBtnOk = new QPushButton(tr("OK"), client);
    m_pBtnOk->setObjectName("btnOk");
    m_pBtnOk->setDefault(true);
    m_pBtnCancel = new QPushButton(tr("Cancel"), client);
    m_pBtnCancel->setObjectName("btnCancel");
    row->addWidget(m_pBtnOk);
    row->addWidget(m_pBtnCancel);
    column->addLayout(row);
    connect(m_pBtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_pBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    postCreateDerivedDialog(true, false, nullptr);
}

void YkInputDialog::setLabelText(const QString &text)
{
    m_pLabel->setText(text);
}

QString YkInputDialog::labelText() const
{
    return m_pLabel->text();
}

void YkInputDialog::setTextValue(const QString &text)
{
    m_pEdit->setText(text);
    // Selected so that typing replaces the suggested text at once.
    m_pEdit->selectAll();
}

QString YkInputDialog::textValue() const
{
    return m_pEdit->text();
}

void YkInputDialog::setMaxInputLength(int length)
{
    // QLineEdit cuts text already longer than the new limit, so a long value set earlier is
    // shortened.
    m_pEdit->setMaxLength(length);
}

int YkInputDialog::maxInputLength() const
{
    return m_pEdit->maxLength();
}
