#pragma once

// Callback interfaces that the program implements and the engine calls, on
// the engine's own threads. Methods are listed in their position order (the
// number in front of each); a derived interface continues the numbering of
// its base. Implementations only re-emit a Qt signal, received queued.

#include "engine/EngineTypes.h"

class CCanvasShapeObject;

// Drawing events of a canvas; base of the recorder, camera, mirror and image
// capture callbacks, whose own methods start at position 5.
class CCanvasCallback
{
    SC_INTERFACE(CCanvasCallback)
    /* 0 */ virtual void OnCanvasEvent(ScBool undoEnabled, ScBool redoEnabled) = 0;
    /* 1 */ virtual void OnNumberChanged(int number) = 0;
    /* 2 */ virtual void OnShapeSelected(CCanvasShapeObject *shape) = 0;
    /* 3 */ virtual void OnTextEditBegin() = 0;
    /* 4 */ virtual void OnTextEditEnd() = 0;
};

class CWindowScrollCallback
{
    SC_INTERFACE(CWindowScrollCallback)
    /* 0 */ virtual void OnScrollTop() = 0;
    /* 1 */ virtual void OnScrollBottom() = 0;
    /* 2 */ virtual void OnScrollTo(int left, int top) = 0;
};

class CRecoderCallback : public CCanvasCallback
{
    SC_INTERFACE(CRecoderCallback)
    /* 5 */ virtual void OnError(int code) = 0; // RecorderError
    /* 6 */ virtual void OnRecordingRegionBeginDrag() = 0;
    /* 7 */ virtual void OnRecordingRegionEndDrag(ScRect rect) = 0;
    /* 8 */ virtual void OnAudioDisconnected(int device) = 0; // AudioDeviceKind
    /* 9 */ virtual void OnAudioReconnected(int device) = 0;
    /* 10 */ virtual void OnAudioReinitialize(int device) = 0;
    /* 11 */ virtual void OnAudioReinitializeOk(int device) = 0;
    /* 12 */ virtual void OnWindowMinimized() = 0;
    /* 13 */ virtual void OnWindowRestore() = 0;
    /* 14 */ virtual void OnAudioMeter(int device, float level) = 0;
    /* 15 */ virtual void OnQuitRecorder() = 0; // end of an asynchronous Stop
    /* 16 */ virtual void OnWhiteboardClose() = 0;
};

class CNextSegmentCallback
{
    SC_INTERFACE(CNextSegmentCallback)
    /* 0 */ virtual void OnPreSegmentCompleted(const NextSegmentInfo *info) = 0;
};

class CCameraCallback : public CCanvasCallback
{
    SC_INTERFACE(CCameraCallback)
    /* 5 */ virtual void OnOpenResult(ScHResult hr) = 0;
    /* 6 */ virtual void OnErrorOccurred(ScHResult hr) = 0;
    /* 7 */ virtual void OnResolutionChanged(int width, int height) = 0;
    /* 8 */ virtual void OnContextMenu(ScPoint point) = 0;
    /* 9 */ virtual void OnPosChanged(ScRect rect) = 0;
    /* 10 */ virtual void OnPropertyPageClose() = 0;
    /* 11 */ virtual void OnClosed() = 0; // the engine's camera process ended
    /* 12 */ virtual void OnDisconnected() = 0; // device unplugged
};

class CMirrorRecorderCallback : public CCanvasCallback
{
    SC_INTERFACE(CMirrorRecorderCallback)
    /* 5 */ virtual void OnConnected() = 0;
    /* 6 */ virtual void OnDisconnected() = 0;
    /* 7 */ virtual void OnErrorOccurred(ScHResult hr) = 0;
    /* 8 */ virtual void OnVideoSizeChanged(int width, int height) = 0;
    /* 9 */ virtual void OnAudioPermissionsChanged(int granted) = 0;
    /* 10 */ virtual void OnMirrorStartAlertChanged(int show) = 0;
    /* 11 */ virtual void OnConnectShowMirror(int connected) = 0;
    /* 12 */ virtual void OnReserved12() = 0; // has no effect
    /* 13 */ virtual void OnProtocolVersion(int version) = 0;
    /* 14 */ virtual void OnErrorTimeStamp() = 0;
    /* 15 */ virtual void OnHaveIosUsbDevice(bool present) = 0;
    /* 16 */ virtual void OnIosUsbTrustPc(bool trusted) = 0;
    /* 17 */ virtual void OnIosUsbGetAudio() = 0;
};

// Rectangles are display-local with right and bottom exclusive.
class CImageCaptureCallback : public CCanvasCallback
{
    SC_INTERFACE(CImageCaptureCallback)
    /* 5 */ virtual void OnClose() = 0;
    /* 6 */ virtual void OnBeginResize() = 0;
    /* 7 */ virtual void OnScreenSelChanged(ScRect rect) = 0;
    /* 8 */ virtual void OnEndResize() = 0;
    /* 9 */ virtual void OnScreenSelComplete(int displayIndex, ScRect rect) = 0;
};

