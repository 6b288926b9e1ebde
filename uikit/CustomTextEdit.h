/*
 * Declares a text edit that keeps its hint text and colour itself and leaves the drawing to a
 * second widget laid over it.
 */
#pragma once

#include <QColor>
#include <QTextEdit>

class TextWidget;

// Multi-line text edit with a painted, word-wrapped placeholder shown while it
// is empty and without focus.
class CustomTextEdit : public QTextEdit
{
    Q_OBJECT
    Q_PROPERTY(QColor tipTextClr READ tipTextClr WRITE setTipTextClr)

public:
    explicit CustomTextEdit(QWidget *parent = nullptr);

    void setTipText(const QString &text);
    QString tipText() const { return m_strTipText; }
    QColor tipTextClr() const { return m_clrTipText; }
    void setTipTextClr(const QColor &color) { m_clrTipText = color; }
    TextWidget *overlay() const { return m_pOverlay; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Decides from focus, content and hint text whether the overlay shows, and positions it;
    // paintEvent() and showEvent() both end in it.
    void refreshTip();

    QString m_strTipText;
    // While this is invalid, the overlay keeps whatever colour it has.
    QColor m_clrTipText;
    TextWidget *m_pOverlay;
};
