#pragma once

// The capture engine's functions. The engine library (platform/Delmorra) and
// the tests' fake engine (tests/support) both implement exactly this set, so
// any binary links against either of them.
//
// Conventions:
// - Results are 0 for success unless written otherwise; callbacks carry
//   ScHResult codes.
// - Creators return an EngineObjectPtr; an empty one means failure.
// - Strings are zero-filled UTF-16 buffers with the capacity written in the
//   declaration (see EngineString.h); colours are ScColor values.
// - Callbacks are called on engine threads.
// - The number after "ordinal" is the function's export number; functions
//   without one have none.

#include "engine/EngineCallbacks.h"
#include "engine/EngineObjectPtr.h"
#include "engine/EngineObjects.h"
#include "engine/EngineTypes.h"

// ---------------------------------------------------------------------------
// Start and end
// ---------------------------------------------------------------------------

// ordinal 1. Starts the engine: its log goes to "Screencast0.log" in
// logFolder; notifies (or null) receives device notifications until scUninit.
// pipeName is the crash-report pipe or null; reserved is 0; version is
// kScInterfaceVersion. Returns 0 when the engine started.
int scInit(const char16_t logFolder[kScFilePathLen], const char16_t resourceFolder[kScFilePathLen],
    CDeviceNotifies *notifies, const char16_t *pipeName, int reserved, int version);

// ordinal 2. The last engine call of the process.
void scUninit();

// ordinal 114. Nonzero on the high-performance capture path, 0 in
// compatibility mode.
int scIsHighPerformanceMode();

// ordinal 96. Nonzero when the magnifier, scrolling and pop-up-menu
// screenshots are available.
int scIsExtendedCaptureSupported();

// ordinal 75. Capture method (0..3).
void scSetScreenCaptureMethod(int method);

// ---------------------------------------------------------------------------
// Displays
// ---------------------------------------------------------------------------

// ordinal 33.
int scGetDisplayCount();

// ordinal 34. The record of one display, or null for an index out of range.
// The record belongs to the engine and stays valid until scUninit.
const DisplayInfo *scGetDisplayInfo(int index);

// ordinal 35. Chooses the display that recordings capture.
void scSetCaptureDisplay(int index);

// ordinal 99.
int scGetCaptureDisplayIndex();

// ordinal 100. The captured display's record, or null.
const DisplayInfo *scGetCaptureDisplayInfo();

// ---------------------------------------------------------------------------
// Sound devices
// ---------------------------------------------------------------------------

// ordinal 3. Speakers; 0 = no sound card.
int scGetAudioRenderDeviceCount();

// ordinal 4. Fills info for the speaker at index; 0 on success.
int scGetAudioRenderDeviceInfo(int index, AudioDeviceInfo *info);

// ordinal 5. Microphones.
int scGetAudioCaptureDeviceCount();

// ordinal 6.
int scGetAudioCaptureDeviceInfo(int index, AudioDeviceInfo *info);

// ordinal 7. id (or null = the system default); 0 = selected.
int scSelectAudioRenderDevice(const char16_t *id);

// ordinal 8. Identifier of the selected speaker.
void scGetCurrentAudioRenderDeviceId(char16_t id[kScNameLen]);

// ordinal 11. id (or null = the system default); 0 = selected.
int scSelectAudioCaptureDevice(const char16_t *id);

// ordinal 16. 0 when the selected microphone is usable.
int scGetAudioCaptureDeviceState();

// 0 when the selected speaker is usable.
int scGetAudioRenderDeviceState();

// Nonzero when the selected microphone is NOT usable.
int scCheckAudioCaptureDeviceActive();

// Nonzero when the selected speaker is NOT usable.
int scCheckAudioRenderDeviceActive();

void scGetDefaultAudioRenderDeviceName(char16_t name[kScNameLen]);
void scGetDefaultAudioCaptureDeviceName(char16_t name[kScNameLen]);

// ordinal 56. The last open error of a device kind (0..4): 0, kHrAccessDenied,
// kHrAudioExclusiveUse or kHrFail.
ScHResult scGetAudioDeviceError(int kind);

// Mix format of the default speaker; 0 on success.
int scGetRenderMixFormat(RenderMixFormat *format);

// ordinal 79. Recording level of the system sound.
void scSetSystemSoundVolume(int level);

// ordinal 80. Recording level of the microphone.
void scSetMicrophoneVolume(int level);

// ordinal 81.
void scSetMicrophonePitch(int pitch);

// ordinal 116. 0 not installed, 1 installed with two channels, 2 with 5.1.
int scIsVirtualAudioDeviceInstalled();

// ordinal 117. channelMode 1 stereo, 2 5.1; reserved 0. The result arrives
// only through CVadInstallCallback::OnInstallCompleted, always.
void scInstallVirtualAudioDevice(CVadInstallCallback *callback, int channelMode, int reserved);

