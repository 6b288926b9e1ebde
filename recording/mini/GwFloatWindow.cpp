/*
 * Runs a small floating bar that hides past a screen edge when the pointer leaves it and returns
 * when the pointer comes back. Dragging sets m_ptShown and m_bDocked; a hover timer then calls
 * slideIn to send a docked bar away or slideOut to bring it back. Both queue animations that run
 * one after another, and the half picture marks the place while the bar is out. m_bSlidOut tells
 * where the bar is headed, which during a slide differs from where it is.
 */
#include "recording/mini/GwFloatWindow.h"

#include "ui_GwFloatWindow.h"

#include "Framework/YkProductInfo.h"
#include "Framework/YkSettings.h"
#include "devices/CameraManager.h"
#include "recording/ui/FloatDock.h"
#include "screenshot/DlgPaintToScreen.h"
#include "uikit/UiKitZoom.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>

namespace {
const char *const kPosKey = "FloatWindow/Pos";
const char *const kOutKey = "FloatWindow/OutOfScreen";
constexpr int kHoverMs = 50;
constexpr int kKeepOutMs = 5000;
constexpr int kSlideMs = 100;
constexpr int kPictureSide = 140;
constexpr int kRetranslateMs = 100;
} // namespace

// The window manager is bypassed: it would keep part of the bar on the
// screen when it slides out past an edge.
GwFloatWindow::GwFloatWindow(QWidget *parent)
    : YkWidgetBase(parent, Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint)
    , m_pUi(new Ui::GwFloatWindow)
{
    m_pUi->setupUi(this);
    UiKitZoom::zoomForm(this);
    setObjectName("GwFloatWindow");
    setAttribute(Qt::WA_TranslucentBackground);
    // Showing the bar must not take the keyboard focus from the window the user works in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    initContextMenu();
    buildMonitorMenu();
    buildCameraMenu();
    updatePresetButton();
    connectButtons();
    m_pKeepOutTimer = new QTimer(this);
    m_pKeepOutTimer->setSingleShot(true);
    m_pKeepOutTimer->setInterval(kKeepOutMs);
    connect(m_pKeepOutTimer, &QTimer::timeout, this, &GwFloatWindow::slideIn);
    // queueSlide emits this signal after adding an animation, so here it means that a slide is
    // waiting.
    connect(this, &GwFloatWindow::mouseMove, this, &GwFloatWindow::startNextSlide);
    m_pUi->frmPersetMenu->show();
    for (QWidget *pButton : {m_pUi->btnMoniter, m_pUi->btnCamera, m_pUi->btnGame, m_pUi->btnWindow})
        pButton->installEventFilter(this);
    // The pointer is watched only while the bar is shown: a hidden bar (the
    // home window up) must not wake the program twenty times a second.
    m_pHoverTimer = new QTimer(this);
    m_pHoverTimer->setTimerType(Qt::CoarseTimer);
    m_pHoverTimer->setInterval(kHoverMs);
    connect(m_pHoverTimer, &QTimer::timeout, this, &GwFloatWindow::onHoverTick);
    postCreateDerivedWidget(false);
}

GwFloatWindow::~GwFloatWindow()
{
    delete m_pHalfPicture;
    delete m_pUi;
}

// Null before the first show and again after each hide, so callers must test it.
QWidget *GwFloatWindow::halfPicture() const
{
    return m_pHalfPicture;
}

