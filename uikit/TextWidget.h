/*
 * Stores a text and a colour for paintEvent to read; the setters do not ask for a repaint, and an
 * invalid colour leaves the brand's default grey.
 */
#pragma once

#include <QColor>
#include <QWidget>

// Overlay of CustomTextEdit: draws the placeholder, word-wrapped, and nothing else.
class TextWidget : public QWidget
{
    Q_OBJECT
public:
    explicit TextWidget(QWidget *parent = nullptr);

    void setText(const QString &text) { m_strText = text; }
    QString text() const { return m_strText; }
    void setColor(const QColor &color) { m_clrText = color; }
    QColor color() const { return m_clrText; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_strText;
    QColor m_clrText;
};
