#pragma once

#include <QSortFilterProxyModel>

// Shows the sticker rows whose group name matches the filter (none is set,
// so every row passes).
class EmojiSortFilterProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    static constexpr int kPathRole = Qt::UserRole;
    static constexpr int kGroupRole = Qt::UserRole + 2;
    static constexpr int kCellRole = Qt::UserRole + 5;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
};
