/*
 * Moves a floating bar in and out of view at the screen edges. Dragging records the place in view
 * (m_ptShown) and whether it is docked; a regular look at the cursor then calls slideIn to hide a
 * docked bar or slideOut to reveal it. Both flip m_bSlidOut at once and queue an animation, so the
 * flag tells where the bar is heading, not where it is. The stored place and docked state are read
 * at the first show only.
 */
#include "recording/GwFloatWindow.h"

#include "Framework/YkSettings.h"
#include "recording/FloatDock.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>

namespace {
const char *const kPosKey = "FloatWindow/Pos";
const char *const kOutKey = "FloatWindow/OutOfScreen";
constexpr int kHoverMs = 50;
// How long a tray click holds the bar in view while the mouse stays away from it.
constexpr int kKeepOutMs = 5000;
constexpr int kSlideMs = 100;
constexpr int kPictureSide = 140;
const QPoint kPictureOffset(0, -33);

// A round tab with a record dot: the part left visible at the screen edge.
QPixmap halfPicturePixmap()
{
    QPixmap pixmap(kPictureSide, kPictureSide);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 44, 52, 230));
    p.drawEllipse(QRectF(4, 4, kPictureSide - 8, kPictureSide - 8));
    p.setBrush(QColor(232, 64, 64));
    p.drawEllipse(QPointF(kPictureSide / 2.0, kPictureSide / 2.0), 22, 22);
    return pixmap;
}

// The label has no parent, so the bar must delete it itself, on hiding or in its destructor.
QWidget *createHalfPicture()
{
    auto *pLabel = new QLabel(nullptr, Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint);
    pLabel->setObjectName("FloatHalfPicture");
    pLabel->setAttribute(Qt::WA_TranslucentBackground);
    pLabel->setAttribute(Qt::WA_ShowWithoutActivating);
    pLabel->setPixmap(halfPicturePixmap());
    pLabel->setFixedSize(kPictureSide, kPictureSide);
    return pLabel;
}
} // namespace

// The window manager is bypassed: it would keep part of the bar on the
// screen when it slides out past an edge.
GwFloatWindow::GwFloatWindow(QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint)
{
    setObjectName("GwFloatWindow");
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    resize(260, 56);
    m_pKeepOutTimer = new QTimer(this);
    m_pKeepOutTimer->setSingleShot(true);
    m_pKeepOutTimer->setInterval(kKeepOutMs);
    connect(m_pKeepOutTimer, &QTimer::timeout, this, &GwFloatWindow::slideIn);
    auto *pHover = new QTimer(this);
    pHover->setTimerType(Qt::CoarseTimer);
    // One poll covers the bar and the half picture, two separate windows. It keeps running while
    // the bar is hidden, but the tick then returns at once.
    connect(pHover, &QTimer::timeout, this, &GwFloatWindow::onHoverTick);
    pHover->start(kHoverMs);
}

GwFloatWindow::~GwFloatWindow()
{
    // Null after a hide, which delete accepts.
    delete m_pHalfPicture;
}

void GwFloatWindow::setRecordMode(int nRecordMode)
{
    m_nRecordMode = nRecordMode;
}

void GwFloatWindow::setGameButtonIcon(const QPixmap &) { }
void GwFloatWindow::setWindowButtonIcon(const QPixmap &) { }
void GwFloatWindow::setMenus(QMenu *, QMenu *, QMenu *) { }

void GwFloatWindow::setDisplayChecked(bool bChecked)
{
    m_bDisplayChecked = bChecked;
}

void GwFloatWindow::initContextMenu() { }

void GwFloatWindow::savePosition()
{
    // The place in view is stored, not pos(), which lies past the edge while the bar is out.
    YkSettings::instance()->setApplicationParam(kPosKey, m_ptShown);
    YkSettings::instance()->setApplicationParam(kOutKey, m_bDocked);
}

void GwFloatWindow::onTrayIconActivated(QSystemTrayIcon::ActivationReason reason)
{
    // Clicks during a running hold are ignored, so they do not lengthen it.
    if (reason != QSystemTrayIcon::Trigger || m_pKeepOutTimer->isActive())
        return;
    if (!isVisible()) {
        show();
        raise();
    }
    slideOut();
    // Has to follow slideOut, which stops this timer.
    m_pKeepOutTimer->start();
}

void GwFloatWindow::showEvent(QShowEvent *pEvent)
{
    QWidget::showEvent(pEvent);
    if (!m_bFirstShowDone) {
        m_bFirstShowDone = true;
        m_ptShown = YkSettings::instance()->applicationParam(kPosKey, QPoint(0, 0)).toPoint();
        m_bDocked = YkSettings::instance()->applicationParam(kOutKey, false).toBool();
    }
    if (!m_pHalfPicture)
        m_pHalfPicture = createHalfPicture();
    // (0, 0) is also the default when nothing is stored; the bar then stays where it is. Otherwise
    // a docked bar is shown in place and sent out again.
    if (m_ptShown != QPoint(0, 0)) {
        move(m_ptShown);
        slideIn();
    }
}

void GwFloatWindow::hideEvent(QHideEvent *pEvent)
{
    QWidget::hideEvent(pEvent);
    // A window of its own, the picture would otherwise stay at the edge after the bar is gone. The
    // next show makes a new one.
    if (m_pHalfPicture) {
        m_pHalfPicture->close();
        m_pHalfPicture->deleteLater();
        m_pHalfPicture = nullptr;
    }
}

