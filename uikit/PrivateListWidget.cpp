/*
 * Gives the list single selection and the delegate that draws its rows, and loads the remove
 * picture whenever its path is set.
 */
#include "uikit/PrivateListWidget.h"

#include "uikit/PrivateListWidgetDelegate.h"

PrivateListWidget::PrivateListWidget(CustomCombox *combo)
{
    setViewMode(QListView::ListMode);
    setSelectionMode(QAbstractItemView::SingleSelection);
    m_pDelegate = new PrivateListWidgetDelegate(this, combo);
    setItemDelegate(m_pDelegate);
}

void PrivateListWidget::setDeletedPicture(const QString &path)
{
    m_strDeletedPicture = path;
    m_pixDeleted = QPixmap(path);
}