// ordinal 118. The result arrives only through OnUninstallCompleted, always.
void scUninstallVirtualAudioDevice(CVadUninstallCallback *callback);

// ordinal 111. kind 1 system sound, 0 microphone.
EngineObjectPtr<CPeakMeter> scCreatePeakMeter(int kind);

// ordinal 58. kind 0 system sound, 1 microphone; *result receives the
// outcome, the object may be used only when it is 0.
EngineObjectPtr<CWaveletMeterSource> scCreateWaveletMeterSource(ScWindow mainWindow, ScPoint screenCorner,
    CWaveletMeterSourceCallback *callback, int kind, ScHResult *result);

EngineObjectPtr<CAuditionTest> scCreateAuditionTest(CAuditionCallback *callback);

// ---------------------------------------------------------------------------
// Webcams
// ---------------------------------------------------------------------------

// ordinal 19.
int scGetCameraCount();

// ordinal 20. A zeroed record for an index out of range.
CameraDeviceInfo scGetCameraInfo(int index);

// windowRect: the window's rectangle (right/bottom exclusive).
// denoiseLevel 0 = off. The open result arrives as OnOpenResult.
EngineObjectPtr<CCameraWindow> scCreateCameraWindow(CCameraCallback *callback,
    const char16_t deviceId[kScNameLen], int width, int height, int flipType, const ScRect *windowRect,
    const char16_t productName[kScNameLen], int denoiseLevel);

// ---------------------------------------------------------------------------
// Recording
// ---------------------------------------------------------------------------

// hostWindow: the webcam window for webcam recordings, else 0.
EngineObjectPtr<CVideoRecorder> scCreateVideoRecorder(CRecoderCallback *callback, ScWindow hostWindow,
    int mediaFormat, const char16_t path[kScMediaPathLen], VideoOption video, AudioOption audio,
    MouseOption mouse, int cameraGamePosition, bool showBoundary);

EngineObjectPtr<CAudioRecorder> scCreateAudioRecorder(
    CRecoderCallback *callback, int mediaFormat, const char16_t path[kScMediaPathLen], AudioOption audio);

// Returns the duration in seconds (also in info), to the nearest second; 0
// when unreadable or holding nothing to play, 1 for anything playable shorter
// than that.
std::int64_t scGetMediaFileInfo(const char16_t path[kScNameLen], MediaFileInfo *info);

// Options that apply to recordings started afterwards.
void scSetVideoEncoderType(int type); // 2 graphics card, 1 software
void scSetUse10Bit(bool use);
void scSetKeyFrameInterval(int seconds);
void scSetRecordingFrameColors(ScColor line, ScColor fill);
void scSetPausedFrameColors(ScColor line, ScColor fill);
void scShowMouseClickStatus(bool show);
void scShowKeystrokes(bool show);
void scSetKeystrokeSize(int size);
void scSetKeystrokeVerticalPosition(int position); // -1 top, 0 middle, 1 bottom
void scSetKeystrokeHorizontalPosition(int position); // -1 left, 0 centre, 1 right
// ordinal 97.
void scSetMouseHighlightColor(ScColor color);
// ordinal 98.
void scSetMouseClickColor(ScColor color);
// Wave file, or null for no sound.
void scSetLeftClickSound(const char16_t *path);
void scSetRightClickSound(const char16_t *path);
// Picture drawn into every frame (frame pixels); null and four zeros remove it.
void scSetWatermark(const char16_t *path, int x, int y, int width, int height);

// Nonzero when the graphics hardware can encode codec (VideoCodecType).
int scIsHardwareEncoderAvailable(int codec);

// The countdown picture shown over rect (on the recorded display).
EngineObjectPtr<COverlayImage> scCreateOverlayImage(const char16_t path[kScFilePathLen], const ScRect *rect);

// ---------------------------------------------------------------------------
// Windows and exclusion from recordings
// ---------------------------------------------------------------------------

// ordinal 133. Nonzero hides the program's own windows from recordings.
void scExcludeOwnWindows(int exclude);

// ordinal 121. Lets that window appear in recordings.
void scIncludeWindowInCapture(ScWindow window);

void scAddExcludedWindow(ScWindow window);
void scRemoveExcludedWindow(ScWindow window);
int scIsWindowExcluded(ScWindow window);
void scClearExcludedWindows();

EngineObjectPtr<CWindowList> scGetRecordableWindowList();
EngineObjectPtr<CWindowList> scGetExcludableWindowList();

void scGetWindowTitle(ScWindow window, char16_t *title, int capacity);
ScRect scGetWindowRect(ScWindow window);
int scGetWindowDisplayIndex(ScWindow window);

void scShowDesktopIcons(int show);
void scAutoHideTaskbar(int hide);

// ---------------------------------------------------------------------------
// Area and window selection
// ---------------------------------------------------------------------------

