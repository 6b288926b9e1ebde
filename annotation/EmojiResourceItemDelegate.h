#pragma once

#include <QStyledItemDelegate>

struct SCfg_Item;
class EmojiItemWdg;

// Makes a live cell (EmojiItemWdg) for every sticker row and sizes the rows:
// the item size plus the paddings, whatever the item.
class EmojiResourceItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void setItemSize(const QSize &size, int nTop, int nRight, int nBottom, int nLeft);
    EmojiItemWdg *checkedCell() const { return m_pChecked; }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

signals:
    void sigEmojiItemClicked(const SCfg_Item *pItem);

private:
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nTop = 0;
    int m_nRight = 0;
    int m_nBottom = 0;
    int m_nLeft = 0;
    // Shared by every cell of this delegate: the one shown checked.
    mutable EmojiItemWdg *m_pChecked = nullptr;
};
