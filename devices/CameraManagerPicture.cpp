// The webcam manager: resolutions, the picture settings, showing and placing
// the camera window.

#include "devices/CameraManager.h"

#include "Utility/Log.h"
#include "devices/CameraHost.h"
#include "devices/DeviceManager.h"
#include "devices/DlgCameraSetting.h"
#include "devices/DlgCameraStreamToolbar.h"
#include "settings/ParameterInfo.h"
#include "settings/RecordType.h"

#include <QMenu>
#include <QTimer>

// ---- Resolutions ------------------------------------------------------------------

QStringList CameraManager::supportedResolutionList(int *pDefIndex)
{
    QStringList lst;
    if (pDefIndex)
        *pDefIndex = 0;
    if (!m_pWindow || !m_bOpened)
        return lst;
    // The position is looked up against the size in the stored settings, not against the size the
    // camera runs at now.
    const CameraOption stored = ParameterInfo::instance()->getCameraOption();
    const int n = m_pWindow->GetResolutionCount();
    for (int i = 0; i < n; ++i) {
        ScSize size;
        m_pWindow->GetResolution(&size, i);
        if (size.cx <= 0 || size.cy <= 0)
            continue;
        // The position is taken before the append and counts list entries, not engine indexes:
        // with sizes 0x0, 640x480 and 1280x720 and 1280x720 stored, the zero entry is skipped and
        // the result is 1, not 2. If a size is listed twice, the last one wins.
        if (pDefIndex && size.cx == stored.width && size.cy == stored.height)
            *pDefIndex = lst.size();
        lst << QStringLiteral("%1x%2").arg(size.cx).arg(size.cy);
    }
    return lst;
}

void CameraManager::setResolution(const QString &strRes)
{
    // Text that does not split into two parts is ignored. A part that is no number becomes 0,
    // which SetResolution() then turns down because the list holds no size with a zero side.
    const QStringList parts = strRes.split(QLatin1Char('x'));
    if (parts.size() == 2)
        SetResolution(parts.at(0).toInt(), parts.at(1).toInt());
}

void CameraManager::SetResolution(int nWidth, int nHeight)
{
    if (m_bResolutionChangePending || CameraHost::instance()->isRecordStarted() || !isCameraOpened())
        return;
    if (nWidth == m_nCurWidth && nHeight == m_nCurHeight)
        return;
    if (!supportedResolutionList(nullptr).contains(QStringLiteral("%1x%2").arg(nWidth).arg(nHeight)))
        return;
    // Beside a panel the window is hidden during the change, since its place is worked out anew
    // afterwards: resolutionChanged() lays it out and shows it again through layoutWithPanel(). In
    // the overlay mode it stays visible.
    const bool bBeside = m_nMode == ModeRecorder || m_nMode == ModeSettings;
    if (bBeside)
        hideWindow();
    // From here on isCameraOpened() is false, so the picture setters do nothing until the change
    // ends. It ends in one of three ways: the engine's report, the guard timer, or the refusal
    // handled just below.
    m_bResolutionChangePending = true;
    m_resolutionGuard.start();
    if (m_pWindow->SetResolution(ScSize{nWidth, nHeight}) != 0) {
        m_bResolutionChangePending = false;
        m_resolutionGuard.stop();
        if (bBeside)
            showWindow();
    }
}

void CameraManager::onChangeSetRes()
{
    m_bResolutionChangePending = false;
}

void CameraManager::resolutionChanged(int nWidth, int nHeight)
{
    if (!isCurrentReport())
        return;
    // The size the engine reports counts, not the one asked for. m_option must hold it before
    // updateCanvasGeometry() runs, which hands it to the canvas dialog as the frame size.
    m_resolutionGuard.stop();
    m_bResolutionChangePending = false;
    m_nCurWidth = nWidth;
    m_nCurHeight = nHeight;
    m_option.width = nWidth;
    m_option.height = nHeight;
    layoutWithPanel();
    updateCanvasGeometry();
}

