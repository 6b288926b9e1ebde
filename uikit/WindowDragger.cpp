#include "uikit/WindowDragger.h"

#include "uikit/NativeWindowWatch.h"
#include "uikit/ShownPlace.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

WindowDragger::WindowDragger(QWidget *pWindow, Hold hold)
    : QObject(pWindow)
    , m_pWindow(pWindow)
    , m_hold(std::move(hold))
{
    pWindow->installEventFilter(this);
}

// Only presses that reach the window itself start a drag: a child that
// takes the mouse (a button, a slider, a field) accepts its press first.
// The drag itself is followed on the native window, which hears every move
// of the pointer before any widget does: a child under the pointer (a label
// with a link, a pop-up's child holding the press) could take the moves.
bool WindowDragger::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pWindow)
        return windowEvent(event);
    if (watched == m_pHandle && m_bDragging)
        return handleEvent(event);
    return false;
}

bool WindowDragger::windowEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *pMouse = static_cast<QMouseEvent *>(event);
        if (pMouse->button() != Qt::LeftButton)
            return false;
        m_bDragging = true;
        m_bReleased = false;
        // Qt's idea of the window's place can be stale: the drag starts
        // from where the window is shown.
        ShownPlace::keep(m_pWindow);
        m_ptOffset = pMouse->globalPos() - m_pWindow->pos();
        NativeWindowWatch::follow(this, m_pWindow, m_pHandle);
        pMouse->accept();
        return true;
    }
    case QEvent::MouseMove:
        // A move the native window let through while dragging.
        return m_bDragging;
    case QEvent::MouseButtonRelease:
        // The release that ended a drag is the window's, not a click.
        if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton || !(m_bDragging || m_bReleased))
            return false;
        m_bDragging = false;
        m_bReleased = false;
        event->accept();
        return true;
    default:
        return false;
    }
}

bool WindowDragger::handleEvent(QEvent *event)
{
    auto *pMouse = static_cast<QMouseEvent *>(event);
    switch (event->type()) {
    case QEvent::MouseMove:
        if (pMouse->buttons() & Qt::LeftButton) {
            const QRect rcWanted(pMouse->globalPos() - m_ptOffset, ShownPlace::frameOf(m_pWindow).size());
            m_pWindow->move(m_hold ? m_hold(rcWanted).topLeft() : rcWanted.topLeft());
            return true;
        }
        // The release went elsewhere (the window was hidden meanwhile).
        m_bDragging = false;
        return false;
    case QEvent::MouseButtonPress:
        // A press the window does not take (a control's) is no drag.
        m_bDragging = false;
        return false;
    case QEvent::MouseButtonRelease:
        // The release goes on to the widgets, which Qt needs to end the press.
        if (pMouse->button() == Qt::LeftButton) {
            m_bDragging = false;
            m_bReleased = true;
        }
        return false;
    default:
        return false;
    }
}

// The pointer's screen, not the window's: a window dragged onto a second
// monitor stops at that monitor's edges, and the work area keeps it out
// from under the desktop's panels.
QRect WindowDragger::keptOnScreen(const QRect &rcWanted)
{
    QScreen *pScreen = QGuiApplication::screenAt(QCursor::pos());
    if (!pScreen)
        pScreen = QGuiApplication::primaryScreen();
    if (!pScreen)
        return rcWanted;
    const QRect rcArea = pScreen->availableGeometry();
    QRect rc = rcWanted;
    rc.moveLeft(qMax(rcArea.left(), qMin(rc.left(), rcArea.right() + 1 - rc.width())));
    rc.moveTop(qMax(rcArea.top(), qMin(rc.top(), rcArea.bottom() + 1 - rc.height())));
    return rc;
}
