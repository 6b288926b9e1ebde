#include "CameraRenderWindow.h"

#include "CallbackThread.h"
#include "CameraSource.h"
#include "EngineLog.h"
#include "EngineOptions.h"
#include "OwnWindows.h"

#include <QMouseEvent>
#include <QX11Info>
#include <QWindow>
#include <QPainter>
#include <QPainterPath>

#include <cstdlib>
#include <xcb/xcb.h>

namespace delmorra {

namespace {

void waitForServer()
{
    if (!QX11Info::isPlatformX11())
        return;
    xcb_connection_t *pConnection = QX11Info::connection();
    std::free(xcb_get_input_focus_reply(pConnection, xcb_get_input_focus(pConnection), nullptr));
}

} // namespace

CameraRenderWindow::CameraRenderWindow(CCameraCallback *callback, CallbackThread *pCallbacks)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::Tool)
    , m_pCallback(callback)
    , m_pCallbacks(pCallbacks)
{
    setObjectName(QStringLiteral("DelmorraCameraWindow"));
    setWindowTitle(QStringLiteral("Camera"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Every pixel is painted: Qt need not clear the window first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    winId(); // created now, so that it is let in from the start
    letIntoRecordings();
}

CameraRenderWindow::~CameraRenderWindow()
{
    const ScWindow old = m_nLetIn;
    updateEngineOptions([old](EngineOptions &o) { o.includedWindows.erase(old); });
    OwnWindows::removeEngineWindow(old);
}

void CameraRenderWindow::letIntoRecordings()
{
    // The platform window's id: the widget's own one is not renewed when Qt
    // gives the window a new native window.
    const ScWindow old = m_nLetIn;
    const ScWindow now = windowHandle() ? ScWindow(windowHandle()->winId()) : 0;
    if (now == old)
        return;
    m_nLetIn = now;
    engineLog("camera window: 0x%llx %s recordings", static_cast<unsigned long long>(now),
        m_bRecorded ? "let into" : "left out of");
    const bool bRecorded = m_bRecorded;
    updateEngineOptions([old, now, bRecorded](EngineOptions &o) {
        o.includedWindows.erase(old);
        if (now && bRecorded)
            o.includedWindows.insert(now);
    });
    OwnWindows::removeEngineWindow(old);
    if (now && !bRecorded)
        OwnWindows::addEngineWindow(now);
}

void CameraRenderWindow::setRecorded(bool bRecorded)
{
    if (bRecorded == m_bRecorded)
        return;
    m_bRecorded = bRecorded;
    // Registered afresh under the new choice.
    const ScWindow now = m_nLetIn;
    m_nLetIn = 0;
    updateEngineOptions([now](EngineOptions &o) { o.includedWindows.erase(now); });
    OwnWindows::removeEngineWindow(now);
    letIntoRecordings();
}

void CameraRenderWindow::placeChanged()
{
    if (m_fnPlaceChanged)
        m_fnPlaceChanged();
}

bool CameraRenderWindow::event(QEvent *event)
{
    // A new native window is made on the way to the screen: looked at once
    // the show has been handled.
    if (event->type() == QEvent::Show || event->type() == QEvent::WinIdChange)
        QMetaObject::invokeMethod(this, [this] { letIntoRecordings(); }, Qt::QueuedConnection);
    return QWidget::event(event);
}

QSize CameraRenderWindow::pictureSize() const
{
    return QSize(m_nPictureWidth.load(), m_nPictureHeight.load());
}

void CameraRenderWindow::offerPicture(const QImage &picture, std::int64_t captureUs)
{
    bool bWasPending;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_offered = picture;
        m_nOfferedUs = captureUs;
        bWasPending = m_bOfferPending;
        m_bOfferPending = true;
    }
    // One wake-up per picture shown: a slow window skips pictures instead of
    // queueing them.
    if (!bWasPending)
        QMetaObject::invokeMethod(this, [this] { showOffered(); }, Qt::QueuedConnection);
}

void CameraRenderWindow::showOffered()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_picture = std::move(m_offered);
        m_offered = QImage();
        m_nPictureUs = m_nOfferedUs;
        m_bOfferPending = false;
    }
    m_bPainted = false;
    update();
}

void CameraRenderWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_picture.isNull())
        painter.fillRect(rect(), Qt::black);
    else if (m_picture.size() == size())
        painter.drawImage(0, 0, m_picture);
    else
        painter.drawImage(rect(), m_picture);
    if (!m_bOnScreen && !m_picture.isNull() && windowHandle() && windowHandle()->isExposed()) {
        // On the screen once the X server has drawn this paint: it is handed
        // over after the paint event in the same turn, and a round trip on
        // the same connection waits until the server has done it (a screen
        // grabbed through another connection sees it from then on). A black
        // window with no picture yet is not the camera on the screen.
        QMetaObject::invokeMethod(this, [this] {
            if (m_bShown && !m_bOnScreen) {
                waitForServer();
                m_bOnScreen = true;
                placeChanged();
            }
        }, Qt::QueuedConnection);
    }
    if (m_nBorder > 0) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(m_borderColor, m_nBorder));
        painter.setBrush(Qt::NoBrush);
        const qreal inset = m_nBorder / 2.0;
        const QRectF rc = QRectF(shapeRect()).adjusted(inset, inset, -inset, -inset);
        if (m_nShape == 0)
            painter.drawRect(rc);
        else
            painter.drawEllipse(rc);
    }
    if (m_bPainted || m_picture.isNull())
        return;
    m_bPainted = true;
    const std::int64_t now = CameraSource::nowUs();
    const std::int64_t latency = now - m_nPictureUs;
    if (m_stats.pictures == 0)
        m_stats.firstPaintUs = now;
    m_stats.lastPaintUs = now;
    ++m_stats.pictures;
    m_stats.latencySumUs += latency;
    m_stats.latencyMaxUs = std::max(m_stats.latencyMaxUs, latency);
}

void CameraRenderWindow::showEvent(QShowEvent *)
{
    m_bShown = true;
    placeChanged();
}

void CameraRenderWindow::hideEvent(QHideEvent *)
{
    m_bShown = false;
    m_bOnScreen = false;
    placeChanged();
}

void CameraRenderWindow::resizeEvent(QResizeEvent *)
{
    m_nPictureWidth = width();
    m_nPictureHeight = height();
    applyShape();
    placeChanged();
}

void CameraRenderWindow::moveEvent(QMoveEvent *)
{
    placeChanged();
}

QRect CameraRenderWindow::shapeRect() const
{
    if (m_nShape != 1)
        return rect();
    const int side = qMin(width(), height());
    return QRect((width() - side) / 2, (height() - side) / 2, side, side);
}

void CameraRenderWindow::applyShape()
{
    if (m_nShape == 0)
        clearMask();
    else
        setMask(QRegion(shapeRect(), QRegion::Ellipse));
    update();
}

void CameraRenderWindow::setShape(int shape)
{
    m_nShape = (shape == 1 || shape == 2) ? shape : 0;
    applyShape();
}

void CameraRenderWindow::setBorder(int width, const QColor &color)
{
    m_nBorder = qBound(0, width, 64);
    m_borderColor = color;
    update();
}

void CameraRenderWindow::setTopMost(bool topMost)
{
    if (bool(windowFlags() & Qt::WindowStaysOnTopHint) == topMost)
        return;
    const Qt::WindowFlags flags = topMost ? (windowFlags() | Qt::WindowStaysOnTopHint)
                                          : (windowFlags() & ~Qt::WindowStaysOnTopHint);
    // The same native window is told to stay above (or not). A new one
    // would have to be put back where the old one was, and just after a
    // show the widget may still hold the place of before (the window
    // system's answer to the show is on its way): the window jumped there.
    overrideWindowFlags(flags);
    if (QWindow *pWindow = windowHandle())
        pWindow->setFlags(flags);
}

void CameraRenderWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        const QPoint pt = event->globalPos();
        if (m_pCallback)
            m_pCallbacks->post([cb = m_pCallback, pt] { cb->OnContextMenu(ScPoint{pt.x(), pt.y()}); });
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    m_bDragging = true;
    m_ptGrab = event->pos();
}

void CameraRenderWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (m_bDragging)
        move(event->globalPos() - m_ptGrab);
}

void CameraRenderWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_bDragging)
        return;
    m_bDragging = false;
    reportPosition();
}

void CameraRenderWindow::reportPosition()
{
    const QRect rc = geometry();
    const ScRect r{rc.left(), rc.top(), rc.left() + rc.width(), rc.top() + rc.height()};
    if (m_pCallback)
        m_pCallbacks->post([cb = m_pCallback, r] { cb->OnPosChanged(r); });
}

} // namespace delmorra
