/*
 * Hides a view's real scroll bars and lays overlay bars over it that mirror them. The constructor
 * creates the overlays and stores them as properties of the view, where the other methods look
 * them up. Value and range travel by signals; visibility, steps and position are set in
 * transientScrollCustom, which runs on forwarded events, on a range change under the mouse and on
 * the delayed leave check. The real bars still do the scrolling.
 */
#include "uikit/TransientScrollBar.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

namespace {
const char *const kVertical = "VScrollBar";
const char *const kHorizontal = "HScrollBar";
} // namespace

TransientScrollBar::TransientScrollBar(QObject *parent, QAbstractScrollArea *view, int mode)
    : QObject(parent)
    , m_pView(view)
    , m_nMode(mode)
{
    replaceScrollBars();
    // The signal carries a pointer to an event on the emitter's stack, so the slot must run before
    // emit returns, as it does within one thread.
    connect(this, &TransientScrollBar::sgRefreshTransientScrollBar, this,
        &TransientScrollBar::transientScrollCustom);
}

QScrollBar *TransientScrollBar::overlayOf(QObject *view, const char *name)
{
    return view ? view->property(name).value<QScrollBar *>() : nullptr;
}

void TransientScrollBar::replaceScrollBars()
{
    if (!m_pView)
        return;
    if (QScrollBar *bar = attach(Qt::Vertical))
        m_pView->setProperty(kVertical, QVariant::fromValue(bar));
    if (QScrollBar *bar = attach(Qt::Horizontal))
        m_pView->setProperty(kHorizontal, QVariant::fromValue(bar));
}

QScrollBar *TransientScrollBar::attach(Qt::Orientation orientation)
{
    const bool vertical = orientation == Qt::Vertical;
    const Qt::ScrollBarPolicy policy
        = vertical ? m_pView->verticalScrollBarPolicy() : m_pView->horizontalScrollBarPolicy();
    // A direction the owner switched off gets no overlay. It also means that a second object on
    // the same view attaches nothing, since the first one has switched the policies off.
    if (policy == Qt::ScrollBarAlwaysOff)
        return nullptr;
    if (vertical)
        m_pView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    else
        m_pView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QScrollBar *real = vertical ? m_pView->verticalScrollBar() : m_pView->horizontalScrollBar();
    QScrollBar *overlay = new QScrollBar(orientation, m_pView);
    overlay->hide();
    // Starts with nothing to scroll, so the bar stays hidden until the real bar reports a range.
    overlay->setRange(0, 0);
    // The links run both ways and still come to rest, because setValue signals only when the value
    // differs.
    connect(real, &QScrollBar::valueChanged, overlay, &QScrollBar::setValue);
    connect(real, &QScrollBar::rangeChanged, overlay, &QScrollBar::setRange);
    connect(overlay, &QScrollBar::valueChanged, real, &QScrollBar::setValue);
    connect(overlay, &QScrollBar::rangeChanged, this, &TransientScrollBar::slScrollBarRangedChanged);
    return overlay;
}

bool TransientScrollBar::transientScrollCustom(QEvent *event)
{
    QScrollBar *vertical = overlayOf(m_pView, kVertical);
    QScrollBar *horizontal = overlayOf(m_pView, kHorizontal);
    const bool shown = (vertical && vertical->isVisible()) || (horizontal && horizontal->isVisible());
    bool show = shown;
    bool place = false;
    switch (event->type()) {
    case QEvent::Enter:
        show = true;
        place = true;
        break;
    case QEvent::Leave:
        // While the view still counts as under the mouse, hiding is put off: after 20 ms the timer
        // sends another leave through here, and so on until the mouse is gone.
        if (m_pView && m_pView->underMouse() && shown)
            QTimer::singleShot(20, this, &TransientScrollBar::onEmitQEventLeave);
        else
            show = false;
        break;
    case QEvent::Resize:
        place = true;
        break;
    default:
        break;
    }
    const QPair<QScrollBar *, QScrollBar *> pairs[]
        = {{vertical, m_pView ? m_pView->verticalScrollBar() : nullptr},
            {horizontal, m_pView ? m_pView->horizontalScrollBar() : nullptr}};
    for (const auto &pair : pairs) {
        QScrollBar *overlay = pair.first;
        if (!overlay)
            continue;
        // A maximum of 0 means the content fits, so the bar stays hidden even on enter.
        if (overlay->maximum() < 1) {
            overlay->hide();
            continue;
        }
        overlay->setVisible(show);
        if (show) {
            // The links made in attach carry value and range only; without the page step the
            // overlay's handle would have the wrong length.
            overlay->setPageStep(pair.second->pageStep());
            overlay->setSingleStep(pair.second->singleStep());
        }
    }
    // Comes after the loop because placeScrollBars skips bars that are not visible yet.
    if (show && place)
        placeScrollBars(m_pView, vertical, horizontal);
    return true;
}

void TransientScrollBar::onEmitQEventLeave()
{
    QEvent leave(QEvent::Leave);
    emit sgRefreshTransientScrollBar(&leave);
}

void TransientScrollBar::slScrollBarRangedChanged()
{
    // Works only when called through a signal: on a direct call sender() is null and nothing
    // happens.
    QScrollBar *overlay = qobject_cast<QScrollBar *>(sender());
    QAbstractItemView *view = overlay ? qobject_cast<QAbstractItemView *>(overlay->parent()) : nullptr;
    if (!view || view != m_pView)
        return;
    if (!overlayOf(view, kVertical) || !overlayOf(view, kHorizontal) || !view->underMouse())
        return;
    // With both overlays present and the mouse over the view, a new range is treated as an enter,
    // so a bar appears or goes as the content grows or shrinks.
    QEvent enter(QEvent::Enter);
    transientScrollCustom(&enter);
}

void TransientScrollBar::placeScrollBars(
    QAbstractScrollArea *view, QScrollBar *vertical, QScrollBar *horizontal)
{
    const int w = view->width();
    const int h = view->height();
    if (vertical && vertical->isVisible() && vertical->parent() == view) {
        vertical->raise();
        // In a view 300 wide with a bar 10 wide, x is 286 for modes 0 and 1, and 290 from mode 2
        // on.
        const int x = m_nMode >= 2 ? w - vertical->width() : w - vertical->width() - 4;
        int top = 0;
        QTableView *table = qobject_cast<QTableView *>(view);
        if (m_nMode == 0 && table)
            top = table->horizontalHeader()->height();
        if (vertical->height() != h - top)
            vertical->setFixedHeight(h - top);
        const QRect geometry(x, top, vertical->width(), h - top);
        if (vertical->geometry() != geometry)
            vertical->setGeometry(geometry);
    }
    if (horizontal && horizontal->isVisible()) {
        horizontal->raise();
        const QRect geometry(0, h - horizontal->height(), w, horizontal->height());
        if (horizontal->geometry() != geometry)
            horizontal->setGeometry(geometry);
    }
}
