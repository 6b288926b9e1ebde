/*
 * Draws an adjustable frame around an area of the screen and turns mouse drags on it into new
 * areas. ScreenCropBox is the engine's object: it owns the callback thread and the frame window,
 * and shifts the caller's display coordinates to desktop coordinates. CropBoxWindow notes the area
 * and the pointer at a press; each move has CropDrag::apply work out the area from those, moves
 * the window and posts the area back in display coordinates. Release stops the callback thread
 * before it deletes the window that posts to it.
 */
#include "ScreenCropBox.h"

#include "CallbackThread.h"
#include "DisplayRegistry.h"
#include "EngineLog.h"
#include "EngineOptions.h"
#include "OwnWindows.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QWindow>
#include <QPainter>
#include <QThread>

namespace delmorra {

namespace {

constexpr int kLine = 4; // the drawn ring next to the area

QColor lineColor()
{
    const ScColor color = engineOptions().selectionBoxLine;
    // 0 counts as "not set", so black given as 0 comes out as this blue.
    if (color == 0)
        return QColor(0x1e, 0x90, 0xff);
    return QColor((color >> 16) & 0xff, (color >> 8) & 0xff, color & 0xff);
}

ScRect toScRect(const QRect &rc)
{
    ScRect r;
    r.left = rc.left();
    r.top = rc.top();
    // Right and bottom are exclusive here, while QRect::right() is left + width - 1: left 10 and
    // width 100 give 110, not 109.
    r.right = rc.left() + rc.width();
    r.bottom = rc.top() + rc.height();
    return r;
}

} // namespace

// ---- CropDrag ------------------------------------------------------------------

QRect CropDrag::apply(const QRect &before, int edges, const QPoint &delta, const QRect &display, const QSize &ratio)
{
    const int dispRight = display.left() + display.width();
    const int dispBottom = display.top() + display.height();
    if (edges == 0) {
        QRect rc = before.translated(delta);
        // The size stays and only the position is held back: 400 wide on a display from 0 to 1920,
        // a left of 1700 becomes 1520.
        rc.moveLeft(qBound(display.left(), rc.left(), dispRight - rc.width()));
        rc.moveTop(qBound(display.top(), rc.top(), dispBottom - rc.height()));
        return rc;
    }
    int l = before.left(), t = before.top();
    int r = l + before.width(), b = t + before.height();
    // A grabbed edge stops kMinSide short of the opposite one, so the area never turns inside out:
    // with r at 500, a left edge pulled to 600 stops at 484.
    if (edges & Left)
        l = qBound(display.left(), l + delta.x(), r - kMinSide);
    if (edges & Right)
        r = qBound(l + kMinSide, r + delta.x(), dispRight);
    if (edges & Top)
        t = qBound(display.top(), t + delta.y(), b - kMinSide);
    if (edges & Bottom)
        b = qBound(t + kMinSide, b + delta.y(), dispBottom);
    if (ratio.width() > 0 && ratio.height() > 0) {
        int w = r - l, h = b - t;
        // The width leads whenever a left or right edge is held, corners included; the height
        // leads only for the top or bottom edge alone.
        if (edges & (Left | Right))
            h = int(qint64(w) * ratio.height() / ratio.width());
        else
            w = int(qint64(h) * ratio.width() / ratio.height());
        // The room runs from the edge that stays put to the display's border. An axis without a
        // grabbed edge keeps its left or top.
        const int maxW = (edges & Left) ? r - display.left() : dispRight - l;
        const int maxH = (edges & Top) ? b - display.top() : dispBottom - t;
        if (w > maxW) {
            w = maxW;
            h = int(qint64(w) * ratio.height() / ratio.width());
        }
        // Cutting the height can only make the width smaller, so the limit above still holds:
        // 800x450 at 16:9 with 360 rows of room becomes 640x360.
        if (h > maxH) {
            h = maxH;
            w = int(qint64(h) * ratio.width() / ratio.height());
        }
        if (edges & Left)
            l = r - w;
        else
            r = l + w;
        if (edges & Top)
            t = b - h;
        else
            b = t + h;
    }
    return QRect(l, t, r - l, b - t);
}

// ---- CropBoxWindow -------------------------------------------------------------

CropBoxWindow::CropBoxWindow(CScreenCropCallback *callback, CallbackThread *pCallbacks, ScWindow owner)
    : QWidget(nullptr,
          Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint | Qt::Tool)
    , m_pCallback(callback)
    , m_pCallbacks(pCallbacks)
    , m_owner(owner)
{
    setObjectName(QStringLiteral("DelmorraCropBox"));
    setWindowTitle(QStringLiteral("Recording area"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Moves must arrive without a button held too, or the cursor would not change over the
    // handles.
    setMouseTracking(true);
    OwnWindows::addEngineWindow(ScWindow(winId()));
    // With an interval of 0 the timer fires when control is back in the event loop, so a burst of
    // window events costs one restack.
    m_restack.setSingleShot(true);
    m_restack.setInterval(0);
    connect(&m_restack, &QTimer::timeout, this, [this] {
        if (isVisible())
            OwnWindows::stackUnderProgramWindows(ScWindow(winId()), m_owner);
    });
    qApp->installEventFilter(this);
}

CropBoxWindow::~CropBoxWindow()
{
    qApp->removeEventFilter(this);
    // The window's id must be read here, before QWidget's destructor takes the native window away.
    OwnWindows::removeEngineWindow(ScWindow(winId()));
}

// The window manager stacks the windows it manages among themselves, under
// this one, which it does not manage: the box goes under the program's
// windows itself, each time one of them comes up, is raised or goes.
bool CropBoxWindow::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Expose:
    case QEvent::WindowActivate:
        // Events of the box itself and of its QWindow are passed over, so that its own changes do
        // not start another restack.
        if (watched != this && watched != static_cast<QObject *>(windowHandle()) && isVisible() && !m_restack.isActive())
            m_restack.start();
        break;
    default:
        break;
    }
    // The filter only watches: false lets every event go on to its receiver.
    return false;
}

void CropBoxWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The event filter skips the box's own Show, so the first restack has to start here.
    m_restack.start();
}

