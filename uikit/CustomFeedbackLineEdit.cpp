/*
 * Paints a hint over an empty line edit after the base class has drawn the field. The text is kept
 * apart from Qt's own placeholder text, so QLineEdit never draws it itself. Focus, content and the
 * stored hint are checked afresh in each paint.
 */
#include "uikit/CustomFeedbackLineEdit.h"

#include "Framework/YkProductInfo.h"
#include "Framework/YkResourceMgr.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOptionFrame>

CustomFeedbackLineEdit::CustomFeedbackLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
}

void CustomFeedbackLineEdit::setTipText(const QString &text)
{
    m_strTipText = text;
    // QLineEdit knows nothing of this text, so the repaint has to be asked for.
    update();
}

void CustomFeedbackLineEdit::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    if (hasFocus() && !m_bShowTipOnFocus)
        return;
    if (!text().isEmpty() || m_strTipText.isEmpty())
        return;
    QStyleOptionFrame option;
    initStyleOption(&option);
    QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    area.setLeft(area.left() + 4);
    QColor color = YkProductInfo::instance()->brand() == QLatin1String("Plimsoll") ? QColor("#b9b3b8")
                                                                                   : QColor(Qt::lightGray);
    // A valid tipTextClr wins over the brand's default colour; the initial, invalid one keeps that
    // default.
    if (m_clrTipText.isValid())
        color = m_clrTipText;
    QString family
        = YkProductInfo::instance()->extendParam("fontFamily", YkResourceMgr::instance()->currentLanguage());
    if (family.isEmpty())
        family = QStringLiteral("Tahoma");
    QFont font(family);
    // Only the family is replaced; the size follows the application font.
    font.setPointSize(QApplication::font().pointSize());
    QPainter painter(this);
    painter.setPen(color);
    painter.setFont(font);
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, m_strTipText);
}
