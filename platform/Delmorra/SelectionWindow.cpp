#include "SelectionWindow.h"

#include <QGuiApplication>

#include "DisplayRegistry.h"
#include "DrawingCanvas.h"
#include "EngineLog.h"
#include "EngineOptions.h"
#include "HiddenWindows.h"
#include "OwnWindows.h"
#include "VideoRecorder.h"

#include <QApplication>
#include <QBackingStore>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QCoreApplication>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <QX11Info>

#include <cstdlib>
#include <xcb/xcb.h>

namespace delmorra {

namespace {

constexpr int kHandle = 8; // side of a resize handle, pixels
constexpr int kGrip = 6; // distance from an edge that still grips it
constexpr int kMinDraw = 3; // a smaller drag is a click
// Rows of the backing store made ready a turn: few enough that a turn stays
// short on a busy machine (128 rows of a 1920-pixel desktop held the GUI
// thread 40-80 ms on two loaded processors).
constexpr int kPrepareRows = 32;
// The gap between two bands: with none, the bands' zero timers ran one after
// another before the X events waiting (a window manager's ping went
// unanswered for several bands).
constexpr int kPrepareGapMs = 10;
// While a recording is prepared or runs the readying waits (looked at again
// this often): the recording's start and its pictures need the GUI thread
// and the X server more.
constexpr int kPrepareBusyWaitMs = 1000;
// How long a shot waits at most for the program's hidden windows to leave
// the screen.
constexpr int kHiddenGoneMs = 1000;

bool pointerButtonHeld()
{
    xcb_connection_t *pConnection = QX11Info::connection();
    if (!pConnection)
        return false;
    xcb_query_pointer_reply_t *pReply = xcb_query_pointer_reply(
        pConnection, xcb_query_pointer(pConnection, QX11Info::appRootWindow()), nullptr);
    if (!pReply)
        return false;
    const uint16_t nButtons = XCB_KEY_BUT_MASK_BUTTON_1 | XCB_KEY_BUT_MASK_BUTTON_2 | XCB_KEY_BUT_MASK_BUTTON_3;
    const bool bHeld = (pReply->mask & nButtons) != 0;
    free(pReply);
    return bHeld;
}

QColor colorOf(ScColor color, const QColor &fallback)
{
    if (color == 0)
        return fallback;
    return QColor((color >> 16) & 0xff, (color >> 8) & 0xff, color & 0xff, (color >> 24) & 0xff);
}

ScRect toScRect(const QRect &rc)
{
    ScRect r;
    r.left = rc.left();
    r.top = rc.top();
    r.right = rc.left() + rc.width();
    r.bottom = rc.top() + rc.height();
    return r;
}

// The window kept hidden between shots; only touched on the GUI thread.
QPointer<SelectionWindow> g_pKept;

} // namespace

SelectionWindow::SelectionWindow(const Reports &reports)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_reports(reports)
{
    OwnWindows::watchHiding();
    setObjectName(QStringLiteral("DelmorraSelection"));
    setWindowTitle(QStringLiteral("Selection"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::CrossCursor);
    // Every paint covers the whole window with the frozen desktop: no
    // background fill before it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

SelectionWindow::~SelectionWindow()
{
    if (m_pCanvas)
        m_pCanvas->setChangedHandler(nullptr);
}

SelectionWindow *SelectionWindow::acquire(const Reports &reports)
{
    SelectionWindow *pWindow = g_pKept.data();
    g_pKept = nullptr;
    if (!pWindow)
        return new SelectionWindow(reports);
    pWindow->m_reports = reports;
    return pWindow;
}

void SelectionWindow::recycle()
{
    hide();
    forgetShot();
    // Released while a button is held on it: the press (perhaps not read
    // yet) ties the program's pointer events to this window until a release
    // that a hidden window never gets, so it is not kept (the next shot
    // makes a new one).
    if (QGuiApplication::mouseButtons() != Qt::NoButton || pointerButtonHeld()) {
        if (g_pKept == this)
            g_pKept = nullptr;
        deleteLater();
        return;
    }
    if (g_pKept && g_pKept != this) {
        delete this;
        return;
    }
    g_pKept = this;
}

void SelectionWindow::releaseKept()
{
    SelectionWindow *pWindow = g_pKept.data();
    g_pKept = nullptr;
    if (!pWindow)
        return;
    if (QThread::currentThread() == pWindow->thread())
        delete pWindow;
    else
        pWindow->deleteLater();
}

void SelectionWindow::prepare()
{
    // From here on, the first shot too knows where the windows it hides were.
    OwnWindows::watchHiding();
    if (g_pKept)
        return;
    for (QWidget *pWidget : QApplication::topLevelWidgets()) {
        if (dynamic_cast<SelectionWindow *>(pWidget))
            return;
    }
    auto *pWindow = new SelectionWindow(Reports());
    pWindow->readDisplays();
    const QRect desktop = pWindow->desktopRect();
    pWindow->m_ptOrigin = desktop.topLeft();
    pWindow->setGeometry(desktop);
    pWindow->create();
    g_pKept = pWindow;
    pWindow->prepareBackingStore(0);
    engineLog("image capture: selection window made ahead over %dx%d", desktop.width(), desktop.height());
}

// The desktop's picture is grabbed once the backing store is ready, not
// meanwhile: the X server copying the whole desktop kept each band's round
// trip waiting (150-300 ms on two busy processors).
void SelectionWindow::prepareDesktopPicture()
{
    QPointer<SelectionWindow> self(this);
    prepareGrab(desktopRect(), [self](QImage image) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, image] {
            // A shot that began meanwhile has its own picture.
            if (self && self->isHidden() && self->m_imgDesktop.isNull())
                self->m_imgDesktop = image;
        }, Qt::QueuedConnection);
    });
}

