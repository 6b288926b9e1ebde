/*
 * Turns the engine's phone mirror and scroll callbacks into Qt signals. Each callback with a body
 * emits one signal at once on the calling thread and keeps nothing, so order and threading are
 * left to the connections. Integer flags become bool by a test against zero, while numbers, sizes
 * and error codes pass through as they are.
 */
#include "recording/IOSCallback.h"

IOSCallback::IOSCallback(QObject *parent)
    : QObject(parent)
{
    // A queued connection stores its arguments by registered type, so without this line Qt could
    // not queue shapeSelected. Only the pointer is stored, not the shape it points to.
    qRegisterMetaType<CCanvasShapeObject *>("CCanvasShapeObject*");
}

IOSCallback::~IOSCallback() = default;

void IOSCallback::OnCanvasEvent(ScBool undoEnabled, ScBool redoEnabled)
{
    // Any nonzero ScBool counts as true, so 2 gives true just as 1 does.
    emit screenCavasEvent(undoEnabled != 0, redoEnabled != 0);
}

void IOSCallback::OnNumberChanged(int number)
{
    emit numberChanged(number);
}

void IOSCallback::OnShapeSelected(CCanvasShapeObject *shape)
{
    emit shapeSelected(shape);
}

void IOSCallback::OnTextEditBegin()
{
    emit textEditChanged(true);
}

void IOSCallback::OnTextEditEnd()
{
    emit textEditChanged(false);
}

void IOSCallback::OnConnected()
{
    emit connected();
}

void IOSCallback::OnDisconnected()
{
    emit disconnected();
}

void IOSCallback::OnErrorOccurred(ScHResult hr)
{
    emit errorOccurred(hr);
}

void IOSCallback::OnVideoSizeChanged(int width, int height)
{
    emit videoSizeChanged(width, height);
}

void IOSCallback::OnAudioPermissionsChanged(int granted)
{
    emit audioPermissionsChanged(granted != 0);
}

void IOSCallback::OnMirrorStartAlertChanged(int show)
{
    emit mirrorStartAlertChanged(show != 0);
}

void IOSCallback::OnConnectShowMirror(int connected)
{
    emit connectShowMirror(connected != 0);
}

// The empty body ends the callback here, so no receiver hears of it.
void IOSCallback::OnReserved12()
{
}

void IOSCallback::OnProtocolVersion(int version)
{
    emit protocolVersion(version);
}

void IOSCallback::OnErrorTimeStamp()
{
    emit errorTimeStamp();
}

void IOSCallback::OnHaveIosUsbDevice(bool present)
{
    emit haveiOSUSBDevice(present);
}

void IOSCallback::OnIosUsbTrustPc(bool trusted)
{
    emit iOSUSBTrustPC(trusted);
}

void IOSCallback::OnIosUsbGetAudio()
{
    emit iOSUSBGetAudio();
}

void IOSCallback::OnScrollTop()
{
    emit sgScrollTop();
}

void IOSCallback::OnScrollBottom()
{
    emit sgScrollBottom();
}

void IOSCallback::OnScrollTo(int left, int top)
{
    emit sgScrollTo(left, top);
}
