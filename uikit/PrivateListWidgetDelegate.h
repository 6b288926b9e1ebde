#pragma once

#include <QStyledItemDelegate>

class CustomCombox;
class PrivateListWidget;

// Draws the rows of CustomCombox's pop-up and turns a press on a row's remove
// picture into the removal of that row.
class PrivateListWidgetDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    PrivateListWidgetDelegate(PrivateListWidget *list, CustomCombox *combo);

    // Where the remove picture of a row with rectangle rowRect is drawn.
    QRect pictureRect(const QRect &rowRect) const;

    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;

private:
    PrivateListWidget *m_pList;
    CustomCombox *m_pCombo;
};
