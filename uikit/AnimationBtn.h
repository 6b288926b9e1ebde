#pragma once

#include <QPushButton>

class QPropertyAnimation;

// Push button that stays narrow and shows no text until the mouse rests on it;
// then it widens to reveal its text.
class AnimationBtn : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(QSize BtnSize READ btnSize WRITE setBtnSize)
    Q_PROPERTY(int nMargin READ margin WRITE setMargin)

public:
    explicit AnimationBtn(QWidget *parent = nullptr);
    ~AnimationBtn() override;

    QSize btnSize() const { return m_szBtn; }
    void setBtnSize(const QSize &size) { m_szBtn = size; }
    int margin() const { return m_nMargin; }
    void setMargin(int margin) { m_nMargin = margin; }

    void setText(const QString &text);
    QString hoverText() const { return m_strHoverText; }
    void setExpanded(bool expanded);
    bool isExpanded() const { return m_bExpanded; }
    void setKeepExpanded(bool keep) { m_bKeepExpanded = keep; }
    QPropertyAnimation *widthAnimation() const { return m_pAnimation; }

    QSize sizeHint() const override;
    // Widened, the whole text; narrow, the icon with the skin's padding, so
    // a full row can let the widened button have its room.
    QSize minimumSizeHint() const override;

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void initAnimation();
    void animateExpand(bool expand);
    QSize textExtent() const;

    QString m_strHoverText;
    QPropertyAnimation *m_pAnimation = nullptr;
    QSize m_szBtn;
    bool m_bExpanded = false;
    bool m_bKeepExpanded = false;
    int m_nMargin = 16;
};
