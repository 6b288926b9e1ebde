#include "watermark/WhaterMarkMenuDlg.h"

#include "watermark/WaterMarkDataManage.h"

#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

WhaterMarkMenuDlg::WhaterMarkMenuDlg(QWidget *parent)
    : QDialog(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("WhaterMarkMenuDlg"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_pList = new QListWidget(this);
    m_pList->setObjectName(QStringLiteral("lstWaterMark"));
    layout->addWidget(m_pList);
    m_pBtnManage = new QToolButton(this);
    m_pBtnManage->setObjectName(QStringLiteral("btnAMWaterMark"));
    m_pBtnManage->setText(tr("Manage"));
    m_pBtnManage->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_pBtnManage);
    connect(m_pBtnManage, &QToolButton::clicked, this, &WhaterMarkMenuDlg::sigBtnAMWaterMarkClicked);
    connect(m_pList, &QListWidget::itemClicked, this, &WhaterMarkMenuDlg::onItemClicked);
}

void WhaterMarkMenuDlg::loadList(int n)
{
    WaterMarkDataManage *library = WaterMarkDataManage::instance();
    m_pList->clear();
    m_nChecked = n;
    for (int index = -1; index < library->count(); ++index) {
        auto *item = new QListWidgetItem(library->getWaterMarkName(index), m_pList);
        item->setData(Qt::UserRole, index);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(index == n ? Qt::Checked : Qt::Unchecked);
    }
}

void WhaterMarkMenuDlg::onItemClicked(QListWidgetItem *item)
{
    const int index = item->data(Qt::UserRole).toInt();
    const int old = m_nChecked;
    loadList(index);
    emit sigPopViewListItemClicked(index, WaterMarkDataManage::instance()->getWaterMarkName(index), old);
}