void CropBoxWindow::setArea(const QRect &rcDesktop)
{
    m_rcArea = rcDesktop;
    // The window is larger than the area by kBand on each side: an area at 100,100 of 300x200
    // gives a window at 92,92 of 316x216.
    setGeometry(rcDesktop.adjusted(-kBand, -kBand, kBand, kBand));
    // Only the ring and the handles belong to the window: the area itself
    // shows what lies under it and takes no clicks.
    QRegion shape = QRegion(kBand - kLine, kBand - kLine, rcDesktop.width() + 2 * kLine,
                        rcDesktop.height() + 2 * kLine)
        - QRegion(kBand, kBand, rcDesktop.width(), rcDesktop.height());
    for (const QRect &rc : handles())
        shape += rc;
    setMask(shape);
    update();
}

QVector<QRect> CropBoxWindow::handles() const
{
    const int w = m_rcArea.width() + 2 * kBand;
    const int h = m_rcArea.height() + 2 * kBand;
    // A handle is as wide as the band, so none reaches into the area. For an area 300 wide, w is
    // 316 and the handles start at 0, 154 and 308.
    const int x[] = {0, (w - kHandle) / 2, w - kHandle};
    const int y[] = {0, (h - kHandle) / 2, h - kHandle};
    // Order: the corners and edges clockwise from the top-left corner.
    return {QRect(x[0], y[0], kHandle, kHandle), QRect(x[1], y[0], kHandle, kHandle),
        QRect(x[2], y[0], kHandle, kHandle), QRect(x[2], y[1], kHandle, kHandle),
        QRect(x[2], y[2], kHandle, kHandle), QRect(x[1], y[2], kHandle, kHandle),
        QRect(x[0], y[2], kHandle, kHandle), QRect(x[0], y[1], kHandle, kHandle)};
}

