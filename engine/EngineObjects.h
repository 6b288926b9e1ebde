#pragma once

// Objects that the engine's creator functions hand out. Operations are listed
// in interface order; the number in front of each is its slot (position in
// that order, counted from 0). On an owned object slot 0 is never called and
// slot 1 is Release, which ends the object (hold owned objects in an
// EngineObjectPtr). Borrowed sub-objects (CCanvas, CCanvasShapeObject,
// CWaveletMeterView) are never released and must not be used after their
// owner is released.
//
// Strings are zero-filled UTF-16 buffers of the capacity written beside each
// argument; colours are ScColor values.

#include "engine/EngineTypes.h"

class CNextSegmentCallback;

// Base of every object the program owns: Release ends it (and frees it).
class CEngineObject
{
    SC_INTERFACE(CEngineObject)
    /* 1 */ virtual void Release() = 0;
};

// ---------------------------------------------------------------------------
// Borrowed drawing objects
// ---------------------------------------------------------------------------

class CCanvasShapeObject
{
    SC_INTERFACE(CCanvasShapeObject)
    /* 0 */ virtual int GetType() = 0; // CanvasShape
    /* 3 */ virtual void SetSize(int pixels) = 0;
    /* 4 */ virtual int GetSize() = 0;
    /* 5 */ virtual void SetColor(ScColor color) = 0;
    /* 6 */ virtual void GetColor(ScColor *color) = 0;
    /* 7 */ virtual void SetFillColor(ScColor color) = 0;
    /* 8 */ virtual void GetFillColor(ScColor *color) = 0;
    /* 14 */ virtual void SetNumber(int number) = 0;
    /* 15 */ virtual int GetNumber() = 0;
    /* 21 */ virtual void SetOpacity(int percent) = 0; // 0..100
    /* 22 */ virtual int GetOpacity() = 0;
    /* 23 */ virtual void SetShadow(const ShapeShadow *shadow) = 0;
    /* 24 */ virtual void GetShadow(ShapeShadow *shadow) = 0;
};

class CCanvas
{
    SC_INTERFACE(CCanvas)
    /* 0 */ virtual void SetTool(int shape) = 0; // CanvasShape, 0 = none
    /* 1 */ virtual void Redo() = 0;
    /* 2 */ virtual void Undo() = 0;
    /* 3 */ virtual void Clear() = 0;
    // Start value of the number tool minus one (also used as a font size by
    // some callers: the same operation).
    /* 6 */ virtual void SetStartNumber(int value) = 0;
    void SetFontSize(int value) { SetStartNumber(value); }
    /* 8 */ virtual void SetPenSize(int size) = 0; // text size in pixels for the text tool
    /* 9 */ virtual void SetColor(ScColor color) = 0;
    /* 10 */ virtual void SetFillColor(ScColor color) = 0;
    /* 12 */ virtual void SetFontName(const char16_t family[kScFontNameLen]) = 0;
    /* 13 */ virtual int SetImage(const char16_t path[kScFilePathLen]) = 0; // 0 = loaded
    /* 15 */ virtual void FinishEdit() = 0;
    /* 16 */ virtual void DeleteSelectedShape() = 0;
    /* 17 */ virtual bool HasContent() = 0;
};

class CWaveletMeterView
{
    SC_INTERFACE(CWaveletMeterView)
    /* 0 */ virtual void Move(ScPoint screenPos) = 0;
    /* 1 */ virtual void SetColor(int index, ScColor color) = 0; // index 0..4
};

// ---------------------------------------------------------------------------
// Recorders
// ---------------------------------------------------------------------------

class CVideoRecorder : public CEngineObject
{
    SC_INTERFACE(CVideoRecorder)
    // Asynchronous: the file is finished, then CRecoderCallback::OnQuitRecorder.
    /* 2 */ virtual void Stop() = 0;
    /* 3 */ virtual int Start() = 0;
    /* 4 */ virtual int Pause() = 0;
    /* 5 */ virtual int Resume() = 0;
    /* 6 */ virtual int GetInfo(RecordResultInfo *info) = 0;
    /* 7 */ virtual int Snapshot(int imageFormat, const char16_t path[kScFilePathLen]) = 0;
    /* 8 */ virtual int NextSegment(CNextSegmentCallback *callback, const char16_t path[kScMediaPathLen]) = 0;
    /* 9 */ virtual void SetZoom(int zoom) = 0; // -300..300
    /* 10 */ virtual void ResetZoom() = 0;
    /* 11 */ virtual void EnableFocus(bool enable) = 0;
    /* 12 */ virtual void SetFocusParams(int value) = 0;
    /* 13 */ virtual void SetFollowMode(int mode) = 0; // RegionMode
    // Slots 14 and 15 are never called.
    /* 16 */ virtual CCanvas *GetCanvas() = 0; // borrowed
    /* 17 */ virtual void StartAudioMeter() = 0;
    /* 18 */ virtual void StopAudioMeter() = 0;
    /* 19 */ virtual void SetWhiteboard(int on) = 0;
};