// A new backing store as large as the desktop costs a shared memory segment
// and, at the first paint, the first use of each of its pages, which is slow
// (most on virtual machines): both are paid before the window is ever shown,
// a band of rows a turn of the event loop, while it waits kept and hidden.
void SelectionWindow::prepareBackingStore(int nTop)
{
    QBackingStore *pStore = backingStore();
    if (!pStore || g_pKept != this || !isHidden())
        return;
    if (nTop >= height()) {
        prepareDesktopPicture();
        return;
    }
    if (VideoRecorder::anyLive()) {
        QTimer::singleShot(kPrepareBusyWaitMs, this, [this, nTop] { prepareBackingStore(nTop); });
        return;
    }
    if (nTop == 0)
        pStore->resize(size());
    const QRect band(0, nTop, width(), std::min(kPrepareRows, height() - nTop));
    pStore->beginPaint(QRegion(band));
    if (QPaintDevice *pDevice = pStore->paintDevice()) {
        QPainter painter(pDevice);
        painter.fillRect(band, Qt::black);
    }
    pStore->endPaint();
    QTimer::singleShot(kPrepareGapMs, this, [this, nTop] { prepareBackingStore(nTop + kPrepareRows); });
}

void SelectionWindow::forgetShot()
{
    if (m_pCanvas)
        m_pCanvas->setChangedHandler(nullptr);
    m_pCanvas.reset();
    m_reports = Reports();
    m_rcSel = QRect();
    m_rcBefore = QRect();
    m_rcHover = QRect();
    m_drag = Drag::None;
    m_nEdges = 0;
    m_bCompleted = false;
    m_bCanvasDrag = false;
    m_nFixedDisplay = -1;
    m_lstWindowFrames.clear();
    setCursor(Qt::CrossCursor);
}

void SelectionWindow::setCanvas(std::shared_ptr<DrawingCanvas> pCanvas)
{
    m_pCanvas = std::move(pCanvas);
    QPointer<SelectionWindow> self(this);
    // The canvas reports on the thread that changed it.
    m_pCanvas->setChangedHandler([self] {
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self] {
            if (self)
                self->update();
        }, Qt::QueuedConnection);
    });
}

