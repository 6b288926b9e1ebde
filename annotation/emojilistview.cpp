/*
 * Shows stickers as live cell widgets in an icon grid. Rows go into a source model, pass through a
 * filter proxy and reach the view, where each row the filter lets through gets a persistent editor
 * from the delegate as its cell. The skin properties must be set before initView, which reads them
 * once, and initView must run before loadGroup, which needs the models. A click in a cell and a
 * call of selectPath both end in sigEmojiItemClicked.
 */
#include "annotation/emojilistview.h"

#include "annotation/EmojiItemWdg.h"
#include "annotation/EmojiResourceItemDelegate.h"
#include "annotation/EmojiSortFilterProxyModel.h"
#include "annotation/core/EmojiMgr.h"

#include <QScrollBar>
#include <QStandardItemModel>
#include <QWheelEvent>


emojilistview::emojilistview(QWidget *parent)
    : QListView(parent)
{
}

void emojilistview::initView()
{
    m_itemSize = m_itemSizeProperty;
    const QRect padding = m_paddingProperty;
    m_pSource = new QStandardItemModel(this);
    m_pFilter = new EmojiSortFilterProxyModel(this);
    m_pFilter->setSourceModel(m_pSource);
    m_pDelegate = new EmojiResourceItemDelegate(this);
    if (m_itemSize.width() < 0 || m_itemSize.height() < 0)
        m_itemSize = QSize(136, 110);
    // One value given alone stands for every side.
    const int nTop = padding.x();
    // A negative part is filled from the opposite or the first side: (4, 8, -1, -1) gives top 4,
    // right 8, bottom 4, left 8.
    const int nRight = padding.y() < 0 ? nTop : padding.y();
    const int nBottom = padding.width() < 0 ? nTop : padding.width();
    const int nLeft = padding.height() < 0 ? nRight : padding.height();
    m_pDelegate->setItemSize(m_itemSize, nTop, nRight, nBottom, nLeft);
    setModel(m_pFilter);
    setItemDelegate(m_pDelegate);
    setSpacing(0);
    setViewMode(QListView::IconMode);
    setDragEnabled(false);
    // wheelEvent adds an item height in pixels to the scroll bar, so the bar has to count pixels
    // too.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setMouseTracking(true);
    connect(m_pDelegate, &EmojiResourceItemDelegate::sigEmojiItemClicked, this, &emojilistview::sigEmojiItemClicked);
}

void emojilistview::loadGroup(const QString &strGroup)
{
    // Rows are appended to those already in the model; a group without stickers adds none.
    for (const SCfg_Item &item : EmojiMgr::instance()->items()) {
        if (item.strGroup != strGroup)
            continue;
        auto *pRow = new QStandardItem;
        pRow->setData(item.strPath, EmojiSortFilterProxyModel::kPathRole);
        pRow->setData(item.strGroup, EmojiSortFilterProxyModel::kGroupRole);
        pRow->setEditable(true);
        m_pSource->appendRow(pRow);
    }
    updateItemState();
}

void emojilistview::updateItemState()
{
    for (int i = 0; i < m_pFilter->rowCount(); ++i)
        openPersistentEditor(m_pFilter->index(i, 0));
}

void emojilistview::selectPath(const QString &strPath)
{
    for (int i = 0; i < m_pSource->rowCount(); ++i) {
        // The cast gives null for a row whose cell is not set, and such a row is passed over.
        auto *pCell = m_pSource->item(i)->data(EmojiSortFilterProxyModel::kCellRole).value<EmojiItemWdg *>();
        if (pCell && pCell->item() && pCell->item()->strPath == strPath) {
            pCell->setCheckedWidget(pCell);
            emit sigEmojiItemClicked(pCell->item());
            return;
        }
    }
}

void emojilistview::wheelEvent(QWheelEvent *event)
{
    const QPoint delta = event->angleDelta();
    // Mostly sideways movement does not scroll. Each event moves one item height, however large
    // its delta, and is accepted either way, so it does not go on to a parent widget.
    if (delta.y() != 0 && qAbs(delta.y()) >= qAbs(delta.x())) {
        QScrollBar *pBar = verticalScrollBar();
        pBar->setValue(pBar->value() + (delta.y() > 0 ? -m_itemSize.height() : m_itemSize.height()));
    }
    event->accept();
}