class CWindowSelectionCallback
{
    SC_INTERFACE(CWindowSelectionCallback)
    /* 0 */ virtual void OnWindowSelChanged(ScWindow window, std::int64_t unused, ScRect rect) = 0;
    /* 1 */ virtual void OnWindowSelComplete() = 0;
};

class CWindowCropCallback : public CWindowScrollCallback
{
    SC_INTERFACE(CWindowCropCallback)
    /* 3 */ virtual void OnWindowCropChanged(ScRect rect) = 0;
    /* 4 */ virtual void OnWindowResize(int width, int height) = 0;
    /* 5 */ virtual void OnWindowDestroy() = 0;
    /* 6 */ virtual void OnWindowMinimized() = 0;
    /* 7 */ virtual void OnWindowRestored() = 0;
};

class CMenushotCallback
{
    SC_INTERFACE(CMenushotCallback)
    /* 0 */ virtual void OnComplete(ScHResult hr) = 0;
    /* 1 */ virtual void OnWindowPicked(int displayIndex, const ScRect *rect) = 0;
    /* 2 */ virtual void OnMouseMove(int unused, ScPoint point) = 0;
};

class CScreenshotWholeCallback
{
    SC_INTERFACE(CScreenshotWholeCallback)
    /* 0 */ virtual void OnCompleted(int code) = 0; // ScrollShotResult
};

class CScreenCropCallback
{
    SC_INTERFACE(CScreenCropCallback)
    /* 0 */ virtual void OnCropDragBegin() = 0;
    /* 1 */ virtual void OnCropDragEnd() = 0;
    /* 2 */ virtual void OnCropChanged(const ScRect *rect) = 0;
};

class CScreenSelectionCallback
{
    SC_INTERFACE(CScreenSelectionCallback)
    /* 0 */ virtual void OnScreenSelected(int displayIndex, const ScRect *rect) = 0;
    /* 1 */ virtual void OnSelectionEnd() = 0;
};

class CVLCPlayerCallback
{
    SC_INTERFACE(CVLCPlayerCallback)
    /* 0 */ virtual void OnFileOpen(ScHResult hr) = 0; // 0 = opened
    /* 1 */ virtual void OnPlayerCompleted() = 0;
    /* 2 */ virtual void OnPlayerError(ScHResult hr) = 0;
    /* 3 */ virtual void OnReserved3() = 0; // has no effect
};

class CAuditionCallback
{
    SC_INTERFACE(CAuditionCallback)
    /* 0 */ virtual void OnCaptureError(ScHResult hr) = 0;
    /* 1 */ virtual void OnCaptureStop(std::uint32_t duration) = 0;
    /* 2 */ virtual void OnPlayerCompleted() = 0;
};

// Results: kHrElevationRefused, kVadResultRebootNeeded, anything else means
// the program must restart.
class CVadInstallCallback
{
    SC_INTERFACE(CVadInstallCallback)
    /* 0 */ virtual void OnInstallCompleted(int result) = 0;
};

class CVadUninstallCallback
{
    SC_INTERFACE(CVadUninstallCallback)
    /* 0 */ virtual void OnUninstallCompleted(int result) = 0;
};

// Exactly one OnComplete per task: 0 success, kHrAbort interrupted, other
// values failure.
class CTrimCallback
{
    SC_INTERFACE(CTrimCallback)
    /* 0 */ virtual void OnProgress(int percent) = 0;
    /* 1 */ virtual void OnComplete(ScHResult hr) = 0;
};

// Keys pressed anywhere; the key is a Windows virtual-key code. Returns 0.
class CKeyboardHookCallback
{
    SC_INTERFACE(CKeyboardHookCallback)
    /* 0 */ virtual int OnKeyDown(ScBool ctrl, ScBool alt, ScBool shift, ScBool win, std::uint32_t vkCode)
        = 0;
};

class CWaveletMeterSourceCallback
{
    SC_INTERFACE(CWaveletMeterSourceCallback)
    /* 0 */ virtual void OnError(ScHResult hr) = 0;
};

// Device notifications, handed to scInit. A state above 0 reports that the
// default device is unusable.
class CDeviceNotifies
{
    SC_INTERFACE(CDeviceNotifies)
    /* 0 */ virtual void OnDisplayChanged() = 0;
    /* 1 */ virtual void OnCurDisplayRectChanged() = 0;
    /* 2 */ virtual void OnCameraDeviceChanged() = 0;
    /* 3 */ virtual void OnAudioDevicesChanged() = 0; // speaker list
    /* 4 */ virtual void OnMicDevicesChanged() = 0;
    /* 5 */ virtual void OnDefaultAudioRenderStateChanged(int state) = 0;
    /* 6 */ virtual void OnDefaultAudioCaptureStateChanged(int state) = 0;
    /* 7 */ virtual void OnAudioRenderDefaultDeviceChanged() = 0;
    /* 8 */ virtual void OnAudioCaptureDefaultDeviceChanged() = 0;
    /* 9 */ virtual void OnCoreTerminated(unsigned long exitCode) = 0; // once
    /* 10 */ virtual void OnIntegratedGpuNotPrimary() = 0;
};
