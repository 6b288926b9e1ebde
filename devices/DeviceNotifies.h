#pragma once

#include "engine/EngineCallbacks.h"

#include <QObject>

// The engine's device notifications as Qt signals. The engine calls the
// interface methods on its own threads; each only emits its signal, which the
// device manager receives queued.
class DeviceNotifies : public QObject, public CDeviceNotifies
{
    Q_OBJECT
public:
    using State = int;

    DeviceNotifies();
    ~DeviceNotifies() override = default;

    void OnDisplayChanged() override;
    void OnCurDisplayRectChanged() override;
    void OnCameraDeviceChanged() override;
    void OnAudioDevicesChanged() override;
    void OnMicDevicesChanged() override;
    void OnDefaultAudioRenderStateChanged(int state) override;
    void OnDefaultAudioCaptureStateChanged(int state) override;
    void OnAudioRenderDefaultDeviceChanged() override;
    void OnAudioCaptureDefaultDeviceChanged() override;
    void OnCoreTerminated(unsigned long exitCode) override;
    void OnIntegratedGpuNotPrimary() override;

signals:
    void displayChanged();
    void curDisplayRectChanged();
    void cameraDeviceChanged();
    void audioDevicesChanged();
    void micDevicesChanged();
    // A state above 0: the default device cannot be used.
    void defultAudioRenderStateChanged(int state);
    void defultAudioCaptureStateChanged(int state);
    void audioRenderDefultDeviceChanged();
    void audioCaptureDefultDeviceChanged();
    void coreTerminated(unsigned long exitCode);
    void sgIVANotPrimary();
};