// The actions are made once but their texts are set on every call, which lets a language change
// use the same method.
void GwFloatWindow::initContextMenu()
{
    if (!m_pContextMenu) {
        m_pContextMenu = new QMenu(this);
        m_pContextMenu->setObjectName("miniContextMenu");
        m_pActStart = m_pContextMenu->addAction(QString());
        m_pActShowMain = m_pContextMenu->addAction(QString());
        m_pActTask = m_pContextMenu->addAction(QString());
        m_pActExit = m_pContextMenu->addAction(QString());
        connect(m_pActStart, &QAction::triggered, this, &GwFloatWindow::start);
        connect(m_pActShowMain, &QAction::triggered, this, [this]() {
            hide();
            emit showMain();
        });
        connect(m_pActTask, &QAction::triggered, this, &GwFloatWindow::taskTriggered);
        // Queued, so quitting is handled by the event loop and not inside the menu's own signal.
        connect(m_pActExit, &QAction::triggered, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    }
    m_pActStart->setText(tr("Start recording"));
    m_pActShowMain->setText(tr("Show main window"));
    m_pActTask->setText(tr("Task schedule"));
    m_pActExit->setText(tr("Exit program"));
}

void GwFloatWindow::retranslateContextMenu()
{
    initContextMenu();
    // retranslateUi would overwrite any tip the form defines, so the state tips are set after it.
    m_pUi->retranslateUi(this);
    updateStateTips();
}

// Stores the place in view rather than pos(), which lies past the edge while the bar is slid out.
void GwFloatWindow::savePosition()
{
    YkSettings::instance()->setApplicationParam(kPosKey, m_ptShown);
    YkSettings::instance()->setApplicationParam(kOutKey, m_bDocked);
}

void GwFloatWindow::onTrayIconActivated(QSystemTrayIcon::ActivationReason reason)
{
    if (reason != QSystemTrayIcon::Trigger || m_pKeepOutTimer->isActive())
        return;
    if (!isVisible()) {
        show();
        raise();
    }
    // The order matters: slideOut stops the keep-out timer, so it can only be started afterwards.
    // While it runs, further tray clicks are ignored.
    slideOut();
    m_pKeepOutTimer->start();
}

void GwFloatWindow::showEvent(QShowEvent *pEvent)
{
    QWidget::showEvent(pEvent);
    m_pHoverTimer->start();
    QTimer::singleShot(0, this, &GwFloatWindow::fitContents);
    // The stored place is read only once; later shows use what dragging left in the members. The
    // point (0, 0) stands for no place kept, unless the widget was moved explicitly.
    if (!m_bFirstShowDone) {
        m_bFirstShowDone = true;
        m_ptShown = YkSettings::instance()->applicationParam(kPosKey, QPoint(0, 0)).toPoint();
        m_bDocked = YkSettings::instance()->applicationParam(kOutKey, false).toBool();
        if (m_ptShown == QPoint(0, 0) && !testAttribute(Qt::WA_Moved))
            m_ptShown = firstPlace();
    }
    // Made before slideIn, which needs the picture's size to work out its position.
    if (!m_pHalfPicture)
        createHalfPicture();
    if (m_ptShown != QPoint(0, 0)) {
        move(m_ptShown);
        slideIn();
    }
    updateAudioButtons(true);
    updateAudioButtons(false);
    CameraManager::instance()->showCameraWindow(true, true);
}

// With no place kept (or given) yet, the bar starts at the top of the work
// area, centred: the screen's corner may lie under a desktop panel.
QPoint GwFloatWindow::firstPlace() const
{
    // With several screens, the one under the pointer is preferred.
    QScreen *pScreen = QGuiApplication::screenAt(QCursor::pos());
    if (!pScreen)
        pScreen = QGuiApplication::primaryScreen();
    if (!pScreen)
        return QPoint(0, 0);
    const QRect rcArea = pScreen->availableGeometry();
    // With a work area 1920 wide from x 0 and top 30, a bar of 400 by 100 lands at x 759, y 80.
    return QPoint(rcArea.center().x() - width() / 2, rcArea.top() + height() / 2);
}

void GwFloatWindow::hideEvent(QHideEvent *pEvent)
{
    QWidget::hideEvent(pEvent);
    m_pHoverTimer->stop();
    // The picture is a window of its own and would stay on the screen without the bar. Clearing
    // the pointer lets the slide and hover code pass over it and the next show build a new one.
    if (m_pHalfPicture) {
        m_pHalfPicture->close();
        m_pHalfPicture->deleteLater();
        m_pHalfPicture = nullptr;
    }
}

void GwFloatWindow::changeEvent(QEvent *pEvent)
{
    YkWidgetBase::changeEvent(pEvent);
    if (pEvent->type() == QEvent::LanguageChange) {
        retranslateContextMenu();
        QTimer::singleShot(kRetranslateMs, this, &GwFloatWindow::updatePresetButton);
    }
}

// The skin's half picture (its own for the brand "Pembo") on its shadow, in a
// pinned window that takes no input.
void GwFloatWindow::createHalfPicture()
{
    m_pHalfPicture = new DlgPaintToScreen(nullptr, true);
    m_pHalfPicture->setObjectName("FloatHalfPicture");
    m_pHalfPicture->setWindowFlag(Qt::X11BypassWindowManagerHint);
    m_pHalfPicture->setAttribute(Qt::WA_ShowWithoutActivating);
    m_pHalfPicture->setHoverCloseEnabled(false);
    const bool bPembo = YkProductInfo::instance()->brand() == "Pembo";
    m_pHalfPicture->setImage(bPembo ? m_imgHalfPic1 : m_imgHalfPic);
    m_pHalfPicture->setBackgroundImage(m_imgHalfPicShadow);
}

void GwFloatWindow::mousePressEvent(QMouseEvent *pEvent)
{
    if (pEvent->button() == Qt::LeftButton) {
        m_bPressed = true;
        // Keeps the grabbed point under the pointer: a press at (510, 20) on a bar at (500, 0)
        // gives (10, 20), and moving to (610, 20) asks for (600, 0).
        m_ptPressOffset = pEvent->globalPos() - pos();
    } else if (pEvent->button() == Qt::RightButton) {
        m_pContextMenu->exec(QCursor::pos());
        return;
    }
    QWidget::mousePressEvent(pEvent);
}

// The bar is moved by hand: it stops a little beyond an edge it is dragged
// against and is docked there.
void GwFloatWindow::mouseMoveEvent(QMouseEvent *pEvent)
{
    // Moves count only after a left press on the bar itself; m_bPressed also holds back both
    // slides during the drag.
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

// The area spans the work areas of all screens on the virtual desktop, so the border between two
// neighbouring screens is not an edge to dock at.
QRect GwFloatWindow::screenArea() const
{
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
    if (m_bPressed || !m_bDocked || m_bSlidOut)
        return;
    const QSize pictureSize = m_pHalfPicture ? m_pHalfPicture->size() : QSize(kPictureSide, kPictureSide);
    const FloatDock::Slide slide = FloatDock::slideOut(
        m_ptShown, size(), screenArea(), pictureSize, QPoint(m_nHoverImgOffsetX, m_nHoverImgOffsetY));
    if (slide.edge == FloatDock::None || slide.edge == FloatDock::Bottom) {
        m_bDocked = false;
        return;
    }
    // Set before the animation has run, so a slideOut called meanwhile can already queue the way
    // back.
    m_bSlidOut = true;
    m_ptHidden = slide.hidden;
    m_ptHalfPicture = slide.picture;
    queueSlide(m_ptShown, m_ptHidden, false);
}

// Brings a slid-out bar back into view.
void GwFloatWindow::slideOut()
{
    m_pKeepOutTimer->stop();
    if (m_bPressed || !m_bSlidOut)
        return;
    m_bSlidOut = false;
    queueSlide(m_ptHidden, m_ptShown, true);
}

// Slides are queued because two animations on pos at once would fight over the bar. A slideOut
// called during a slide away waits for its end and then starts from the hidden place.
void GwFloatWindow::queueSlide(const QPoint &from, const QPoint &to, bool bMouseIn)
{
    auto *pSlide = new QPropertyAnimation(this, "pos", this);
    pSlide->setDuration(kSlideMs);
    pSlide->setEasingCurve(QEasingCurve::Linear);
    pSlide->setStartValue(from);
    pSlide->setEndValue(to);
    pSlide->setProperty("isMouseIn", bMouseIn);
    connect(pSlide, &QPropertyAnimation::finished, this, &GwFloatWindow::onSlideFinished);
    m_lstSlides.append(pSlide);
    emit mouseMove();
}

void GwFloatWindow::startNextSlide()
{
    // The state test keeps a slide added behind a running one from touching the one at the front.
    if (!m_lstSlides.isEmpty() && m_lstSlides.first()->state() != QAbstractAnimation::Running)
        m_lstSlides.first()->start();
}

// The half picture is shown exactly while the bar is out.
void GwFloatWindow::onSlideFinished()
{
    // Taken off before the next start, or the finished slide would still be first and run again.
    // deleteLater is needed because this runs inside that animation's own signal.
    if (!m_lstSlides.isEmpty())
        m_lstSlides.takeFirst()->deleteLater();
    startNextSlide();
    if (!m_pHalfPicture)
        return;
    m_pHalfPicture->move(m_ptHalfPicture);
    // Both tests are needed: once a return is queued, m_bSlidOut is already false although the bar
    // still stands at the hidden place, and the picture must stay away.
    m_pHalfPicture->setVisible(pos() == m_ptHidden && m_bSlidOut);
}

void GwFloatWindow::onHoverTick()
{
    // During a slide the geometry is in passing, so the pointer is judged only once the queue is
    // empty.
    if (!isVisible() || !m_lstSlides.isEmpty())
        return;
    const QPoint cursor = QCursor::pos();
    // The half picture counts as part of the bar, since it is what the pointer can reach while the
    // bar is out.
    const bool bInside = geometry().contains(cursor)
                         || (m_pHalfPicture && m_pHalfPicture->isVisible() && m_pHalfPicture->geometry().contains(cursor));
    // Resting on a bar in view ends the keep-out time early, so a docked bar leaves soon after the
    // pointer does. With the pointer elsewhere, an open popup such as the context menu or a
    // running keep-out timer holds the bar in place.
    if (bInside && m_bSlidOut)
        slideOut();
    else if (bInside)
        m_pKeepOutTimer->stop();
    else if (!m_bSlidOut && !QApplication::activePopupWidget() && !m_pKeepOutTimer->isActive())
        slideIn();
}
