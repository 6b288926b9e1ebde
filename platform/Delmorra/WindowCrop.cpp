/*
 * Polls another program's window on a timer, paints its picture in a child widget of the dialog
 * and turns mouse drags into a new crop rectangle. Mouse positions get the scroll offset added, so
 * hit tests, drags and the crop all work in window pixels. Scrolling makes a round trip: the wheel
 * and drags send a request through the callback, and the view moves only when ScrollTo comes back.
 * WindowCrop owns the callback thread and looks after the view, which the dialog may delete first.
 */
#include "WindowCrop.h"

#include "CallbackThread.h"
#include "EngineLog.h"
#include "EngineOptions.h"

#include "os/WindowSystem.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace delmorra {

namespace {
constexpr int kPollMs = 200;
constexpr int kGrip = 6; // pixels either side of an edge that take it
constexpr int kMinCrop = 16;
const QColor kShade(0, 0, 0, 110);
const QColor kFrame(0x2f, 0x9b, 0xff);
constexpr int kWheelStep = 60; // pixels per notch of the wheel
constexpr int kRequestSettleMs = 300; // time the dialog has to answer a scroll request

// ScRect's right and bottom lie one past the last pixel, while both of QRect's corners are inside.
// {10, 20, 110, 70} becomes corners (10, 20) and (109, 69), 100 by 50 pixels; toScRect adds the
// one back.
QRect fromScRect(const ScRect &r)
{
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

ScRect toScRect(const QRect &r)
{
    return ScRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}
} // namespace

WindowCropView::WindowCropView(QWidget *pDialog, ScWindow target, const QRect &rcCrop,
    CWindowCropCallback *callback, CallbackThread *pCallbacks)
    : QWidget(pDialog)
    , m_hTarget(target)
    , m_rcCrop(rcCrop)
    , m_pCallback(callback)
    , m_pCallbacks(pCallbacks)
{
    setObjectName(QStringLiteral("DelmorraWindowCrop"));
    setMouseTracking(true);
    m_timer.setInterval(kPollMs);
    connect(&m_timer, &QTimer::timeout, this, &WindowCropView::poll);
    m_timer.start();
    // The first poll runs at once rather than after kPollMs, so reports can be posted before the
    // constructor returns.
    poll();
}

void WindowCropView::report(std::function<void(CWindowCropCallback *)> call)
{
    if (!m_pCallback)
        return;
    CWindowCropCallback *callback = m_pCallback;
    m_pCallbacks->post([callback, call] { call(callback); });
}

void WindowCropView::poll()
{
    if (m_bGone)
        return;
    WindowSystem *pWindows = WindowSystem::instance();
    if (!pWindows->isWindow(WId(m_hTarget))) {
        m_bGone = true;
        m_timer.stop();
        engineLog("window crop: window 0x%llx is gone", (unsigned long long)m_hTarget);
        report([](CWindowCropCallback *c) { c->OnWindowDestroy(); });
        return;
    }
    const bool bMinimized = pWindows->isMinimized(WId(m_hTarget));
    if (bMinimized != m_bMinimized) {
        m_bMinimized = bMinimized;
        report([bMinimized](CWindowCropCallback *c) {
            if (bMinimized)
                c->OnWindowMinimized();
            else
                c->OnWindowRestored();
        });
    }
    const QImage picture = pWindows->windowPicture(WId(m_hTarget));
    if (picture.isNull())
        return;
    m_picture = picture;
    // m_szWindow starts invalid, so the first picture always counts as a resize; an empty crop
    // then becomes the whole window, without OnWindowCropChanged.
    if (picture.size() != m_szWindow) {
        m_szWindow = picture.size();
        if (m_rcCrop.isEmpty())
            m_rcCrop = QRect(QPoint(0, 0), m_szWindow);
        const int w = m_szWindow.width(), h = m_szWindow.height();
        report([w, h](CWindowCropCallback *c) { c->OnWindowResize(w, h); });
    }
    update();
}

void WindowCropView::requestScroll(QPoint pt)
{
    // A picture 1000 high in a view 400 high can scroll down to 600; one that fits stays at 0.
    const QPoint ptMax(qMax(0, m_szWindow.width() - width()), qMax(0, m_szWindow.height() - height()));
    pt = QPoint(qBound(0, pt.x(), ptMax.x()), qBound(0, pt.y(), ptMax.y()));
    const QPoint ptBase = scrollBase();
    if (pt == ptBase)
        return;
    // Set before reporting, so that the next wheel step counts from here even while the dialog has
    // not answered.
    m_ptRequested = pt;
    m_requestClock.start();
    // The top and bottom reports carry no x, so they serve only when x stays put. From y 40, one
    // notch up asks for -20, is bounded to 0 and goes out as OnScrollTop.
    const bool bVerticalOnly = pt.x() == ptBase.x();
    if (bVerticalOnly && pt.y() == 0)
        report([](CWindowCropCallback *c) { c->OnScrollTop(); });
    else if (bVerticalOnly && pt.y() == ptMax.y())
        report([](CWindowCropCallback *c) { c->OnScrollBottom(); });
    else
        report([pt](CWindowCropCallback *c) { c->OnScrollTo(pt.x(), pt.y()); });
}

QPoint WindowCropView::scrollBase() const
{
    const bool bAnswering = m_requestClock.isValid() && m_requestClock.elapsed() < kRequestSettleMs;
    return bAnswering ? m_ptRequested : m_ptScroll;
}

void WindowCropView::scrollTo(int x, int y)
{
    m_ptScroll = QPoint(x, y);
    update();
}

void WindowCropView::setViewRect(const QRect &rcScreen)
{
    QWidget *pParent = parentWidget();
    setGeometry(QRect(pParent->mapFromGlobal(rcScreen.topLeft()), rcScreen.size()));
    raise();
}

void WindowCropView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const ScColor background = engineOptions().windowCropBackground;
    painter.fillRect(rect(), background ? QColor::fromRgba(background) : QColor(0x30, 0x30, 0x30));
    painter.translate(-m_ptScroll);
    if (!m_picture.isNull())
        painter.drawImage(QPoint(0, 0), m_picture);
    // Outside the chosen part is shaded; the part itself is framed.
    QRegion shade(QRect(QPoint(0, 0), m_szWindow));
    shade -= QRegion(m_rcCrop);
    painter.setClipRegion(shade);
    painter.fillRect(QRect(QPoint(0, 0), m_szWindow), kShade);
    painter.setClipping(false);
    painter.setPen(QPen(kFrame, 2));
    // A 2-pixel pen straddles its line, so moving the line in by 1 keeps the frame inside the
    // crop.
    painter.drawRect(m_rcCrop.adjusted(1, 1, -1, -1));
}

