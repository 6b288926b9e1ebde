// The webcam manager: drawing on the camera picture in the canvas dialog.

#include "devices/CameraManager.h"

#include "Utility/Log.h"
#include "devices/DlgCameraCanvas.h"


DlgCameraCanvas *CameraManager::canvasDialog() const
{
    return m_pCanvasDlg;
}

CCanvas *CameraManager::openCanvas()
{
    if (!m_pWindow || !m_bOpened || m_bInCanvas)
        return nullptr;
    if (!m_pCanvasDlg)
        m_pCanvasDlg = new DlgCameraCanvas();
    const QRect rc = renderWindowRect();
    // Placed before it is shown, so that the window manager keeps the place.
    m_pCanvasDlg->setContentGeometry(rc);
    m_pCanvasDlg->setFrameSize(m_option.width, m_option.height);
    m_pCanvasDlg->show();
    // Not run modally: on X11 a modal window would block the recorder
    // toolbar whose tools draw here.
    ScRect viewport = m_pCanvasDlg->viewportRect();
    CCanvas *pCanvas = m_pWindow->EnterCanvas(ScWindow(m_pCanvasDlg->winId()), &viewport);
    m_bInCanvas = true;
    return pCanvas;
}

void CameraManager::closeCanvas()
{
    leaveCanvas();
}

void CameraManager::updateCanvasViewport()
{
    if (m_bInCanvas && m_pWindow && m_pCanvasDlg)
        m_pWindow->SetCanvasRect(m_pCanvasDlg->viewportRect());
}

void CameraManager::updateCanvasGeometry()
{
    if (!m_bInCanvas || !m_pCanvasDlg)
        return;
    m_pCanvasDlg->setContentGeometry(renderWindowRect());
    m_pCanvasDlg->setFrameSize(m_option.width, m_option.height);
}

void CameraManager::setCanvasScroll(int nHorizontal, int nVertical)
{
    if (m_bInCanvas && m_pWindow)
        m_pWindow->SetScrollPosition(nHorizontal, nVertical);
}
