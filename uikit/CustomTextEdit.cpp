#include "uikit/CustomTextEdit.h"

#include "uikit/TextWidget.h"

#include <QEvent>

CustomTextEdit::CustomTextEdit(QWidget *parent)
    : QTextEdit(parent)
{
    m_pOverlay = new TextWidget(this);
    m_pOverlay->hide();
    m_pOverlay->installEventFilter(this);
    // Clicks on the placeholder reach the edit below, so it still takes the focus.
    m_pOverlay->setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

void CustomTextEdit::setTipText(const QString &text)
{
    m_strTipText = text;
    m_pOverlay->setText(text);
    m_pOverlay->ensurePolished();
    viewport()->update();
    update();
}

void CustomTextEdit::paintEvent(QPaintEvent *event)
{
    QTextEdit::paintEvent(event);
    refreshTip();
}

// Shown or hidden outside a paint as well: a placeholder first shown from
// within the edit's own paint does not reach the screen until something
// else repaints it.
void CustomTextEdit::refreshTip()
{
    if (hasFocus() || !toPlainText().isEmpty() || m_strTipText.isEmpty()) {
        m_pOverlay->hide();
        return;
    }
    m_pOverlay->setGeometry(rect().adjusted(11, 4, 0, 0));
    if (m_clrTipText.isValid())
        m_pOverlay->setColor(m_clrTipText);
    m_pOverlay->show();
    m_pOverlay->raise();
}

void CustomTextEdit::showEvent(QShowEvent *event)
{
    QTextEdit::showEvent(event);
    refreshTip();
}

void CustomTextEdit::focusOutEvent(QFocusEvent *event)
{
    m_pOverlay->show();
    m_pOverlay->raise();
    QTextEdit::focusOutEvent(event);
}

bool CustomTextEdit::eventFilter(QObject *watched, QEvent *event)
{
    // The placeholder only paints; it never takes input.
    if (watched == m_pOverlay)
        return event->type() != QEvent::Paint;
    return QTextEdit::eventFilter(watched, event);
}