int CropBoxWindow::edgesAt(const QPoint &ptWindow) const
{
    using E = CropDrag::Edge;
    // Must keep the order of handles(), since the index of the handle hit picks the entry.
    static const int kEdges[] = {E::Left | E::Top, E::Top, E::Right | E::Top, E::Right, E::Right | E::Bottom,
        E::Bottom, E::Left | E::Bottom, E::Left};
    const QVector<QRect> lst = handles();
    for (int i = 0; i < lst.size(); ++i) {
        // Two more pixels on each side let the ring next to a handle grab it too. At a side of
        // kMinSide the handles start at 0, 12 and 24, and the widened ones just do not overlap; on
        // smaller areas the first in the list wins.
        if (lst.at(i).adjusted(-2, -2, 2, 2).contains(ptWindow))
            return kEdges[i];
    }
    return 0;
}

void CropBoxWindow::updateCursor(const QPoint &ptWindow)
{
    using E = CropDrag::Edge;
    const int edges = edgesAt(ptWindow);
    // Corners are compared whole and first, because the single-edge tests further down would match
    // them as well.
    if (edges == (E::Left | E::Top) || edges == (E::Right | E::Bottom))
        setCursor(Qt::SizeFDiagCursor);
    else if (edges == (E::Right | E::Top) || edges == (E::Left | E::Bottom))
        setCursor(Qt::SizeBDiagCursor);
    else if (edges & (E::Left | E::Right))
        setCursor(Qt::SizeHorCursor);
    else if (edges & (E::Top | E::Bottom))
        setCursor(Qt::SizeVerCursor);
    else
        setCursor(Qt::SizeAllCursor);
}

void CropBoxWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_bDragging = true;
    m_nEdges = edgesAt(event->pos());
    // Global, because the window moves along with the drag and a position inside it would shift
    // under the pointer.
    m_ptPress = event->globalPos();
    m_rcPress = m_rcArea;
    if (m_pCallback)
        m_pCallbacks->post([cb = m_pCallback] { cb->OnCropDragBegin(); });
}

void CropBoxWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_bDragging) {
        updateCursor(event->pos());
        return;
    }
    const QRect display = m_rcDisplay.isEmpty() ? m_rcPress.united(m_rcArea) : m_rcDisplay;
    // Worked out from the press each time, not from the last step: limits and rounding do not add
    // up, and the area comes back when the pointer does.
    const QRect rc = CropDrag::apply(m_rcPress, m_nEdges, event->globalPos() - m_ptPress, display, m_ratio);
    // Past a limit the pointer moves on but the area does not, and nothing is reported.
    if (rc == m_rcArea)
        return;
    setArea(rc);
    reportArea();
}

void CropBoxWindow::mouseReleaseEvent(QMouseEvent *event)
{
    // Letting go of another button does not end the drag.
    if (event->button() != Qt::LeftButton || !m_bDragging)
        return;
    m_bDragging = false;
    engineLog("crop box: dragged to %d,%d %dx%d", m_rcArea.x(), m_rcArea.y(), m_rcArea.width(), m_rcArea.height());
    if (m_pCallback)
        m_pCallbacks->post([cb = m_pCallback] { cb->OnCropDragEnd(); });
}

void CropBoxWindow::reportArea()
{
    if (!m_pCallback)
        return;
    // The reverse of the shift in SetRect: on a display at 1920,0 a desktop left of 2000 is
    // reported as 80.
    const ScRect rc = toScRect(m_rcArea.translated(-m_rcDisplay.topLeft()));
    // The lambda holds its own copy of rc, as this function may have returned when it runs; the
    // pointer passed on is good only during the call.
    m_pCallbacks->post([cb = m_pCallback, rc] { cb->OnCropChanged(&rc); });
}

void CropBoxWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor line = lineColor();
    // The ring: a white outer edge, the line colour, a dark inner edge, so
    // that it shows on light and dark screens alike.
    const QRect ring(kBand - kLine, kBand - kLine, m_rcArea.width() + 2 * kLine, m_rcArea.height() + 2 * kLine);
    painter.fillRect(rect(), line);
    painter.setPen(QPen(Qt::white, 1));
    // A one-pixel pen paints one pixel beyond the given width and height, hence the -1.
    painter.drawRect(ring.adjusted(0, 0, -1, -1));
    painter.setPen(QPen(QColor(0, 0, 0, 160), 1));
    painter.drawRect(ring.adjusted(kLine - 1, kLine - 1, -kLine, -kLine));
    painter.setPen(QPen(line.darker(140), 1));
    painter.setBrush(Qt::white);
    for (const QRect &rc : handles())
        painter.drawRect(rc.adjusted(0, 0, -1, -1));
}

// ---- ScreenCropBox -------------------------------------------------------------

EngineObjectPtr<CScreenCropBox> ScreenCropBox::create(
    CScreenCropCallback *callback, ScRect area, ScWindow activeWindow, ScWindow topMostOwner)
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread()) {
        engineLog("scCreateScreenCropBox: no widget application on this thread");
        return {};
    }
    if (area.width() <= 0 || area.height() <= 0) {
        engineLog("scCreateScreenCropBox: empty area %d,%d,%d,%d", area.left, area.top, area.right, area.bottom);
        return {};
    }
    engineLog("scCreateScreenCropBox: %d,%d,%d,%d owner 0x%lx top-most owner 0x%lx", area.left, area.top,
        area.right, area.bottom, static_cast<unsigned long>(activeWindow), static_cast<unsigned long>(topMostOwner));
    auto *box = new ScreenCropBox();
    box->m_pCallbacks = std::make_unique<CallbackThread>();
    // The window keeps a bare pointer to the thread, so the thread is made first and must outlive
    // the window's last post.
    box->m_pWindow = new CropBoxWindow(callback, box->m_pCallbacks.get(), activeWindow);
    box->m_pWindow->setDisplay(captureDisplay());
    // Gives the window its place and its mask before it is first shown.
    box->SetRect(area.left, area.top, area.right, area.bottom);
    box->m_pWindow->show();
    return EngineObjectPtr<CScreenCropBox>(box);
}

// Defined here because unique_ptr needs the whole CallbackThread type to delete it, and the header
// only declares the name.
ScreenCropBox::~ScreenCropBox() = default;

QRect ScreenCropBox::captureDisplay()
{
    const DisplayInfo *info = DisplayRegistry::instance().captureInfo();
    if (!info)
        return QRect();
    const ScRect &m = info->monitor;
    return QRect(m.left, m.top, m.width(), m.height());
}

void ScreenCropBox::Release()
{
    // No callback runs once Release has returned.
    m_pCallbacks->stop();
    // The QPointer is null if the window is already gone, and deleting null does nothing.
    delete m_pWindow.data();
    engineLog("crop box: released");
    delete this;
}

int ScreenCropBox::SetRect(int left, int top, int right, int bottom)
{
    if (!m_pWindow || right <= left || bottom <= top)
        return -1;
    // Asked for anew on each call, so the area follows the display that is captured now.
    const QRect display = captureDisplay();
    m_pWindow->setDisplay(display);
    m_pWindow->setArea(QRect(left, top, right - left, bottom - top).translated(display.topLeft()));
    return 0;
}

void ScreenCropBox::SetAspectRatio(ScSize ratio)
{
    // The present area keeps its shape; the ratio takes hold at the next drag of a handle, and a
    // side of 0 or less turns it off.
    if (m_pWindow)
        m_pWindow->setRatio(QSize(ratio.cx, ratio.cy));
}

void ScreenCropBox::Show(bool show)
{
    if (m_pWindow)
        m_pWindow->setVisible(show);
}

} // namespace delmorra