int WindowCropView::edgesAt(const QPoint &pt) const
{
    // With kGrip 6 and the left edge at 100, x from 94 to 106 takes that edge. The first test
    // drops points level with an edge but far from the frame. Near a corner two bits are set, and
    // a point that takes no edge is inside and moves the frame.
    const QRect r = m_rcCrop;
    if (!r.adjusted(-kGrip, -kGrip, kGrip, kGrip).contains(pt))
        return EdgeNone;
    int nEdges = EdgeNone;
    if (qAbs(pt.x() - r.left()) <= kGrip)
        nEdges |= EdgeLeft;
    if (qAbs(pt.x() - r.right()) <= kGrip)
        nEdges |= EdgeRight;
    if (qAbs(pt.y() - r.top()) <= kGrip)
        nEdges |= EdgeTop;
    if (qAbs(pt.y() - r.bottom()) <= kGrip)
        nEdges |= EdgeBottom;
    return nEdges ? nEdges : EdgeMove;
}

void WindowCropView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pt = event->pos() + m_ptScroll;
    m_nDrag = edgesAt(pt);
    // Moves are measured from this start and not from the previous move, so a frame held at the
    // border picks up again where the pointer returns.
    m_ptDragStart = pt;
    m_rcDragStart = m_rcCrop;
}

