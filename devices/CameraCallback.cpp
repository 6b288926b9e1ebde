/*
 * Hands the engine's webcam window callbacks on as Qt signals, with engine structs broken into
 * integers or a QRect. It keeps no state and decides nothing.
 */
#include "devices/CameraCallback.h"


CameraCallback::CameraCallback(QObject *parent)
    : CanvasWindowCallback(parent)
{
}

CameraCallback::~CameraCallback() = default;

void CameraCallback::OnOpenResult(ScHResult hr)
{
    emit openResult(hr);
}

void CameraCallback::OnErrorOccurred(ScHResult hr)
{
    emit errorOccurred(hr);
}

void CameraCallback::OnResolutionChanged(int width, int height)
{
    emit resolutionChanged(width, height);
}

void CameraCallback::OnContextMenu(ScPoint point)
{
    emit contextMenu(point.x, point.y);
}

// Listeners must not take width() for the engine's width: left 0 and right 640 give a QRect 641
// wide.
void CameraCallback::OnPosChanged(ScRect rect)
{
    // The engine's values pass unchanged: right() and bottom() hold its
    // exclusive right and bottom.
    emit posChanged(QRect(QPoint(rect.left, rect.top), QPoint(rect.right, rect.bottom)));
}

void CameraCallback::OnPropertyPageClose()
{
    emit ppageClose();
}

void CameraCallback::OnClosed()
{
    emit closed();
}

void CameraCallback::OnDisconnected()
{
    emit disconnected();
}
