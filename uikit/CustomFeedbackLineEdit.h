#pragma once

#include <QColor>
#include <QLineEdit>

// Line edit that paints its own placeholder text in a skin colour and the
// product's font.
class CustomFeedbackLineEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(QColor tipTextClr READ tipTextClr WRITE setTipTextClr)

public:
    explicit CustomFeedbackLineEdit(QWidget *parent = nullptr);

    void setTipText(const QString &text);
    QString tipText() const { return m_strTipText; }
    void setShowTipOnFocus(bool show) { m_bShowTipOnFocus = show; }
    QColor tipTextClr() const { return m_clrTipText; }
    void setTipTextClr(const QColor &color) { m_clrTipText = color; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_strTipText;
    QColor m_clrTipText;
    bool m_bShowTipOnFocus = true;
};