void SelectionWindow::start()
{
    readDisplays();
    m_nDisplay = std::max(0, displayAt(QCursor::pos()));
    if (m_nFixedDisplay >= 0 && m_nFixedDisplay < m_lstDisplays.size())
        m_nDisplay = m_nFixedDisplay;
    const QRect desktop = desktopRect();
    m_ptOrigin = desktop.topLeft();
    // The program hides its windows just before a shot; the window manager
    // lets go of them a moment later, and until then they are still on the
    // screen in its frames: the screen is frozen once they are gone.
    if (!OwnWindows::waitHiddenProgramWindowsGone(kHiddenGoneMs))
        engineLog("image capture: a hidden window of the program was still on the screen");
    // A compositing manager may still show them (fading them out) after
    // the X server has let them go.
    if (!OwnWindows::waitHiddenProgramWindowsSettled(kHiddenGoneMs))
        engineLog("image capture: the screen where the program's windows were had not settled");
    grabDesktop();
    setGeometry(desktop);
    show();
    raise();
    activateWindow();
    // Qt may still count a window kept hidden since the last shot as its
    // focus window: the focus the window manager gives it again is then no
    // change to Qt, and the window would not become the active one.
    if (QGuiApplication::focusWindow() == windowHandle() && QApplication::activeWindow() != this)
        QApplication::setActiveWindow(this);
    engineLog("image capture: selection over %dx%d at %d,%d, %d display(s)", desktop.width(),
        desktop.height(), desktop.x(), desktop.y(), m_lstDisplays.size());
}

void SelectionWindow::readDisplays()
{
    m_lstDisplays.clear();
    DisplayRegistry &registry = DisplayRegistry::instance();
    const int count = registry.count();
    for (int i = 0; i < count; ++i) {
        const DisplayInfo *info = registry.info(i);
        if (!info)
            continue;
        const ScRect &m = info->monitor;
        m_lstDisplays.append(QRect(m.left, m.top, m.width(), m.height()));
    }
    if (!m_lstDisplays.isEmpty())
        return;
    // Without the X server's monitors, the screens Qt knows stand in.
    for (QScreen *screen : QGuiApplication::screens())
        m_lstDisplays.append(screen->geometry());
    if (m_lstDisplays.isEmpty())
        m_lstDisplays.append(QRect(0, 0, 1280, 720));
}

QRect SelectionWindow::desktopRect() const
{
    QRect desktop;
    for (const QRect &rc : qAsConst(m_lstDisplays))
        desktop = desktop.united(rc);
    return desktop;
}

void SelectionWindow::grabDesktop()
{
    const QRect desktop = desktopRect();
    if (grabWithoutHiddenWindowsInto(desktop, m_imgDesktop))
        return;
    m_imgDesktop = QImage(desktop.size(), QImage::Format_RGB32);
    m_imgDesktop.fill(Qt::black);
    QPainter painter(&m_imgDesktop);
    for (QScreen *screen : QGuiApplication::screens())
        painter.drawPixmap(screen->geometry().topLeft() - m_ptOrigin, screen->grabWindow(0));
}

int SelectionWindow::displayAt(const QPoint &desktop) const
{
    for (int i = 0; i < m_lstDisplays.size(); ++i) {
        if (m_lstDisplays.at(i).contains(desktop))
            return i;
    }
    return -1;
}

QRect SelectionWindow::displayRect() const
{
    if (m_nDisplay >= 0 && m_nDisplay < m_lstDisplays.size())
        return m_lstDisplays.at(m_nDisplay);
    return m_lstDisplays.value(0);
}

ScRect SelectionWindow::selection() const
{
    if (m_rcSel.isEmpty())
        return ScRect();
    return toScRect(m_rcSel.translated(-displayRect().topLeft()));
}

void SelectionWindow::setSelection(const ScRect &local)
{
    const QRect rc(local.left, local.top, local.width(), local.height());
    m_rcSel = rc.translated(displayRect().topLeft());
    if (m_pCanvas)
        m_pCanvas->setSize(m_rcSel.size());
    update();
}