// Release finishes the file; there is no Stop.
class CAudioRecorder : public CEngineObject
{
    SC_INTERFACE(CAudioRecorder)
    /* 2 */ virtual int Start() = 0;
    /* 3 */ virtual int Pause() = 0;
    /* 4 */ virtual int Resume() = 0;
    /* 5 */ virtual int GetInfo(RecordResultInfo *info) = 0;
    /* 6 */ virtual int NextSegment(CNextSegmentCallback *callback, const char16_t path[kScMediaPathLen]) = 0;
    /* 7 */ virtual void StartAudioMeter() = 0;
    /* 8 */ virtual void StopAudioMeter() = 0;
};

// ---------------------------------------------------------------------------
// Webcam, phone mirror and player
// ---------------------------------------------------------------------------

class CCameraWindow : public CEngineObject
{
    SC_INTERFACE(CCameraWindow)
    /* 2 */ virtual int TakePhoto(int imageFormat, const char16_t path[kScFilePathLen])
        = 0; // nonzero = failed
    // Slots 3 and 4 are not used.
    /* 5 */ virtual void Flip(int axis) = 0; // 0 horizontal, 1 vertical
    /* 6 */ virtual int GetFlipType() = 0;
    /* 7 */ virtual void SetFlipType(int flipType) = 0;
    /* 8 */ virtual void MoveRenderWindow(int left, int top) = 0;
    /* 9 */ virtual void GetRenderWindowRect(ScRect *rect) = 0;
    /* 10 */ virtual void ShowPropertyPage(ScWindow parent) = 0;
    /* 11 */ virtual int HasPropertyPage() = 0;
    /* 12 */ virtual void SetShape(int shape) = 0; // 0, 1, 2
    /* 13 */ virtual void SetBorder(int width, ScColor color) = 0;
    /* 14 */ virtual void SetTopMost(bool topMost) = 0;
    /* 15 */ virtual void SetOpacity(int percent) = 0; // 10..100
    /* 16 */ virtual void Show(bool show, bool raise) = 0;
    /* 17 */ virtual void BringToFront() = 0;
    /* 18 */ virtual void SetRecorded(bool recorded) = 0;
    /* 19 */ virtual int CheckAdapter(bool value) = 0; // 0 asks for a reopen
    /* 20 */ virtual int GetResolutionCount() = 0;
    /* 21 */ virtual void GetResolution(ScSize *size, int index) = 0;
    /* 22 */ virtual int SetResolution(ScSize size) = 0; // 0 = accepted, then OnResolutionChanged
    // Drawing on the webcam picture; EnterCanvas returns the canvas, null
    // when not possible.
    /* 23 */ virtual CCanvas *EnterCanvas(ScWindow dialog, ScRect *viewport) = 0;
    /* 24 */ virtual void LeaveCanvas() = 0;
    // Slot 25 is not used.
    /* 26 */ virtual void SetCanvasRect(ScRect rect) = 0;
    /* 27 */ virtual void SetScrollPosition(int horizontal, int vertical) = 0;
    /* 28 */ virtual void SetDenoise(int level) = 0; // 0 = off
};

class CMirrorRecorder : public CEngineObject
{
    SC_INTERFACE(CMirrorRecorder)
    /* 2 */ virtual int Snapshot(int imageFormat, const char16_t path[kScNameLen]) = 0; // 0 = written
    /* 3 */ virtual void Enable(bool render) = 0;
    /* 4 */ virtual void SetDisplayRect(ScRect screenRect) = 0;
    /* 5 */ virtual void SetAudioMute(bool mute, int volume) = 0;
};

class CMediaPlayer : public CEngineObject
{
    SC_INTERFACE(CMediaPlayer)
    /* 2 */ virtual int Snapshot(const char16_t path[kScFilePathLen]) = 0; // 0 = written
    /* 3 */ virtual void Pause() = 0;
    /* 4 */ virtual void Play() = 0;
    /* 5 */ virtual void Seek(std::uint32_t seconds) = 0;
    /* 6 */ virtual void Prepare(int value) = 0;
    /* 7 */ virtual void SetVolume(int volume) = 0; // 0..100
    /* 8 */ virtual void SetRate(int tenths) = 0;
    /* 9 */ virtual std::uint32_t GetPosition() = 0; // seconds
    /* 10 */ virtual void SetVideoWindow(ScWindow window, ScRect rect) = 0;
    /* 11 */ virtual void SetVideoRect(ScRect rect) = 0;
    /* 12 */ virtual void ShowVideo(bool show) = 0;
};

// ---------------------------------------------------------------------------
// Screenshots
// ---------------------------------------------------------------------------

