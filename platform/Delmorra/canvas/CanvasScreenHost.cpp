/*
 * Keeps the display window and the input window in step with the canvas: each change leads to a
 * queued refresh(), which updates both.
 */
#include "CanvasScreenHost.h"

#include "CanvasDisplayWindow.h"
#include "CanvasInputWindow.h"
#include "DrawingCanvas.h"

#include <QApplication>
#include <QX11Info>

namespace delmorra {

CanvasScreenHost::CanvasScreenHost(std::shared_ptr<DrawingCanvas> pCanvas, const QRect &area)
    : m_pCanvas(std::move(pCanvas))
    , m_pDisplay(std::make_unique<CanvasDisplayWindow>(*m_pCanvas, area))
    , m_pInput(std::make_unique<CanvasInputWindow>(*m_pCanvas, area))
{
    // The outer call runs on this object's thread, so m_bPending needs no lock.
    m_pCanvas->setChangedHandler([this] {
        // Many changes (a drag) make one refresh.
        QMetaObject::invokeMethod(this, [this] {
            if (m_bPending)
                return;
            m_bPending = true;
            QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
        });
    });
    refresh();
}

CanvasScreenHost::~CanvasScreenHost()
{
    // The handler holds this, and the shared canvas may outlive the host.
    m_pCanvas->setChangedHandler({});
}

bool CanvasScreenHost::isPossible()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) && QX11Info::isPlatformX11();
}

bool CanvasScreenHost::takesPointer() const
{
    return m_pInput->isActive();
}

void CanvasScreenHost::refresh()
{
    // Cleared first, so that a change during the refresh queues another one.
    m_bPending = false;
    m_pInput->setActive(m_pCanvas->tool() != 0);
    m_pDisplay->refresh();
}

} // namespace delmorra
