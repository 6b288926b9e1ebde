/*
 * Lets the style draw the button with its text taken out, then draws icon and text itself from the
 * left margin.
 */
#include "Tavrilo/AlignToolbutton.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

AlignToolbutton::AlignToolbutton(QWidget *parent)
    : QToolButton(parent)
{
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

void AlignToolbutton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    const QString strText = option.text;
    option.text.clear();
    // Without this flag the style is not asked for a menu arrow, which could collide with the
    // text.
    option.features &= ~QStyleOptionToolButton::HasMenu;
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
    const int nMargin = 8;
    QRect textRect = rect().adjusted(nMargin, 0, -nMargin, 0);
    if (!option.icon.isNull()) {
        painter.drawPixmap(textRect.left(), (height() - option.iconSize.height()) / 2,
            option.icon.pixmap(option.iconSize, isEnabled() ? QIcon::Normal : QIcon::Disabled));
        // Example: a 16 pixel wide icon puts the text at 8 + 16 + 4 = 28.
        textRect.setLeft(textRect.left() + option.iconSize.width() + 4);
    }
    painter.drawItemText(textRect, Qt::AlignLeft | Qt::AlignVCenter, palette(), isEnabled(), strText,
        QPalette::ButtonText);
}
