/*
 * Draws one selectable list row with an optional in-place name editor. The full name is kept in
 * m_strName, while the label may show only a shortened form, so every change of name or width
 * elides again from the full text. The checked state is held as a property on the label and
 * mirrored by the arrow button. Mouse input arrives through the event filter, which reports a
 * click on the name area to the owner as a signal.
 */
#include "watermark/WhaterMarkMenuListItem.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

WhaterMarkMenuListItem::WhaterMarkMenuListItem(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("WhaterMarkMenuListItem");
    resize(210, 26);
    auto *outer = new QHBoxLayout(this);
    outer->setObjectName("horizontalLayout_2");
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *bg = new QFrame(this);
    bg->setObjectName("frmBg");
    bg->setFrameShape(QFrame::NoFrame);
    bg->setFrameShadow(QFrame::Plain);
    outer->addWidget(bg);
    auto *row = new QHBoxLayout(bg);
    row->setObjectName("horizontalLayout_3");
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    auto *arrow = new QFrame(bg);
    arrow->setObjectName("frmPopViewArrow");
    auto *arrowLayout = new QVBoxLayout(arrow);
    arrowLayout->setObjectName("verticalLayout");
    arrowLayout->setContentsMargins(0, 0, 0, 0);
    m_pBtnArrow = new QToolButton(arrow);
    m_pBtnArrow->setObjectName("btnArrow");
    m_pBtnArrow->setFocusPolicy(Qt::NoFocus);
    arrowLayout->addWidget(m_pBtnArrow);
    row->addWidget(arrow);
    m_pFrmBtn = new QFrame(bg);
    m_pFrmBtn->setObjectName("frmBtn");
    m_pFrmBtn->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    row->addWidget(m_pFrmBtn);
    auto *btnLayout = new QHBoxLayout(m_pFrmBtn);
    btnLayout->setObjectName("horizontalLayout");
    btnLayout->setSpacing(0);
    btnLayout->setContentsMargins(6, 0, 0, 0);
    m_pLabName = new QLabel(m_pFrmBtn);
    m_pLabName->setObjectName("labWMName");
    // Ignored lets the layout set the label's width whatever the text, so a long name is elided
    // instead of widening the row.
    m_pLabName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_pLabName->installEventFilter(this);
    btnLayout->addWidget(m_pLabName, 1);
    m_pNameEdit = new QLineEdit(m_pFrmBtn);
    m_pNameEdit->setObjectName("NameEdit");
    btnLayout->addWidget(m_pNameEdit, 1);
    m_pBtnEdit = new QToolButton(m_pFrmBtn);
    m_pBtnEdit->setObjectName("btnEdit");
    btnLayout->addWidget(m_pBtnEdit);
    // The editor shares the label's place in the layout, so one is hidden while the other shows.
    // The edit button stays hidden until setChecked() reveals it.
    m_pNameEdit->hide();
    m_pBtnEdit->hide();
    m_pFrmBtn->installEventFilter(this);
    m_pBtnArrow->installEventFilter(this);
    connect(m_pBtnEdit, &QToolButton::clicked, this, &WhaterMarkMenuListItem::startEditName);
    // Qt emits editingFinished on Return and also when the field loses focus, so clicking into
    // another focusable widget commits the name too.
    connect(m_pNameEdit, &QLineEdit::editingFinished, this, &WhaterMarkMenuListItem::finishEditName);
}