void CameraManager::getCurrentResolution(int *pWidth, int *pHeight) const
{
    // The outputs are left untouched when no camera is open, so the caller has to initialise them.
    if (!isCameraOpened())
        return;
    if (pWidth)
        *pWidth = m_nCurWidth;
    if (pHeight)
        *pHeight = m_nCurHeight;
}

// ---- Picture settings ----------------------------------------------------------

int CameraManager::getFlipType()
{
    return isCameraOpened() ? m_pWindow->GetFlipType() : 0;
}

void CameraManager::flip(int nAxis)
{
    if (isCameraOpened())
        m_pWindow->Flip(nAxis);
}

void CameraManager::setFlipType(int nFlipType)
{
    if (isCameraOpened())
        m_pWindow->SetFlipType(nFlipType);
}

void CameraManager::setOpacity(int nPercent)
{
    if (isCameraOpened())
        m_pWindow->SetOpacity(nPercent);
}

void CameraManager::setDenoise(int nLevel)
{
    if (isCameraOpened())
        m_pWindow->SetDenoise(nLevel);
}

void CameraManager::setShape(int nShape)
{
    if (!isCameraOpened())
        return;
    m_option.shape = nShape;
    m_pWindow->SetShape(nShape);
    const BorderStyle border = ParameterInfo::instance()->getCameraBorder();
    const QColor c = border.color;
    // Packs the colour as 0xAARRGGBB: opaque red 255, green 128, blue 0 gives 0xFFFF8000.
    const ScColor color = ScColor(c.blue()) | ScColor(c.green()) << 8 | ScColor(c.red()) << 16 | ScColor(c.alpha()) << 24;
    m_pWindow->SetBorder(border.width, color);
    layoutWithPanel();
}

void CameraManager::showPropertyPage()
{
    if (!isCameraOpened() || m_pWindow->HasPropertyPage() == 0)
        return;
    // While this is set, mayShowWindow() keeps the window from being shown or hidden;
    // onPPageClose() clears it.
    m_bPropertyPageOpen = true;
    QWidget *pOwner = m_pToolbar ? static_cast<QWidget *>(m_pToolbar) : m_pSettingDlg;
    m_pWindow->ShowPropertyPage(pOwner ? ScWindow(pOwner->winId()) : 0);
}

void CameraManager::onPPageClose()
{
    if (isCurrentReport())
        m_bPropertyPageOpen = false;
}

void CameraManager::onSetDenoiseSigma(int nValue)
{
    if (isCameraOpened())
        Log("CameraManager", 1, "onSetDenoiseSigma value: %d", nValue);
}

void CameraManager::onSetDenoiseThreshold(int nValue)
{
    if (isCameraOpened())
        Log("CameraManager", 1, "onSetDenoiseThreshold value: %d", nValue);
}

// ---- Showing and placing -------------------------------------------------------

bool CameraManager::mayShowWindow() const
{
    // Guards hiding as well as showing, so m_bWindowShown does not change while the property page
    // is open or the picture is in the canvas.
    return m_pWindow && !m_bPropertyPageOpen && !m_bInCanvas;
}

void CameraManager::showWindow()
{
    if (!mayShowWindow() || m_bHistoryOpen || m_bWindowShown)
        return;
    m_pWindow->Show(true, m_bRaiseAllowed);
    m_bWindowShown = true;
}

void CameraManager::hideWindow()
{
    if (!mayShowWindow() || !m_bWindowShown)
        return;
    m_pWindow->Show(false, false);
    m_bWindowShown = false;
}

void CameraManager::showCameraWindow(bool bShow, bool bRaise)
{
    if (!mayShowWindow())
        return;
    // Unlike showWindow(), the caller decides on raising here, but bringing the window to the
    // front needs m_bRaiseAllowed too. A window already shown is not raised again.
    if (bShow) {
        if (m_bHistoryOpen || m_bWindowShown)
            return;
        m_pWindow->Show(true, bRaise);
        m_bWindowShown = true;
        if (bRaise && m_bRaiseAllowed)
            m_pWindow->BringToFront();
    } else {
        hideWindow();
    }
}
