#include "watermark/DlgWatermarkManage.h"

#include "watermark/WaterMarkDataManage.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

DlgWatermarkManage::DlgWatermarkManage(QWidget *parent)
    : YkDialogBase(parent)
{
    setObjectName(QStringLiteral("DlgWatermarkManage"));
    setWindowTitle(tr("Watermark"));
    QWidget *client = clientFrame();
    auto *layout = new QVBoxLayout(client);
    m_pList = new QListWidget(client);
    m_pList->setObjectName(QStringLiteral("lstWaterMark"));
    layout->addWidget(m_pList);
    auto *row = new QHBoxLayout;
    m_pEdtName = new QLineEdit(client);
    m_pEdtName->setObjectName(QStringLiteral("edtName"));
    row->addWidget(m_pEdtName);
    m_pBtnSave = new QPushButton(tr("Save"), client);
    m_pBtnSave->setObjectName(QStringLiteral("btnSave"));
    row->addWidget(m_pBtnSave);
    m_pBtnOk = new QPushButton(tr("OK"), client);
    m_pBtnOk->setObjectName(QStringLiteral("btnOk"));
    row->addWidget(m_pBtnOk);
    layout->addLayout(row);
    postCreateDerivedDialog(true, false, nullptr);
}

void DlgWatermarkManage::initDialog()
{
    connect(m_pBtnSave, &QPushButton::clicked, this, &DlgWatermarkManage::onSave);
    connect(m_pBtnOk, &QPushButton::clicked, this, &DlgWatermarkManage::onOk);
    fillList();
}

void DlgWatermarkManage::show()
{
    YkDialogBase::show();
}

void DlgWatermarkManage::fillList()
{
    WaterMarkDataManage *library = WaterMarkDataManage::instance();
    m_pList->clear();
    for (int i = 0; i < library->count(); ++i)
        m_pList->addItem(library->getWaterMarkName(i));
}

void DlgWatermarkManage::onSave()
{
    const QString name = m_pEdtName->text().trimmed();
    if (name.isEmpty())
        return;
    const int index = WaterMarkDataManage::instance()->addWaterMark(name);
    m_pEdtName->clear();
    m_bLibraryChanged = true;
    fillList();
    m_pList->setCurrentRow(index);
}

void DlgWatermarkManage::onOk()
{
    m_nChosenIndex = m_pList->currentRow();
    m_bApplyChosen = true;
    accept();
}
