/*
 * Turns the mirror engine's virtual callbacks into Qt signals. Nothing is stored or decided here,
 * so a slot connected directly would run inside the engine's call.
 */
#include "recording/ui/IOSCallback.h"

IOSCallback::IOSCallback(QObject *parent)
    : CanvasWindowCallback(parent)
{
}

IOSCallback::~IOSCallback() = default;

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
    // The flag comes as an int; any nonzero value counts as true, here and in the next two
    // callbacks.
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

// Overridden with an empty body: this callback sends no signal.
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
