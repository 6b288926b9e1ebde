/*
 * Passes the engine's webcam, canvas and scroll callbacks on as Qt signals. No state is kept
 * between calls: each callback converts its arguments where needed and emits at once, in the
 * thread that called it.
 */
#include "recording/CameraCallback.h"

#include "recording/CallbackConversions.h"

CameraCallback::CameraCallback(QObject *parent)
    : QObject(parent)
{
    // A queued connection stores its arguments by registered type, so shapeSelected needs this
    // name known before it is delivered. Only the pointer is stored: the shape must still exist
    // when the slot runs.
    qRegisterMetaType<CCanvasShapeObject *>("CCanvasShapeObject*");
}

CameraCallback::~CameraCallback() = default;

void CameraCallback::OnCanvasEvent(ScBool undoEnabled, ScBool redoEnabled)
{
    emit screenCavasEvent(undoEnabled != 0, redoEnabled != 0);
}

void CameraCallback::OnNumberChanged(int number)
{
    emit numberChanged(number);
}

void CameraCallback::OnShapeSelected(CCanvasShapeObject *shape)
{
    emit shapeSelected(shape);
}

void CameraCallback::OnTextEditBegin()
{
    // Begin and end share one signal, told apart by its flag.
    emit textEditChanged(true);
}

void CameraCallback::OnTextEditEnd()
{
    emit textEditChanged(false);
}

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
    // Split into plain ints, which queued connections carry without a registration.
    emit contextMenu(point.x, point.y);
}

void CameraCallback::OnPosChanged(ScRect rect)
{
    emit posChanged(callbackRect(rect));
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

void CameraCallback::OnScrollTop()
{
    emit sgScrollTop();
}

void CameraCallback::OnScrollBottom()
{
    emit sgScrollBottom();
}

void CameraCallback::OnScrollTo(int left, int top)
{
    emit sgScrollTo(left, top);
}