void SelectionWindow::selectFullScreen()
{
    m_rcSel = displayRect();
    m_bCompleted = true;
    if (m_pCanvas)
        m_pCanvas->setSize(m_rcSel.size());
    update();
    if (m_reports.completed)
        m_reports.completed(m_nDisplay, selection());
}

QImage SelectionWindow::selectedImage() const
{
    if (m_rcSel.isEmpty())
        return QImage();
    return m_imgDesktop.copy(m_rcSel.translated(-m_ptOrigin));
}

QImage SelectionWindow::finishedImage() const
{
    const QImage picture = selectedImage();
    if (picture.isNull() || !m_pCanvas)
        return picture;
    return m_pCanvas->render(picture.convertToFormat(QImage::Format_ARGB32_Premultiplied))
        .convertToFormat(QImage::Format_RGB32);
}

QRect SelectionWindow::windowFrameAt(const QPoint &desktop) const
{
    for (const QRect &frame : qAsConst(m_lstWindowFrames)) {
        if (frame.contains(desktop))
            return frame.intersected(m_lstDisplays.value(std::max(0, displayAt(desktop))));
    }
    return QRect();
}

bool SelectionWindow::canvasTakes(const QPoint &desktop) const
{
    return m_pCanvas && m_bCompleted && m_pCanvas->tool() != 0 && m_rcSel.contains(desktop)
        && edgesAt(desktop) == 0;
}

QPointF SelectionWindow::toCanvas(const QPoint &local) const
{
    return QPointF(toDesktop(local) - m_rcSel.topLeft());
}

int SelectionWindow::edgesAt(const QPoint &desktop) const
{
    if (m_rcSel.isEmpty())
        return 0;
    const QRect grip = m_rcSel.adjusted(-kGrip, -kGrip, kGrip, kGrip);
    if (!grip.contains(desktop))
        return 0;
    int edges = 0;
    if (std::abs(desktop.x() - m_rcSel.left()) <= kGrip)
        edges |= EdgeLeft;
    else if (std::abs(desktop.x() - (m_rcSel.left() + m_rcSel.width())) <= kGrip)
        edges |= EdgeRight;
    if (std::abs(desktop.y() - m_rcSel.top()) <= kGrip)
        edges |= EdgeTop;
    else if (std::abs(desktop.y() - (m_rcSel.top() + m_rcSel.height())) <= kGrip)
        edges |= EdgeBottom;
    return edges;
}

void SelectionWindow::updateCursor(const QPoint &desktop)
{
    if (canvasTakes(desktop)) {
        setCursor(Qt::CrossCursor);
        return;
    }
    const int edges = edgesAt(desktop);
    if (edges == (EdgeLeft | EdgeTop) || edges == (EdgeRight | EdgeBottom))
        setCursor(Qt::SizeFDiagCursor);
    else if (edges == (EdgeRight | EdgeTop) || edges == (EdgeLeft | EdgeBottom))
        setCursor(Qt::SizeBDiagCursor);
    else if (edges & (EdgeLeft | EdgeRight))
        setCursor(Qt::SizeHorCursor);
    else if (edges & (EdgeTop | EdgeBottom))
        setCursor(Qt::SizeVerCursor);
    else if (m_rcSel.contains(desktop))
        setCursor(Qt::SizeAllCursor);
    else
        setCursor(Qt::CrossCursor);
}

QRect SelectionWindow::clampedToDisplay(QRect rc) const
{
    return rc.intersected(displayRect());
}

void SelectionWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pt = toDesktop(event->pos());
    if (canvasTakes(pt)) {
        // A click on the picture after one on the program's bar: the keys
        // of a text box come here again.
        activateWindow();
        setFocus();
        m_bCanvasDrag = true;
        m_pCanvas->mousePress(toCanvas(event->pos()));
        return;
    }
    m_ptPress = pt;
    m_rcBefore = m_rcSel;
    m_nEdges = edgesAt(pt);
    if (m_nEdges != 0) {
        m_drag = Drag::Resize;
    } else if (m_rcSel.contains(pt)) {
        m_drag = Drag::Move;
    } else {
        m_drag = Drag::Draw;
        const int display = displayAt(pt);
        if (display >= 0 && m_nFixedDisplay < 0)
            m_nDisplay = display;
    }
    if (m_reports.beginResize)
        m_reports.beginResize();
}

void SelectionWindow::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pt = toDesktop(event->pos());
    if (m_bCanvasDrag) {
        m_pCanvas->mouseMove(toCanvas(event->pos()));
        return;
    }
    switch (m_drag) {
    case Drag::None:
        updateCursor(pt);
        if (!m_bCompleted && m_rcSel.isEmpty()) {
            const QRect hover = windowFrameAt(pt);
            if (hover != m_rcHover) {
                m_rcHover = hover;
                update();
            }
        }
        return;
    case Drag::Draw:
        // The pixel under the pointer is the first one outside the area, so
        // a drag of 200 pixels gives an area 200 pixels wide.
        if ((pt - m_ptPress).manhattanLength() >= kMinDraw) {
            const QPoint topLeft(std::min(pt.x(), m_ptPress.x()), std::min(pt.y(), m_ptPress.y()));
            const QSize size(std::abs(pt.x() - m_ptPress.x()), std::abs(pt.y() - m_ptPress.y()));
            m_rcSel = clampedToDisplay(QRect(topLeft, size));
        }
        break;
    case Drag::Move: {
        QRect rc = m_rcBefore.translated(pt - m_ptPress);
        const QRect display = displayRect();
        rc.moveLeft(qBound(display.left(), rc.left(), display.left() + display.width() - rc.width()));
        rc.moveTop(qBound(display.top(), rc.top(), display.top() + display.height() - rc.height()));
        m_rcSel = rc;
        break;
    }
    case Drag::Resize: {
        // Edges as exclusive coordinates, so that a handle dragged across
        // the opposite edge flips the area instead of collapsing it.
        int left = m_rcBefore.left(), top = m_rcBefore.top();
        int right = left + m_rcBefore.width(), bottom = top + m_rcBefore.height();
        const QPoint delta = pt - m_ptPress;
        if (m_nEdges & EdgeLeft)
            left += delta.x();
        if (m_nEdges & EdgeRight)
            right += delta.x();
        if (m_nEdges & EdgeTop)
            top += delta.y();
        if (m_nEdges & EdgeBottom)
            bottom += delta.y();
        const QRect rc(QPoint(std::min(left, right), std::min(top, bottom)),
            QSize(std::abs(right - left), std::abs(bottom - top)));
        if (!rc.isEmpty())
            m_rcSel = clampedToDisplay(rc);
        break;
    }
    }
    update();
}

void SelectionWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_bCanvasDrag) {
        m_bCanvasDrag = false;
        m_pCanvas->mouseRelease(toCanvas(event->pos()));
        return;
    }
    if (event->button() != Qt::LeftButton || m_drag == Drag::None)
        return;
    m_rcHover = QRect();
    const bool bClick = m_drag == Drag::Draw && m_rcSel.isEmpty();
    m_drag = Drag::None;
    if (bClick && pickWindow(toDesktop(event->pos())))
        m_rcBefore = QRect();
    if (m_rcSel.isEmpty())
        m_rcSel = m_rcBefore;
    updateCursor(toDesktop(event->pos()));
    update();
    if (!m_rcSel.isEmpty() && m_rcSel != m_rcBefore)
        report();
    if (m_reports.endResize)
        m_reports.endResize();
}

bool SelectionWindow::pickWindow(const QPoint &desktop)
{
    const QRect frame = windowFrameAt(desktop);
    if (frame.isEmpty())
        return false;
    m_nDisplay = std::max(0, displayAt(desktop));
    if (m_nFixedDisplay >= 0)
        m_nDisplay = m_nFixedDisplay;
    const QRect rc = clampedToDisplay(frame);
    if (rc.isEmpty())
        return false;
    m_rcSel = rc;
    return true;
}