void WindowCropView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pt = event->pos() + m_ptScroll;
    if (m_nDrag == EdgeNone) {
        const int nEdges = edgesAt(pt);
        const bool bHorizontal = nEdges & (EdgeLeft | EdgeRight), bVertical = nEdges & (EdgeTop | EdgeBottom);
        const bool bFalling = (nEdges & EdgeLeft && nEdges & EdgeTop) || (nEdges & EdgeRight && nEdges & EdgeBottom);
        setCursor(nEdges == EdgeMove          ? Qt::SizeAllCursor
                : bHorizontal && bVertical ? (bFalling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor)
                : bHorizontal              ? Qt::SizeHorCursor
                : bVertical                ? Qt::SizeVerCursor
                                           : Qt::ArrowCursor);
        return;
    }
    // A drag past the view's edge scrolls the view after it.
    const QPoint ptOver(qMin(0, event->pos().x()) + qMax(0, event->pos().x() - width() + 1),
        qMin(0, event->pos().y()) + qMax(0, event->pos().y() - height() + 1));
    // In a view 400 wide, x 410 gives 11 and x -5 gives -5; inside the view both parts are 0.
    if (!ptOver.isNull())
        requestScroll(scrollBase() + ptOver);
    const QRect rcBounds(QPoint(0, 0), m_szWindow);
    const QPoint d = pt - m_ptDragStart;
    QRect r = m_rcDragStart;
    if (m_nDrag == EdgeMove) {
        r.translate(d);
        r.moveLeft(qBound(0, r.left(), qMax(0, m_szWindow.width() - r.width())));
        r.moveTop(qBound(0, r.top(), qMax(0, m_szWindow.height() - r.height())));
    } else {
        // Each edge stops kMinCrop short of the opposite one and at the window's border; a corner
        // drag runs two of these.
        if (m_nDrag & EdgeLeft)
            r.setLeft(qBound(0, r.left() + d.x(), r.right() - kMinCrop));
        if (m_nDrag & EdgeRight)
            r.setRight(qBound(r.left() + kMinCrop, r.right() + d.x(), rcBounds.right()));
        if (m_nDrag & EdgeTop)
            r.setTop(qBound(0, r.top() + d.y(), r.bottom() - kMinCrop));
        if (m_nDrag & EdgeBottom)
            r.setBottom(qBound(r.top() + kMinCrop, r.bottom() + d.y(), rcBounds.bottom()));
    }
    if (r == m_rcCrop)
        return;
    m_rcCrop = r;
    update();
    const ScRect rect = toScRect(r);
    report([rect](CWindowCropCallback *c) { c->OnWindowCropChanged(rect); });
}

void WindowCropView::mouseReleaseEvent(QMouseEvent *)
{
    m_nDrag = EdgeNone;
}

void WindowCropView::wheelEvent(QWheelEvent *event)
{
    // A notch is 120 units of angleDelta, so it gives 60 pixels; a finer wheel's 30 units give 15.
    // Shift turns a vertical wheel sideways.
    QPoint ptSteps = event->angleDelta() * kWheelStep / 120;
    if (event->modifiers() & Qt::ShiftModifier)
        ptSteps = QPoint(ptSteps.y(), ptSteps.x());
    requestScroll(scrollBase() - ptSteps);
    event->accept();
}

EngineObjectPtr<CWindowCrop> WindowCrop::create(
    ScWindow dialog, const ScRect *viewRect, CWindowCropCallback *callback, ScWindow target, ScRect crop)
{
    QWidget *pDialog = QWidget::find(WId(dialog));
    if (!pDialog || !WindowSystem::instance()->isWindow(WId(target))) {
        engineLog("scCreateWindowCrop: no such %s", pDialog ? "window" : "dialog");
        return {};
    }
    auto *pCrop = new WindowCrop;
    // Made before the view, whose constructor may already post reports through it.
    pCrop->m_pCallbacks = std::make_unique<CallbackThread>();
    // An empty or inverted crop is passed on as a null QRect, which the first picture widens to
    // the whole window.
    const QRect rcCrop = crop.right > crop.left && crop.bottom > crop.top ? fromScRect(crop) : QRect();
    pCrop->m_pView = new WindowCropView(pDialog, target, rcCrop, callback, pCrop->m_pCallbacks.get());
    if (viewRect)
        pCrop->m_pView->setViewRect(fromScRect(*viewRect));
    pCrop->m_pView->show();
    engineLog("scCreateWindowCrop: window 0x%llx", (unsigned long long)target);
    return EngineObjectPtr<CWindowCrop>(pCrop);
}

WindowCrop::~WindowCrop()
{
    if (m_pCallbacks)
        m_pCallbacks->stop();
    // The view keeps a bare pointer to the callback thread, so it goes here, before the members
    // are destroyed. If the dialog deleted it already, the QPointer is null and the delete does
    // nothing.
    delete m_pView.data();
}

void WindowCrop::Release()
{
    delete this;
}

void WindowCrop::ScrollTo(int x, int y)
{
    if (m_pView)
        m_pView->scrollTo(x, y);
}

void WindowCrop::SetViewRect(const ScRect *screenRect)
{
    if (m_pView && screenRect)
        m_pView->setViewRect(fromScRect(*screenRect));
}

void WindowCrop::Show(bool show)
{
    if (m_pView)
        m_pView->setVisible(show);
}

} // namespace delmorra
