/*
 * Passes each engine callback on as one signal with its argument unchanged and keeps no state of
 * its own. The signal is emitted on the calling thread, so a receiver connected directly would run
 * there.
 */
#include "devices/DeviceNotifies.h"

DeviceNotifies::DeviceNotifies()
    : QObject(nullptr)
{
}

void DeviceNotifies::OnDisplayChanged()
{
    emit displayChanged();
}

void DeviceNotifies::OnCurDisplayRectChanged()
{
    emit curDisplayRectChanged();
}

void DeviceNotifies::OnCameraDeviceChanged()
{
    emit cameraDeviceChanged();
}

void DeviceNotifies::OnAudioDevicesChanged()
{
    emit audioDevicesChanged();
}

void DeviceNotifies::OnMicDevicesChanged()
{
    emit micDevicesChanged();
}

void DeviceNotifies::OnDefaultAudioRenderStateChanged(int state)
{
    emit defultAudioRenderStateChanged(state);
}

void DeviceNotifies::OnDefaultAudioCaptureStateChanged(int state)
{
    emit defultAudioCaptureStateChanged(state);
}

void DeviceNotifies::OnAudioRenderDefaultDeviceChanged()
{
    emit audioRenderDefultDeviceChanged();
}

void DeviceNotifies::OnAudioCaptureDefaultDeviceChanged()
{
    emit audioCaptureDefultDeviceChanged();
}

void DeviceNotifies::OnCoreTerminated(unsigned long exitCode)
{
    emit coreTerminated(exitCode);
}

// Leads to a message box in DeviceManager, which has to open on the GUI thread; the queued
// connection there sees to that.
void DeviceNotifies::OnIntegratedGpuNotPrimary()
{
    emit sgIVANotPrimary();
}
