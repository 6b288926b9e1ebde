/*
 * Tests the group text in the source model's first column against the proxy's filter expression.
 */
#include "annotation/EmojiSortFilterProxyModel.h"

bool EmojiSortFilterProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    return sourceModel()->data(index, kGroupRole).toString().contains(filterRegularExpression());
}
