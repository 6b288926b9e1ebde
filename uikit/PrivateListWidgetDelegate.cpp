/*
 * Paints each pop-up row in two layers, the standard item first and then the remove picture and
 * elided text, and watches presses on that picture. Painting and hit testing share one rectangle,
 * so the spot that reacts is the spot drawn. A hit stores the row in the combo, which removes it
 * shortly afterwards.
 */
#include "uikit/PrivateListWidgetDelegate.h"

#include "Framework/YkResourceMgr.h"
#include "uikit/CustomCombox.h"
#include "uikit/PrivateListWidget.h"
#include "uikit/UiKitZoom.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

PrivateListWidgetDelegate::PrivateListWidgetDelegate(PrivateListWidget *list, CustomCombox *combo)
    : QStyledItemDelegate(list)
    , m_pList(list)
    , m_pCombo(combo)
{
}

QRect PrivateListWidgetDelegate::pictureRect(const QRect &rowRect) const
{
    const int inset = m_pCombo->editFieldLeft();
    const QSize size = UiKitZoom::zoomedSize(m_pList->deletedPixmap().size());
    // The inset lines the picture up with the combo's edit field: row left 0, inset 10 and width
    // 16 put the centre at 18.
    const int cx = rowRect.left() + inset + size.width() / 2;
    const int cy = rowRect.top() + rowRect.height() / 2;
    QRect picture(QPoint(0, 0), size);
    picture.moveCenter(QPoint(cx, cy));
    return picture;
}

void PrivateListWidgetDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    const double zoom = YkResourceMgr::getZoomDPI();
    const int gap = int(zoom * 6);
    const int inset = m_pCombo->editFieldLeft();
    QRect textRect = option.rect;
    if (!m_pList->deletedPixmap().isNull()) {
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter->drawPixmap(pictureRect(option.rect), m_pList->deletedPixmap());
        painter->restore();
        // With row left 0, inset 10, icon width 16 and zoom 1.5, the gap is 9 and the text starts
        // at 34.
        textRect.setLeft(textRect.left() + inset - 1 + m_pCombo->iconSize().width() + gap);
    } else {
        textRect.setLeft(textRect.left() + inset);
    }
    const int row = index.row();
    // A row without an entry in the texts list still gets its background and picture, just no
    // text.
    if (!index.isValid() || row < 0 || row >= m_pList->m_lstTexts.size())
        return;
    const QFontMetrics metrics(m_pList->font());
    const QString text
        = metrics.elidedText(m_pList->m_lstTexts.at(row), Qt::ElideRight, int(textRect.width() * zoom));
    painter->save();
    painter->setFont(m_pList->font());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
    painter->restore();
}

bool PrivateListWidgetDelegate::editorEvent(
    QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() == QEvent::MouseButtonPress) {
        QMouseEvent *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && pictureRect(option.rect).contains(mouse->pos())) {
            m_pCombo->setRemovedRow(index.row());
            // The removal waits until this event has been handled, since the view and index are
            // still in use here. removeItem gets no argument, so the row must be stored first.
            QTimer::singleShot(10, m_pCombo, &CustomCombox::removeItem);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