// Style sheet rules that select on a dynamic property are not evaluated again when it changes;
// unpolishing and polishing the widget makes the new value visible.
void WhaterMarkMenuListItem::setProperty(QWidget *widget, const char *name, const QVariant &value)
{
    widget->setProperty(name, value);
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

void WhaterMarkMenuListItem::setItemInfo(const QString &strName, bool bChecked, int nKind)
{
    m_nKind = nKind;
    m_pBtnArrow->setCheckable(true);
    // Auto-exclusion works among buttons of one parent, and each arrow sits alone in its own
    // frame, so checking one row does not uncheck another; that takes a setChecked(false) on the
    // other row.
    m_pBtnArrow->setAutoExclusive(true);
    m_pBtnArrow->setChecked(bChecked);
    setProperty(m_pBtnArrow, "btnType", nKind);
    setProperty(m_pLabName, "IsChecked", bChecked);
    m_strName = strName;
    setElidedName(strName);
}

void WhaterMarkMenuListItem::setChecked(bool bChecked)
{
    setProperty(m_pLabName, "IsChecked", bChecked);
    m_pBtnArrow->setChecked(bChecked);
    // The first two entries of the library, the defaults, keep their names.
    const int value = m_value.toInt();
    // The value from setData() must be in place before this runs. An unset value converts to 0 and
    // counts as a default entry. A kind 3 row with value 2 shows the edit button when checked;
    // with value 1 it never does.
    if (m_nKind == 3 && value != 0 && value != 1) {
        m_pBtnEdit->setVisible(bChecked);
        if (!bChecked)
            m_pNameEdit->hide();
    }
}

// Reads the label's property, not the arrow, because a click checks the arrow alone. While
// sigListItemClicked is being handled, this still gives the state from before the click, until
// setChecked() is called.
bool WhaterMarkMenuListItem::isChecked() const
{
    return m_pLabName->property("IsChecked").toBool();
}

void WhaterMarkMenuListItem::setName(const QString &strName)
{
    m_strName = strName;
    setElidedName(strName);
}

void WhaterMarkMenuListItem::startEditName()
{
    m_pLabName->hide();
    // The editor starts from the full name, since the label's text may be cut short.
    m_pNameEdit->setText(m_strName);
    m_pNameEdit->show();
    m_pNameEdit->setFocus();
}

void WhaterMarkMenuListItem::finishEditName()
{
    const QString name = m_pNameEdit->text();
    // The signal goes out before m_strName changes, so a directly connected slot still gets the
    // old name from getName() and the new one as the argument.
    emit sgWaterMarkNameChenged(name);
    m_pLabName->show();
    m_pNameEdit->hide();
    m_strName = name;
    setElidedName(name);
}

// Fits the text to the label's present width. At a width of 100, a name 100 wide is shown whole
// and clears the tool tip, while one 140 wide is cut with an ellipsis and keeps its full text in
// the tool tip.
void WhaterMarkMenuListItem::setElidedName(const QString &strText)
{
    const QFontMetrics metrics(m_pLabName->font());
    const int width = m_pLabName->width();
    if (metrics.horizontalAdvance(strText) <= width) {
        m_pLabName->setText(strText);
        m_pLabName->setToolTip(QString());
    } else {
        m_pLabName->setText(metrics.elidedText(strText, Qt::ElideRight, width));
        m_pLabName->setToolTip(strText);
    }
}


bool WhaterMarkMenuListItem::eventFilter(QObject *watched, QEvent *event)
{
    // The label's width comes from the layout once the row is laid out.
    if (watched == m_pLabName && event->type() == QEvent::Resize)
        setElidedName(m_strName);
    // The label ignores mouse events, so Qt hands a click on the name up to this frame and it is
    // caught here as well.
    if (watched == m_pFrmBtn && event->type() == QEvent::MouseButtonRelease) {
        // Signals are blocked so that checking the arrow emits no toggled(); restoring the earlier
        // state keeps an outer block intact.
        const bool bBlocked = m_pBtnArrow->blockSignals(true);
        m_pBtnArrow->setChecked(true);
        m_pBtnArrow->blockSignals(bBlocked);
        emit sigListItemClicked(this);
    } else if (watched == m_pBtnArrow) {
        // The check button only shows the state; it never toggles by itself.
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            // Returning true ends delivery here, while other events, such as painting, still reach
            // the button.
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
