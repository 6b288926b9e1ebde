/*
 * Shows watermark records as row widgets and moves a single check mark among them. The load
 * methods give each row its index in the library as its value, or -1 for no watermark, so a
 * filtered list still leads back to the right record. Row clicks come back through
 * onPopViewCheckboxListItemClicked, which moves the check and the list's current item together;
 * the name operations work on the current item, getCurrentIndex on the checked row.
 */
#include "watermark/WMCustomListWidget.h"
#include "watermark/PopupListFrame.h"

#include "watermark/WaterMarkDataManage.h"
#include "watermark/WhaterMarkMenuListItem.h"

#include "Framework/YkResourceMgr.h"

WMCustomListWidget::WMCustomListWidget(QWidget *parent)
    : QListWidget(parent)
{
}

WhaterMarkMenuListItem *WMCustomListWidget::rowAt(int n) const
{
    return qobject_cast<WhaterMarkMenuListItem *>(itemWidget(item(n)));
}

WhaterMarkMenuListItem *WMCustomListWidget::currentRowWidget() const
{
    return currentItem() ? qobject_cast<WhaterMarkMenuListItem *>(itemWidget(currentItem())) : nullptr;
}

void WMCustomListWidget::addListItem(const QVariant &value, const QString &strName, bool bChecked, int nKind)
{
    auto *row = new WhaterMarkMenuListItem;
    row->setData(value);
    row->setItemInfo(strName, bChecked, nKind);
    QListWidgetItem *item = PopupListFrame::addRow(this, row, m_listViewItemSize);
    // If several rows arrive checked, the last one added keeps the mark.
    if (bChecked) {
        if (m_pChecked)
            m_pChecked->setChecked(false);
        setCurrentItem(item);
        m_pChecked = row;
        row->setChecked(true);
    }
    connect(row, &WhaterMarkMenuListItem::sigListItemClicked, this,
        &WMCustomListWidget::onPopViewCheckboxListItemClicked);
    connect(row, &WhaterMarkMenuListItem::sgWaterMarkNameChenged, this, &WMCustomListWidget::sgWaterMarkNameChenged);
}

void WMCustomListWidget::loadPopViewList(int nCheckedIndex)
{
    // clear() disposes of the old row widgets, so the pointer is dropped first; addListItem would
    // otherwise uncheck a row that is gone.
    m_pChecked = nullptr;
    clear();
    addListItem(-1, tr("No Watermark"), nCheckedIndex == -1, 0);
    const QList<WaterMarkInfo> &list = WaterMarkDataManage::instance()->m_lstWaterMark;
    for (int i = 0; i < list.size(); ++i)
        addListItem(i, list.at(i).m_strWaterMarkName, i == nCheckedIndex, list.at(i).m_bPic ? 1 : 2);
}

void WMCustomListWidget::loadWaterMarkList(bool bPictures)
{
    WaterMarkDataManage *library = WaterMarkDataManage::instance();
    const QList<WaterMarkInfo> &list = library->m_lstWaterMark;
    const int current = library->m_nWaterMarkIndex;
    int checked = -1;
    if (current >= 0 && current < list.size() && list.at(current).m_bPic == bPictures)
        checked = current;
    // When the current watermark is of the other kind, the first of this kind is checked: with
    // picture, text, picture and current index 1, the picture list holds values 0 and 2 and checks
    // 0.
    for (int i = 0; i < list.size() && checked < 0; ++i) {
        if (list.at(i).m_bPic == bPictures)
            checked = i;
    }
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).m_bPic == bPictures)
            addListItem(i, list.at(i).m_strWaterMarkName, i == checked, 3);
    }
}

int WMCustomListWidget::getCurrentIndex() const
{
    return m_pChecked ? m_pChecked->data().toInt() : -1;
}

void WMCustomListWidget::onPopViewCheckboxListItemClicked(WhaterMarkMenuListItem *row)
{
    if (!row)
        return;
    const int old = m_pChecked ? m_pChecked->data().toInt() : -1;
    // Unchecking comes first so that a click on the row already checked leaves it checked.
    if (m_pChecked)
        m_pChecked->setChecked(false);
    row->setChecked(true);
    m_pChecked = row;
    for (int i = 0; i < count(); ++i) {
        if (rowAt(i) == row)
            setCurrentRow(i);
    }
    emit sigPopViewListItemClicked(row->data().toInt(), row->getName(), old);
}

void WMCustomListWidget::removeCurrentItem()
{
    // With no checked row, the call below reports -1 as the old value and does not touch the
    // removed widget.
    m_pChecked = nullptr;
    QListWidgetItem *item = currentItem();
    if (!item)
        return;
    // The row widget goes with deferred deletion.
    removeItemWidget(item);
    delete takeItem(row(item));
    if (WhaterMarkMenuListItem *next = currentRowWidget())
        onPopViewCheckboxListItemClicked(next);
}

void WMCustomListWidget::editCurrentName()
{
    if (WhaterMarkMenuListItem *row = currentRowWidget())
        row->startEditName();
}

void WMCustomListWidget::setCurrentName(const QString &strName)
{
    if (WhaterMarkMenuListItem *row = currentRowWidget())
        row->setName(strName);
}

void WMCustomListWidget::retranslateNoWaterMark()
{
    if (WhaterMarkMenuListItem *row = rowAt(0))
        row->setName(tr("No Watermark"));
}
