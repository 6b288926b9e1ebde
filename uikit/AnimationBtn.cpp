#include "uikit/AnimationBtn.h"

#include "Framework/YkResourceMgr.h"

#include <QPropertyAnimation>

AnimationBtn::AnimationBtn(QWidget *parent)
    : QPushButton(parent)
    , m_szBtn(40, 40)
{
    ensurePolished(); // the skin may set BtnSize and nMargin
    initAnimation();
}

AnimationBtn::~AnimationBtn() { }

void AnimationBtn::initAnimation()
{
    setMaximumSize(m_szBtn);
    m_pAnimation = new QPropertyAnimation(this, "maximumSize", this);
    m_pAnimation->setStartValue(m_szBtn);
    m_pAnimation->setEndValue(m_szBtn);
    m_pAnimation->setDuration(300);
    m_pAnimation->setEasingCurve(QEasingCurve::OutQuad);
    setAttribute(Qt::WA_MouseTracking, true);
    updateGeometry();
}

void AnimationBtn::setText(const QString &text)
{
    if (m_strHoverText.isEmpty()) {
        m_strHoverText = text;
        QPushButton::setText(QString());
        return;
    }
    QPushButton::setText(text);
}

QSize AnimationBtn::textExtent() const
{
    const double width
        = YkResourceMgr::getZoomDPI() * m_nMargin + fontMetrics().horizontalAdvance(m_strHoverText);
    return QSize(int(width), 0);
}

void AnimationBtn::setExpanded(bool expanded)
{
    m_bExpanded = expanded;
    QPushButton::setText(expanded ? m_strHoverText : QString());
    setMaximumSize(expanded ? m_szBtn + textExtent() : m_szBtn);
}

QSize AnimationBtn::sizeHint() const
{
    return m_bExpanded ? m_szBtn + textExtent() : m_szBtn;
}

void AnimationBtn::enterEvent(QEvent *event)
{
    QPushButton::enterEvent(event);
    animateExpand(true);
}

void AnimationBtn::leaveEvent(QEvent *event)
{
    QPushButton::leaveEvent(event);
    if (!m_bKeepExpanded)
        animateExpand(false);
}

void AnimationBtn::animateExpand(bool expand)
{
    m_bExpanded = expand;
    QPushButton::setText(expand ? m_strHoverText : QString());
    m_pAnimation->stop();
    m_pAnimation->setDuration(expand ? 300 : 100);
    // Every run starts from the collapsed size: a collapse is there at its first step.
    m_pAnimation->setEndValue(expand ? m_szBtn + textExtent() : m_szBtn);
    m_pAnimation->start();
}
