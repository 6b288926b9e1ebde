/*
 * Creates the sticker cells of a view as its editors. createEditor finds the sticker by the row's
 * path, forwards the cell's click signal and stores the cell in the model. The cells hold the
 * address of m_pChecked and read it even in their destructor, so the delegate must outlive them.
 */
#include "annotation/EmojiResourceItemDelegate.h"

#include "annotation/EmojiItemWdg.h"
#include "annotation/EmojiSortFilterProxyModel.h"
#include "annotation/core/EmojiMgr.h"


void EmojiResourceItemDelegate::setItemSize(const QSize &size, int nTop, int nRight, int nBottom, int nLeft)
{
    m_nWidth = size.width();
    m_nHeight = size.height();
    m_nTop = nTop;
    m_nRight = nRight;
    m_nBottom = nBottom;
    m_nLeft = nLeft;
}

QWidget *EmojiResourceItemDelegate::createEditor(
    QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QString strPath = index.data(EmojiSortFilterProxyModel::kPathRole).toString();
    const SCfg_Item *pItem = strPath.isNull() ? nullptr : EmojiMgr::instance()->findItem(strPath);
    if (!pItem)
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto *pCell = new EmojiItemWdg(parent);
    connect(pCell, &EmojiItemWdg::sigEmojiItemClicked, this, &EmojiResourceItemDelegate::sigEmojiItemClicked);
    pCell->setItem(pItem);
    pCell->setDelegate(&m_pChecked);
    // An index gives only a const model, hence the cast to write the cell pointer back.
    const_cast<QAbstractItemModel *>(index.model())
        ->setData(index, QVariant::fromValue(pCell), EmojiSortFilterProxyModel::kCellRole);
    return pCell;
}

void EmojiResourceItemDelegate::destroyEditor(QWidget *editor, const QModelIndex &) const
{
    // Deletion waits for the event loop, as the cell may still be inside its own click signal.
    editor->deleteLater();
}

QSize EmojiResourceItemDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return QSize(m_nLeft + m_nWidth + m_nRight, m_nTop + m_nHeight + m_nBottom);
}