void SelectionWindow::report()
{
    if (m_pCanvas)
        m_pCanvas->setSize(m_rcSel.size());
    if (!m_bCompleted) {
        // The first area drawn completes the selection; later changes are
        // reported as changes.
        m_bCompleted = true;
        if (m_reports.completed)
            m_reports.completed(m_nDisplay, selection());
        return;
    }
    if (m_reports.changed)
        m_reports.changed(selection());
}

void SelectionWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && canvasTakes(toDesktop(event->pos()))) {
        m_pCanvas->mouseDoubleClick(toCanvas(event->pos()));
        return;
    }
    if (event->button() == Qt::LeftButton && m_rcSel.contains(toDesktop(event->pos())) && m_reports.completed)
        m_reports.completed(m_nDisplay, selection());
}

void SelectionWindow::keyPressEvent(QKeyEvent *event)
{
    if (m_pCanvas && m_pCanvas->isTyping()) {
        m_pCanvas->keyPress(event->key(), event->text());
        return;
    }
    switch (event->key()) {
    case Qt::Key_Escape:
        hide();
        if (m_reports.closed)
            m_reports.closed();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!m_rcSel.isEmpty() && m_reports.completed)
            m_reports.completed(m_nDisplay, selection());
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void SelectionWindow::paintEvent(QPaintEvent *)
{
    const EngineOptions options = engineOptions();
    QPainter painter(this);
    painter.drawImage(0, 0, m_imgDesktop);
    QRect sel = m_rcSel.translated(-m_ptOrigin);
    if (sel.isEmpty())
        sel = m_rcHover.translated(-m_ptOrigin);
    QRegion shade(rect());
    if (!sel.isEmpty())
        shade -= QRegion(sel);
    painter.setClipRegion(shade);
    painter.fillRect(rect(), colorOf(options.selectionBoxFill, QColor(0, 0, 0, 110)));
    painter.setClipping(false);
    if (sel.isEmpty())
        return;
    paintSelection(painter, sel);
}

void SelectionWindow::paintSelection(QPainter &painter, const QRect &sel)
{
    const EngineOptions options = engineOptions();
    if (m_pCanvas && !m_rcSel.isEmpty() && m_bCompleted) {
        painter.drawImage(sel.topLeft(), finishedImage());
        painter.save();
        painter.translate(sel.topLeft());
        painter.setClipRect(QRect(QPoint(0, 0), sel.size()));
        m_pCanvas->paintDecorations(painter);
        painter.restore();
    }
    const QColor line = colorOf(options.selectionBoxLine, QColor(0x1e, 0x90, 0xff));
    painter.setPen(QPen(line, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(sel.adjusted(0, 0, -1, -1));

    const QColor anchor = colorOf(options.selectionAnchor1, QColor(Qt::white));
    painter.setPen(QPen(line, 1));
    painter.setBrush(anchor);
    const int xs[] = {sel.left(), sel.center().x(), sel.left() + sel.width() - 1};
    const int ys[] = {sel.top(), sel.center().y(), sel.top() + sel.height() - 1};
    for (int x : xs) {
        for (int y : ys) {
            if (x == sel.center().x() && y == sel.center().y())
                continue;
            painter.drawRect(QRect(x - kHandle / 2, y - kHandle / 2, kHandle, kHandle));
        }
    }

    const QString label = QStringLiteral("%1 x %2").arg(sel.width()).arg(sel.height());
    const QRect textRect = painter.fontMetrics().boundingRect(label).adjusted(-4, -2, 4, 2);
    QPoint at(sel.left(), sel.top() - textRect.height() - 2);
    if (at.y() < 0)
        at.setY(sel.top() + 2);
    const QRect box(at, textRect.size());
    painter.fillRect(box, QColor(0, 0, 0, 170));
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, label);
}

} // namespace delmorra
