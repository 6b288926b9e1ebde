#include "uikit/AnimationBtn.h"

#include "Framework/YkResourceMgr.h"

#include <QPropertyAnimation>
#include <QStyle>
#include <QStyleOptionButton>

AnimationBtn::AnimationBtn(QWidget *parent)
    : QPushButton(parent)
    , m_szBtn(40, 40)
{
    ensurePolished(); // the skin may set BtnSize and nMargin
    initAnimation();
    // Styled already, a button named afterwards would miss the skin's rules
    // by its name (its icon): it is styled again when named.
    connect(this, &QObject::objectNameChanged, this, [this] {
        style()->unpolish(this);
        style()->polish(this);
    });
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

// The width the text adds to the collapsed button. The button holds its
// icon beside the text, and the skin's padding and border around both: the
// style measures those, so the widened button never cuts the text.
QSize AnimationBtn::textExtent() const
{
    const int nMargin = int(YkResourceMgr::getZoomDPI() * m_nMargin);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text = m_strHoverText;
    QSize szContents(fontMetrics().horizontalAdvance(m_strHoverText), fontMetrics().height());
    if (!icon().isNull())
        szContents = QSize(szContents.width() + iconSize().width() + 4, qMax(szContents.height(), iconSize().height()));
    const QSize szWhole = style()->sizeFromContents(QStyle::CT_PushButton, &option, szContents, this);
    const int nWidth = qMax(m_szBtn.width() + nMargin + fontMetrics().horizontalAdvance(m_strHoverText),
        szWhole.width() + nMargin);
    return QSize(nWidth - m_szBtn.width(), 0);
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

QSize AnimationBtn::minimumSizeHint() const
{
    if (m_bExpanded)
        return m_szBtn + textExtent();
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    const QSize szIcon = icon().isNull() ? QSize(0, fontMetrics().height()) : iconSize();
    const QSize szWhole = style()->sizeFromContents(QStyle::CT_PushButton, &option, szIcon, this);
    return QSize(qMin(m_szBtn.width(), szWhole.width()), m_szBtn.height());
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