void scStartScreenSelection(CScreenSelectionCallback *callback);
void scCancelScreenSelection();
void scStartWindowSelection(CWindowSelectionCallback *callback);
// Ends a window selection in progress without its completion report; no
// callback of it runs once this returns (its receiver may then be deleted).
void scCancelWindowSelection();

// area in display coordinates; topMostOwner is activeWindow again, or 0.
EngineObjectPtr<CScreenCropBox> scCreateScreenCropBox(
    CScreenCropCallback *callback, ScRect area, ScWindow activeWindow, ScWindow topMostOwner);

EngineObjectPtr<CWindowCrop> scCreateWindowCrop(
    ScWindow dialog, const ScRect *viewRect, CWindowCropCallback *callback, ScWindow target, ScRect crop);

void scSetSelectionBoxColors(ScColor line, ScColor fill);
void scSetSelectionAnchorColors(ScColor anchor1, ScColor anchor2);
void scSetSelectionCornerColor(ScColor color);
// "%d x %d\n<left>:%d <top>:%d"; the engine fills the four numbers.
void scSetSelectionSizeLabelFormat(const char16_t format[kScNameLen]);
void scSetWindowCropBackgroundColor(ScColor color);

// ---------------------------------------------------------------------------
// Screenshots
// ---------------------------------------------------------------------------

// ordinal 44.
EngineObjectPtr<CImageCapture> scCreateImageCapture(CImageCaptureCallback *callback);

// Makes ready, while the program is idle, what the first on-screen
// selection of the process would otherwise make at the user's key; on the
// thread of the program's widgets, which it holds only briefly.
void scPrepareImageCapture();

// value64, value32 and rect are those of the ScrollTarget record.
EngineObjectPtr<CScrollCapture> scCreateScrollCapture(
    CScreenshotWholeCallback *callback, std::uint64_t value64, std::uint32_t value32, const ScRect *rect);

EngineObjectPtr<CMenuCapture> scCreateMenuCapture(CMenushotCallback *callback);

// The screen's picture of rect (desktop pixels, right and bottom one past the
// last) as recordings see it: the windows left out of capture are not in it.
// bits takes the rectangle's rows, bytesPerLine bytes apart, of 32-bit RGB
// pixels (QImage::Format_RGB32). 0 = taken.
int scGrabScreen(const ScRect *rect, std::uint8_t *bits, int bytesPerLine);

// magnification 1..6; size 0 large, 1 medium, 2 small; border 0 convex,
// 1 flat; shape 0 circle, 1 rectangle; host window or 0.
EngineObjectPtr<CMagnifier> scCreateMagnifier(
    int magnification, int size, int border, ScColor color, int shape, ScWindow host);

void scSetScrollCaptureBackColor(ScColor color);
void scSetScrollCaptureCrossLineColor(ScColor color);
void scSetScrollCaptureBoxLineColor(ScColor color);
void scSetMenuCaptureBackColor(ScColor color);
void scSetMenuCaptureBoxLineColor(ScColor color);

// ---------------------------------------------------------------------------
// Playback, trimming and thumbnails
// ---------------------------------------------------------------------------

// ordinal 22. rect in screen coordinates; the open result arrives as
// OnFileOpen.
EngineObjectPtr<CMediaPlayer> scCreatePlayer(ScWindow window, ScRect rect, CVLCPlayerCallback *callback,
    const char16_t path[kScMediaPathLen], bool flag, int mediaFormat);

// startUs..endUs in microseconds (end 0 = end of file); the new file starts
// with the picture shown at the start and ends with the last one before the
// end. The task starts by itself and reports exactly one completion.
EngineObjectPtr<CTrimTask> scCreateTrimTask(CTrimCallback *callback, const char16_t source[kScMediaPathLen],
    const char16_t output[kScMediaPathLen], int mediaFormat, std::int64_t startUs, std::int64_t endUs, bool flag,
    int origin, int reserved);

// Writes a PNG picture of a media file; below 0 = failure. Safe to call from
// several threads at once.
int scCreateThumbnail(
    const char16_t media[kScFilePathLen], int mediaFormat, int option, const char16_t png[kScFilePathLen]);

// ---------------------------------------------------------------------------
// Phone mirroring and keyboard
// ---------------------------------------------------------------------------

// mode MirrorMode_AirPlay: name (UTF-8), the 6-byte hardware address and
// the endpoints "host:port" (UTF-8) where the program serves the framed
// stream of the AirPlay receiver it runs; the engine waits there for the
// phone as long as it takes. mode MirrorMode_Android: endpoints, name and
// address null. outputSize: scMirrorOutputSize(width, height).
EngineObjectPtr<CMirrorRecorder> scCreateMirrorRecorder(CMirrorRecorderCallback *callback, int mode,
    std::uint64_t outputSize, ScWindow window, ScRect renderRect, const char *receiverName,
    const std::uint8_t *hardwareAddress, const char *videoEndpoint, const char *audioEndpoint);

EngineObjectPtr<CKeyboardHook> scCreateKeyboardHook(CKeyboardHookCallback *callback);