void GwFloatWindow::mousePressEvent(QMouseEvent *pEvent)
{
    if (pEvent->button() == Qt::LeftButton) {
        m_bPressed = true;
        // Keeps the grabbed point under the mouse: pressed at (500, 300) with the bar at (450,
        // 280), the offset is (50, 20), and a move to (510, 300) asks for (460, 280).
        m_ptPressOffset = pEvent->globalPos() - pos();
    }
    QWidget::mousePressEvent(pEvent);
}

// The bar is moved by hand: it stops a little beyond an edge it is dragged
// against and is docked there.
void GwFloatWindow::mouseMoveEvent(QMouseEvent *pEvent)
{
    if (!m_bPressed || !(pEvent->buttons() & Qt::LeftButton))
        return;
    const FloatDock::Drag drag = FloatDock::clampDrag(pEvent->globalPos() - m_ptPressOffset, size(), screenArea());
    m_bDocked = drag.docked;
    m_ptShown = drag.pos;
    move(drag.pos);
}

void GwFloatWindow::mouseReleaseEvent(QMouseEvent *pEvent)
{
    if (pEvent->button() == Qt::LeftButton)
        m_bPressed = false;
    QWidget::mouseReleaseEvent(pEvent);
}

QRect GwFloatWindow::screenArea() const
{
    // The area spans the whole virtual desktop, so a border between two neighbouring monitors is
    // not one of its edges. It is empty when there is no screen.
    QScreen *pScreen = screen();
    if (!pScreen)
        pScreen = QGuiApplication::primaryScreen();
    return pScreen ? pScreen->availableVirtualGeometry() : QRect();
}

// Sends a docked bar out past the edge it touches. A bar at the bottom edge
// or at no edge stays where it is and is no longer docked.
void GwFloatWindow::slideIn()
{
    m_pKeepOutTimer->stop();
    // A bar held by the mouse is not pulled away, and one already out is not sent again.
    if (m_bPressed || !m_bDocked || m_bSlidOut)
        return;
    const QSize pictureSize = m_pHalfPicture ? m_pHalfPicture->size() : QSize(kPictureSide, kPictureSide);
    // FloatDock names the move from the bar's side: its slideOut works out the hidden place used
    // here, while this class's slideOut brings the bar back.
    const FloatDock::Slide slide = FloatDock::slideOut(m_ptShown, size(), screenArea(), pictureSize, kPictureOffset);
    if (slide.edge == FloatDock::None || slide.edge == FloatDock::Bottom) {
        m_bDocked = false;
        return;
    }
    m_bSlidOut = true;
    m_ptHidden = slide.hidden;
    m_ptHalfPicture = slide.picture;
    queueSlide(m_ptShown, m_ptHidden);
}

// Brings a slid-out bar back into view.
void GwFloatWindow::slideOut()
{
    m_pKeepOutTimer->stop();
    if (m_bPressed || !m_bSlidOut)
        return;
    m_bSlidOut = false;
    queueSlide(m_ptHidden, m_ptShown);
}

void GwFloatWindow::queueSlide(const QPoint &from, const QPoint &to)
{
    // Slides wait in line, so a bar called back halfway first finishes its way out; two animations
    // at once would fight over the position.
    auto *pSlide = new QPropertyAnimation(this, "pos", this);
    pSlide->setDuration(kSlideMs);
    pSlide->setEasingCurve(QEasingCurve::Linear);
    pSlide->setStartValue(from);
    pSlide->setEndValue(to);
    connect(pSlide, &QPropertyAnimation::finished, this, &GwFloatWindow::onSlideFinished);
    m_lstSlides.append(pSlide);
    startNextSlide();
}

void GwFloatWindow::startNextSlide()
{
    // Only the head of the list runs. A slide queued behind it finds it running and leaves it
    // alone.
    if (!m_lstSlides.isEmpty() && m_lstSlides.first()->state() != QAbstractAnimation::Running)
        m_lstSlides.first()->start();
}

// The half picture is shown exactly while the bar is out.
void GwFloatWindow::onSlideFinished()
{
    // The finished slide is the head. It is still sending its signal, so it is deleted later, not
    // here.
    if (!m_lstSlides.isEmpty())
        m_lstSlides.takeFirst()->deleteLater();
    startNextSlide();
    if (!m_pHalfPicture)
        return;
    m_pHalfPicture->move(m_ptHalfPicture);
    // Both tests count: after a tray click during the way out, the bar can reach m_ptHidden with
    // m_bSlidOut already false, and the picture must stay hidden.
    m_pHalfPicture->setVisible(pos() == m_ptHidden && m_bSlidOut);
}

void GwFloatWindow::onHoverTick()
{
    // During a slide the bar's geometry is only passing through, so nothing is decided until the
    // list is empty.
    if (!isVisible() || !m_lstSlides.isEmpty())
        return;
    const QPoint cursor = QCursor::pos();
    const bool bInside = geometry().contains(cursor)
                         || (m_pHalfPicture && m_pHalfPicture->isVisible() && m_pHalfPicture->geometry().contains(cursor));
    // With the mouse on a bar in view, the tray hold is dropped, and the bar leaves at the first
    // tick after the mouse does. An open popup menu or a running hold keeps it in view.
    if (bInside && m_bSlidOut)
        slideOut();
    else if (bInside)
        m_pKeepOutTimer->stop();
    else if (!m_bSlidOut && !QApplication::activePopupWidget() && !m_pKeepOutTimer->isActive())
        slideIn();
}
