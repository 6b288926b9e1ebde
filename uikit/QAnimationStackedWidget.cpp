/*
 * Slides pages by animating one number, the current page's horizontal offset, down or up to 0. A
 * page change updates the two indexes, then starts the slide; each value step places the current
 * page at the offset and the previous one a full width beside it. A resize during a slide restarts
 * it from the offset reached.
 */
#include "uikit/QAnimationStackedWidget.h"

#include <QResizeEvent>
#include <QVariantAnimation>

QAnimationStackedWidget::QAnimationStackedWidget(QWidget *parent)
    : QWidget(parent)
{
    // Only the interpolated offsets are used; nothing is animated directly.
    m_pAnimation = new QVariantAnimation(this);
    m_pAnimation->setDuration(m_nDuration);
    connect(m_pAnimation, &QVariantAnimation::valueChanged, this, &QAnimationStackedWidget::onValueChanged);
    connect(m_pAnimation, &QVariantAnimation::finished, this, &QAnimationStackedWidget::moveFinished);
}

int QAnimationStackedWidget::addWidget(QWidget *page)
{
    const int index = m_lstPages.indexOf(page);
    if (index >= 0)
        return index;
    // The stack becomes the page's parent, which also hides the page; refreshVisibility shows it
    // when it is current or previous.
    page->setParent(this);
    m_lstPages.append(page);
    updateGeometry();
    return m_lstPages.size() - 1;
}

QSize QAnimationStackedWidget::sizeHint() const
{
    // Starts as an invalid size, so a stack without pages reports no preference.
    QSize size;
    for (QWidget *page : m_lstPages)
        size = size.expandedTo(page->sizeHint());
    return size;
}

QSize QAnimationStackedWidget::minimumSizeHint() const
{
    QSize size;
    for (QWidget *page : m_lstPages)
        size = size.expandedTo(page->minimumSizeHint());
    return size;
}

QWidget *QAnimationStackedWidget::currentWidget() const
{
    // An empty stack has current index 0 too, and gives null here.
    return m_lstPages.value(m_nCurrentIndex, nullptr);
}

bool QAnimationStackedWidget::isAnimating() const
{
    return m_pAnimation->state() == QAbstractAnimation::Running;
}

void QAnimationStackedWidget::setCurrentIndex(int index)
{
    // An index past the last page has nothing to show: it is ignored like a negative one.
    if (index < 0 || index >= m_lstPages.size() || index == m_nCurrentIndex)
        return;
    m_nPreviousIndex = m_nCurrentIndex;
    m_nCurrentIndex = index;
    // Turning back mid-slide goes on from where the returning page stands: at width 400 with
    // offset 100 it is at -300, and the distance is 400 - 100 = 300.
    const int distance = width() - qAbs(m_nOffset);
    startSlide(m_nCurrentIndex > m_nPreviousIndex ? distance : -distance);
    // Sent as the slide begins, after moveStart; moveFinished marks its end.
    emit currentChanged();
}

void QAnimationStackedWidget::setCurrentWidget(QWidget *page)
{
    const int index = m_lstPages.indexOf(page);
    if (index < 0 || index == m_nCurrentIndex)
        return;
    setCurrentIndex(index);
}

void QAnimationStackedWidget::refreshVisibility()
{
    for (int i = 0; i < m_lstPages.size(); ++i)
        m_lstPages.at(i)->setVisible(i == m_nCurrentIndex || i == m_nPreviousIndex);
}

void QAnimationStackedWidget::startSlide(int start)
{
    // Stopping a slide before its end does not emit finished, so an interrupted slide sends
    // moveStart again without a moveFinished between.
    m_pAnimation->stop();
    refreshVisibility();
    const int w = width();
    // A stack without width has nowhere to slide: the change is immediate.
    const int duration = w > 0 ? m_nDuration * qAbs(start) / w : 0;
    m_pAnimation->setDuration(qMax(duration, 0));
    m_pAnimation->setStartValue(w > 0 ? start : 0);
    m_pAnimation->setEndValue(0);
    emit moveStart();
    m_pAnimation->start();
}

void QAnimationStackedWidget::onValueChanged(QVariant value)
{
    m_nOffset = value.toInt();
    const int w = width();
    if (QWidget *current = m_lstPages.value(m_nCurrentIndex, nullptr))
        current->move(m_nOffset, 0);
    if (m_nPreviousIndex == m_nCurrentIndex)
        return;
    if (QWidget *previous = m_lstPages.value(m_nPreviousIndex, nullptr)) {
        // At width 400, offset 300 puts the old page at -100 when moving to a higher index; offset
        // -300 puts it at 100 when moving to a lower one.
        const int x = m_nCurrentIndex > m_nPreviousIndex ? m_nOffset - w : m_nOffset + w;
        previous->move(x, 0);
    }
}

void QAnimationStackedWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    for (QWidget *page : qAsConst(m_lstPages))
        page->resize(size());
    // A slide under way goes on from where the page is now, so nothing jumps.
    if (isAnimating())
        startSlide(m_nOffset);
    else
        refreshVisibility();
}
