#pragma once

#include <QListView>
#include <QRect>
#include <QSize>

struct SCfg_Item;
class EmojiResourceItemDelegate;
class EmojiSortFilterProxyModel;
class QStandardItemModel;

// The grid of sticker cells of one group. Item size and paddings come from
// the skin (emojiItemSize, emojiItemPadding read as top, right, bottom,
// left); a wheel notch scrolls one row.
class emojilistview : public QListView
{
    Q_OBJECT
    Q_PROPERTY(QSize emojiItemSize READ emojiItemSize WRITE setEmojiItemSize)
    Q_PROPERTY(QRect emojiItemPadding READ emojiItemPadding WRITE setEmojiItemPadding)
public:
    explicit emojilistview(QWidget *parent = nullptr);

    QSize emojiItemSize() const { return m_itemSizeProperty; }
    void setEmojiItemSize(const QSize &size) { m_itemSizeProperty = size; }
    QRect emojiItemPadding() const { return m_paddingProperty; }
    void setEmojiItemPadding(const QRect &padding) { m_paddingProperty = padding; }

    void initView();
    void loadGroup(const QString &strGroup);
    void selectPath(const QString &strPath);
    // The item size in force (without paddings).
    QSize itemSize() const { return m_itemSize; }

signals:
    void sigEmojiItemClicked(const SCfg_Item *pItem);

public slots:
    void updateItemState();

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    QSize m_itemSizeProperty = QSize(-1, -1);
    QRect m_paddingProperty;
    QSize m_itemSize;
    QStandardItemModel *m_pSource = nullptr;
    EmojiSortFilterProxyModel *m_pFilter = nullptr;
    EmojiResourceItemDelegate *m_pDelegate = nullptr;
};
