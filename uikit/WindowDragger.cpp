#include "uikit/WindowDragger.h"

#include "uikit/ShownPlace.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

WindowDragger::WindowDragger(QWidget *pWindow, Hold hold)
    : QObject(pWindow)
    , m_pWindow(pWindow)
    , m_hold(std::move(hold))
{
    pWindow->installEventFilter(this);
}

// Only presses that reach the window itself start a drag: a child that
// takes the mouse (a button, a slider, a field) accepts its press first.
bool WindowDragger::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_pWindow)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *pMouse = static_cast<QMouseEvent *>(event);
        if (pMouse->button() != Qt::LeftButton)
            break;
        m_bDragging = true;
        // Qt's idea of the window's place can be stale: the drag starts
        // from where the window is shown.
        ShownPlace::keep(m_pWindow);
        m_ptOffset = pMouse->globalPos() - m_pWindow->pos();
        pMouse->accept();
        return true;
    }
    case QEvent::MouseMove: {
        auto *pMouse = static_cast<QMouseEvent *>(event);
        if (!m_bDragging || !(pMouse->buttons() & Qt::LeftButton))
            break;
        const QRect rcWanted(pMouse->globalPos() - m_ptOffset, m_pWindow->frameGeometry().size());
        m_pWindow->move(m_hold ? m_hold(rcWanted).topLeft() : rcWanted.topLeft());
        pMouse->accept();
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (m_bDragging && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            m_bDragging = false;
            event->accept();
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}
