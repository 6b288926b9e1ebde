/*
 * Keeps the entries' texts and data in two parallel lists inside the drop-down's list widget,
 * whose rows are blank items that supply only the count and the current index. Adding and removing
 * change both lists and the rows together, and painting looks the text up by index. Removal acts
 * on m_nRemovedRow, which must be set beforehand. The box hides itself when its last entry goes.
 */
#include "uikit/CustomCombox.h"

#include "uikit/PrivateListWidget.h"
#include "uikit/UiKitZoom.h"

#include <QStyleOptionComboBox>
#include <QStylePainter>

CustomCombox::CustomCombox(QWidget *parent)
    : QComboBox(parent)
{
    m_pList = new PrivateListWidget(this);
    m_pList->setObjectName("privateListWidget");
    m_pList->setMouseTracking(true);
    // The skin sets the remove picture on "privateListWidget" before first use.
    m_pList->ensurePolished();
    ensurePolished();
    // The combo box must take the list widget's own model before the view, because a QListWidget
    // does not accept another model.
    setModel(m_pList->model());
    setView(m_pList);
    setEditable(false);
    setMinimumContentsLength(20);
    hide();
}

void CustomCombox::addItem(const QString &text, const QVariant &data)
{
    m_pList->m_lstTexts.append(text);
    m_pList->m_lstData.append(data);
    m_pList->addItem(new QListWidgetItem());
    show();
}

// Hands out the live list: changing its length would break the pairing with texts and rows.
QList<QVariant> &CustomCombox::getDataList()
{
    return m_pList->m_lstData;
}

QStringList CustomCombox::texts() const
{
    return m_pList->m_lstTexts;
}

void CustomCombox::removeItem()
{
    const int row = m_nRemovedRow;
    if (row < 0 || row >= m_pList->m_lstTexts.size())
        return;
    m_pList->m_lstTexts.removeAt(row);
    m_pList->m_lstData.removeAt(row);
    m_pList->clear();
    for (int i = 0; i < m_pList->m_lstTexts.size(); ++i)
        m_pList->addItem(new QListWidgetItem());
    // Removing row 1 of 3 makes the former row 2 current, now at row 1.
    if (m_pList->m_lstTexts.isEmpty())
        hide();
    else
        m_pList->setCurrentRow(row);
}

void CustomCombox::hidePopup()
{
    // The release after a press on a remove picture asks to close the pop-up;
    // it stays open so the user can go on removing.
    if (m_nRemovedRow >= 0 && count() > 0) {
        // The mark holds the pop-up open for one request only; the next one closes it.
        m_nRemovedRow = -1;
        return;
    }
    QComboBox::hidePopup();
}

void CustomCombox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    if (!m_pList->deletedPixmap().isNull()) {
        const QSize size = UiKitZoom::zoomedSize(m_pList->deletedPixmap().size());
        option.currentIcon = QIcon(m_pList->deletedPixmap().scaled(size));
        option.iconSize = size;
    }
    const int index = currentIndex();
    if (index >= 0 && index < m_pList->m_lstTexts.size())
        option.currentText = m_pList->m_lstTexts.at(index);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    // Negative means not measured yet, so the style is asked once.
    if (m_nEditFieldLeft < 0)
        m_nEditFieldLeft
            = style()
                  ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this)
                  .left();
}