class CImageCapture : public CEngineObject
{
    SC_INTERFACE(CImageCapture)
    /* 2 */ virtual int SaveImage(int imageFormat, const char16_t path[kScFilePathLen]) = 0;
    /* 3 */ virtual void CopyToClipboard() = 0;
    /* 4 */ virtual void SetBlurLevel(int level) = 0; // 1..16
    // Slot 5 is not used.
    /* 6 */ virtual void SetSelectRect(int left, int top, int right, int bottom) = 0; // display-local
    /* 7 */ virtual ScWindow GetWindowHandle() = 0; // the capture overlay
    /* 8 */ virtual CCanvas *GetCanvas() = 0; // borrowed
    /* 9 */ virtual int GetScrollTarget(ScrollTarget *target) = 0; // SelectInfoCode
    /* 10 */ virtual void SelectFullScreen() = 0;

    int GetSelectInfo(ScrollTarget *target) { return GetScrollTarget(target); }
};

// Pixels of GetImageBits are 32-bit RGB (QImage::Format_RGB32).
class CScrollCapture : public CEngineObject
{
    SC_INTERFACE(CScrollCapture)
    /* 2 */ virtual ScHResult SaveImage(int imageFormat, const char16_t path[kScFilePathLen]) = 0;
    /* 3 */ virtual void CopyToClipboard() = 0;
    /* 4 */ virtual void GetImageSize(int *width, int *height) = 0;
    /* 5 */ virtual void GetImageBits(const std::uint8_t **bits, int *bytesPerLine) = 0;
};

class CMenuCapture : public CEngineObject
{
    SC_INTERFACE(CMenuCapture)
    /* 2 */ virtual ScHResult SaveImage(int imageFormat, const char16_t path[kScFilePathLen]) = 0;
    /* 3 */ virtual void CopyToClipboard() = 0;
    /* 4 */ virtual void GetImageSize(int *width, int *height) = 0;
    /* 5 */ virtual void GetImageBits(const std::uint8_t **bits, int *bytesPerLine) = 0;
};

class CMagnifier : public CEngineObject
{
    SC_INTERFACE(CMagnifier)
    /* 2 */ virtual void SetMagnification(int magnification) = 0; // 1..6
    /* 3 */ virtual void SetSize(int size) = 0; // 0 large, 1 medium, 2 small
    /* 4 */ virtual void SetBorder(int border) = 0; // 0 convex, 1 flat
    /* 5 */ virtual void SetShape(int shape) = 0; // 0 circle, 1 rectangle
};

// ---------------------------------------------------------------------------
// Area and window pickers
// ---------------------------------------------------------------------------

class CScreenCropBox : public CEngineObject
{
    SC_INTERFACE(CScreenCropBox)
    /* 2 */ virtual int SetRect(int left, int top, int right, int bottom) = 0; // 0 = success
    /* 3 */ virtual void SetAspectRatio(ScSize ratio) = 0; // {0, 0} = free
    /* 4 */ virtual void Show(bool show) = 0;
};

class CWindowCrop : public CEngineObject
{
    SC_INTERFACE(CWindowCrop)
    /* 2 */ virtual void ScrollTo(int x, int y) = 0;
    /* 3 */ virtual void SetViewRect(const ScRect *screenRect) = 0;
    /* 4 */ virtual void Show(bool show) = 0;
};

// Windows in the engine's order.
class CWindowList : public CEngineObject
{
    SC_INTERFACE(CWindowList)
    /* 2 */ virtual int Count() = 0;
    /* 3 */ virtual ScWindow At(int index) = 0;
};

// Reports keys until released.
class CKeyboardHook : public CEngineObject
{
    SC_INTERFACE(CKeyboardHook)
    /* 2 */ virtual void SetEditMode(bool editing) = 0;
};

// ---------------------------------------------------------------------------
// Sound
// ---------------------------------------------------------------------------

class CWaveletMeterSource : public CEngineObject
{
    SC_INTERFACE(CWaveletMeterSource)
    /* 2 */ virtual CWaveletMeterView *GetMeterView() = 0; // borrowed
};

class CPeakMeter : public CEngineObject
{
    SC_INTERFACE(CPeakMeter)
    /* 2 */ virtual float GetPeak() = 0;
};

// Records and plays back a short sound test; reports through CAuditionCallback.
class CAuditionTest : public CEngineObject
{
    SC_INTERFACE(CAuditionTest)
};

// ---------------------------------------------------------------------------
// Others
// ---------------------------------------------------------------------------

// A picture shown on screen over the recorded display (the countdown).
class COverlayImage : public CEngineObject
{
    SC_INTERFACE(COverlayImage)
    /* 2 */ virtual void SetImage(const char16_t path[kScFilePathLen]) = 0;
};

// A trimming task: it starts by itself, reports through CTrimCallback and is
// released after its completion.
class CTrimTask : public CEngineObject
{
    SC_INTERFACE(CTrimTask)
};
