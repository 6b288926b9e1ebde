// The engine functions of the fake engine: each one logs its call and
// answers from the data and results the test set.

#include "FakeEngine.h"
#include "FakeEngineObjects.h"
#include "FakeEngineText.h"

#include <QMutexLocker>

#include <cstring>

using fakeengine::callLine;
using fakeengine::Text;

namespace {

// Shorthand for the singleton that the engine functions below read and write.
FakeEngine &fake()
{
    return FakeEngine::instance();
}

// Formats the arguments into one line and appends it. The engine functions do this before anything
// else, so a call that then fails or fires a callback is already in the log ahead of its effects.
template <class... A> void logCall(const char *name, const A &...args)
{
    fake().logCall(callLine(name, args...));
}

int intResult(const char *name, int defaultValue = 0)
{
    // Results are stored as 64-bit values and cut to int here, so a test should set values that
    // fit an int.
    return int(fake().result(QString::fromLatin1(name), defaultValue));
}

// The factory runs only when the creator is not set to fail, so a failing creator constructs no
// object and returns an empty holder. The creator string must be the same name the test passes to
// setCreatorFails.
template <class T, class Make> EngineObjectPtr<T> create(const char *creator, Make make)
{
    if (fake().creatorFails(QString::fromLatin1(creator)))
        return {};
    return EngineObjectPtr<T>(make());
}

// The function passed in runs under the engine's mutex, so the lambdas below only assign one
// pointer.
void setCallback(const std::function<void(FakeEngine::Callbacks &)> &set)
{
    fake().updateCallbacks(set);
}

void clearBuffer(char16_t *buffer, std::size_t capacity)
{
    // The capacity counts char16_t units, hence the multiplication to get bytes. A null buffer is
    // skipped.
    if (buffer)
        std::memset(buffer, 0, capacity * sizeof(char16_t));
}

// Returns 0 when the record was filled and -1 otherwise. A bad index also resets the record, so
// the caller can't go on with data from an earlier call; a null info leaves nothing to reset.
int fillAudioDevice(const QVector<AudioDeviceInfo> &devices, int index, AudioDeviceInfo *info)
{
    if (!info)
        return -1;
    if (index < 0 || index >= devices.size()) {
        *info = AudioDeviceInfo();
        return -1;
    }
    *info = devices[index];
    return 0;
}

} // namespace

// --- Start and end ---------------------------------------------------------

int scInit(const char16_t logFolder[kScFilePathLen], const char16_t resourceFolder[kScFilePathLen],
    CDeviceNotifies *notifies, const char16_t *pipeName, int reserved, int version)
{
    // Text pairs a pointer with the capacity of its buffer. The pipe name uses the shorter name
    // length, the two folders the file path length.
    logCall("scInit", Text{logFolder, kScFilePathLen}, Text{resourceFolder, kScFilePathLen}, notifies,
        Text{pipeName, kScNameLen}, reserved, version);
    // Stored whatever the result is, so a test that makes scInit return an error still finds the
    // pointer in callbacks().
    setCallback([notifies](FakeEngine::Callbacks &c) { c.deviceNotifies = notifies; });
    return intResult("scInit");
}

void scUninit()
{
    logCall("scUninit");
    // Drops only the device notifications. Callbacks registered by other functions stay until they
    // are replaced or the engine is reset.
    setCallback([](FakeEngine::Callbacks &c) { c.deviceNotifies = nullptr; });
}

int scIsHighPerformanceMode()
{
    logCall("scIsHighPerformanceMode");
    // Answers 1 unless the test sets a result, unlike the plain intResult calls, which default to
    // 0.
    return intResult("scIsHighPerformanceMode", 1);
}

int scIsExtendedCaptureSupported()
{
    logCall("scIsExtendedCaptureSupported");
    // Also 1 by default, so a test of the unsupported case has to set 0.
    return intResult("scIsExtendedCaptureSupported", 1);
}

void scSetScreenCaptureMethod(int method)
{
    logCall("scSetScreenCaptureMethod", method);
}

// --- Displays --------------------------------------------------------------

int scGetDisplayCount()
{
    logCall("scGetDisplayCount");
    return fake().displayCount();
}

const DisplayInfo *scGetDisplayInfo(int index)
{
    logCall("scGetDisplayInfo", index);
    // Null for an index outside the list. Otherwise the pointer refers to the engine's own record,
    // so the caller must not free it.
    return fake().display(index);
}

void scSetCaptureDisplay(int index)
{
    logCall("scSetCaptureDisplay", index);
    // An index outside the list selects display 0: with one display, both 3 and -1 end up as 0.
    // The log line above still shows the index the caller passed.
    fake().setCaptureDisplayIndex(index >= 0 && index < fake().displayCount() ? index : 0);
}

int scGetCaptureDisplayIndex()
{
    logCall("scGetCaptureDisplayIndex");
    return fake().captureDisplayIndex();
}

const DisplayInfo *scGetCaptureDisplayInfo()
{
    logCall("scGetCaptureDisplayInfo");
    // Null when the display list is empty, because index 0 is then out of range too.
    return fake().display(fake().captureDisplayIndex());
}

// --- Sound devices ---------------------------------------------------------

int scGetAudioRenderDeviceCount()
{
    logCall("scGetAudioRenderDeviceCount");
    return fake().renderDevices().size();
}

int scGetAudioRenderDeviceInfo(int index, AudioDeviceInfo *info)
{
    // Only the index is logged; the info pointer is left out of the line.
    logCall("scGetAudioRenderDeviceInfo", index);
    // Works on a copy of the list, so the range check and the read inside fillAudioDevice see the
    // same devices.
    return fillAudioDevice(fake().renderDevices(), index, info);
}

int scGetAudioCaptureDeviceCount()
{
    logCall("scGetAudioCaptureDeviceCount");
    return fake().captureDevices().size();
}

int scGetAudioCaptureDeviceInfo(int index, AudioDeviceInfo *info)
{
    logCall("scGetAudioCaptureDeviceInfo", index);
    return fillAudioDevice(fake().captureDevices(), index, info);
}

int scSelectAudioRenderDevice(const char16_t *id)
{
    logCall("scSelectAudioRenderDevice", Text{id, kScNameLen});
    const int result = intResult("scSelectAudioRenderDevice");
    // The choice is kept only when the call succeeds. With a nonzero result set,
    // scGetCurrentAudioRenderDeviceId goes on reporting the earlier id. The id is not checked
    // against the device list.
    if (result == 0)
        fake().setCurrentRenderDeviceId(fromEngineString(id, kScNameLen));
    return result;
}

void scGetCurrentAudioRenderDeviceId(char16_t id[kScNameLen])
{
    logCall("scGetCurrentAudioRenderDeviceId");
    // The call is logged even when there is no buffer to fill.
    if (id)
        toEngineString(fake().currentRenderDeviceId(), id, kScNameLen);
}

int scSelectAudioCaptureDevice(const char16_t *id)
{
    logCall("scSelectAudioCaptureDevice", Text{id, kScNameLen});
    const int result = intResult("scSelectAudioCaptureDevice");
    // Same rule as for the render device: a failed selection leaves the previous capture id in
    // place.
    if (result == 0)
        fake().setCurrentCaptureDeviceId(fromEngineString(id, kScNameLen));
    return result;
}

int scGetAudioCaptureDeviceState()
{
    logCall("scGetAudioCaptureDeviceState");
    // The state is whatever the test sets under this name, 0 by default; it does not follow from
    // the device list or the selected id.
    return intResult("scGetAudioCaptureDeviceState");
}

int scGetAudioRenderDeviceState()
{
    logCall("scGetAudioRenderDeviceState");
    return intResult("scGetAudioRenderDeviceState");
}

int scCheckAudioCaptureDeviceActive()
{
    logCall("scCheckAudioCaptureDeviceActive");
    return intResult("scCheckAudioCaptureDeviceActive");
}

int scCheckAudioRenderDeviceActive()
{
    logCall("scCheckAudioRenderDeviceActive");
    return intResult("scCheckAudioRenderDeviceActive");
}

void scGetDefaultAudioRenderDeviceName(char16_t name[kScNameLen])
{
    logCall("scGetDefaultAudioRenderDeviceName");
    const QVector<AudioDeviceInfo> devices = fake().renderDevices();
    // The first device in the list counts as the default one, whichever device is selected. With
    // no devices the buffer is zeroed, which reads as an empty name.
    if (devices.isEmpty())
        clearBuffer(name, kScNameLen);
    else if (name)
        std::memcpy(name, devices.first().name, sizeof(devices.first().name));
}

void scGetDefaultAudioCaptureDeviceName(char16_t name[kScNameLen])
{
    logCall("scGetDefaultAudioCaptureDeviceName");
    const QVector<AudioDeviceInfo> devices = fake().captureDevices();
    // Same rule as for the render devices: first in the list, or an empty name when there is none.
    if (devices.isEmpty())
        clearBuffer(name, kScNameLen);
    else if (name)
        std::memcpy(name, devices.first().name, sizeof(devices.first().name));
}

ScHResult scGetAudioDeviceError(int kind)
{
    logCall("scGetAudioDeviceError", kind);
    // Each kind has its own result, so kind 1 reads "scGetAudioDeviceError.1". A result set under
    // the plain function name has no effect here.
    return ScHResult(fake().result(QStringLiteral("scGetAudioDeviceError.%1").arg(kind), 0));
}

int scGetRenderMixFormat(RenderMixFormat *format)
{
    logCall("scGetRenderMixFormat");
    // The format is filled even when the test makes the function return an error, so a caller has
    // to look at the return value.
    if (format) {
        *format = RenderMixFormat();
        format->channels = 2;
        format->samplesPerSec = 48000;
        format->bitsPerSample = 32;
        // Only the channel mask can be changed by a test. The default 0x3 has two bits set, in
        // line with the two channels above; a different mask does not change the channel count.
        format->channelMask
            = std::uint32_t(fake().result(QStringLiteral("scGetRenderMixFormat.channelMask"), 0x3));
    }
    return intResult("scGetRenderMixFormat");
}

void scSetSystemSoundVolume(int level)
{
    // The level is not stored or limited to a range; a test checks it through the log line.
    logCall("scSetSystemSoundVolume", level);
}

void scSetMicrophoneVolume(int level)
{
    logCall("scSetMicrophoneVolume", level);
}

void scSetMicrophonePitch(int pitch)
{
    logCall("scSetMicrophonePitch", pitch);
}

int scIsVirtualAudioDeviceInstalled()
{
    logCall("scIsVirtualAudioDeviceInstalled");
    // Not tied to the install and uninstall calls below: after an install this still answers 0
    // until the test sets another result.
    return intResult("scIsVirtualAudioDeviceInstalled");
}

void scInstallVirtualAudioDevice(CVadInstallCallback *callback, int channelMode, int reserved)
{
    logCall("scInstallVirtualAudioDevice", callback, channelMode, reserved);
    // Stored before the answer is sent, so in silent mode the test can take the pointer from
    // callbacks() and answer when it chooses.
    setCallback([callback](FakeEngine::Callbacks &c) { c.vadInstall = callback; });
    const int result = intResult("scInstallVirtualAudioDevice");
    // fireOnThread waits for its thread, so OnInstallCompleted has returned before this function
    // does. The caller must be ready for the answer while still inside the call.
    if (callback && !intResult("scInstallVirtualAudioDevice.silent"))
        FakeEngine::fireOnThread([callback, result] { callback->OnInstallCompleted(result); });
}

void scUninstallVirtualAudioDevice(CVadUninstallCallback *callback)
{
    logCall("scUninstallVirtualAudioDevice", callback);
    setCallback([callback](FakeEngine::Callbacks &c) { c.vadUninstall = callback; });
    const int result = intResult("scUninstallVirtualAudioDevice");
    // There is no silent mode here: a callback that is not null gets its answer before the
    // function returns.
    if (callback)
        FakeEngine::fireOnThread([callback, result] { callback->OnUninstallCompleted(result); });
}

EngineObjectPtr<CPeakMeter> scCreatePeakMeter(int kind)
{
    logCall("scCreatePeakMeter", kind);
    // The kind shows only in the log; meters of each kind are the same fake object.
    return create<CPeakMeter>("scCreatePeakMeter", [] { return new FakePeakMeter(); });
}

EngineObjectPtr<CWaveletMeterSource> scCreateWaveletMeterSource(ScWindow mainWindow, ScPoint screenCorner,
    CWaveletMeterSourceCallback *callback, int kind, ScHResult *result)
{
    logCall("scCreateWaveletMeterSource", mainWindow, screenCorner, callback, kind);
    setCallback([callback](FakeEngine::Callbacks &c) { c.waveletMeter = callback; });
    // Looked up here as well as in create, so that the result code and the holder agree: kHrFail
    // comes with an empty holder, kHrOk with an object.
    const bool fails = fake().creatorFails(QStringLiteral("scCreateWaveletMeterSource"));
    // The result pointer is optional and is not part of the log line.
    if (result)
        *result = fails ? kHrFail : kHrOk;
    return create<CWaveletMeterSource>(
        "scCreateWaveletMeterSource", [] { return new FakeWaveletMeterSource(); });
}

EngineObjectPtr<CAuditionTest> scCreateAuditionTest(CAuditionCallback *callback)
{
    logCall("scCreateAuditionTest", callback);
    // Registered before the object is made, so the pointer is kept even when the creator is set to
    // fail. The other creators that take a callback follow the same order.
    setCallback([callback](FakeEngine::Callbacks &c) { c.audition = callback; });
    return create<CAuditionTest>("scCreateAuditionTest", [] { return new FakeAuditionTest(); });
}

// --- Webcams ---------------------------------------------------------------

int scGetCameraCount()
{
    logCall("scGetCameraCount");
    return fake().cameras().size();
}

CameraDeviceInfo scGetCameraInfo(int index)
{
    logCall("scGetCameraInfo", index);
    // One copy serves both the range check and the read. An index outside it gives a default
    // record, as there is no error code to return.
    const QVector<CameraDeviceInfo> cameras = fake().cameras();
    return index >= 0 && index < cameras.size() ? cameras[index] : CameraDeviceInfo();
}

EngineObjectPtr<CCameraWindow> scCreateCameraWindow(CCameraCallback *callback,
    const char16_t deviceId[kScNameLen], int width, int height, int flipType, const ScRect *windowRect,
    const char16_t productName[kScNameLen], int denoiseLevel)
{
    logCall("scCreateCameraWindow", callback, Text{deviceId, kScNameLen}, width, height, flipType, windowRect,
        Text{productName, kScNameLen}, denoiseLevel);
    setCallback([callback](FakeEngine::Callbacks &c) { c.camera = callback; });
    // Without a rectangle the window gets 320 by 240 at the origin. The width and height arguments
    // are only logged and don't affect it.
    const ScRect rect = windowRect ? *windowRect : ScRect{0, 0, 320, 240};
    EngineObjectPtr<CCameraWindow> window
        = create<CCameraWindow>("scCreateCameraWindow", [rect] { return new FakeCameraWindow(rect); });
    // Fires only when a window was made and someone is listening. OnOpenResult runs before the
    // window is returned, so the handler can't yet rely on the caller having stored the holder.
    if (window && callback && intResult("scCreateCameraWindow.answer") == 1)
        FakeEngine::fireOnThread([callback] { callback->OnOpenResult(kHrOk); });
    return window;
}

// --- Recording -------------------------------------------------------------

EngineObjectPtr<CVideoRecorder> scCreateVideoRecorder(CRecoderCallback *callback, ScWindow hostWindow,
    int mediaFormat, const char16_t path[kScMediaPathLen], VideoOption video, AudioOption audio,
    MouseOption mouse, int cameraGamePosition, bool showBoundary)
{
    logCall("scCreateVideoRecorder", callback, hostWindow, mediaFormat, Text{path, kScMediaPathLen}, video,
        audio, mouse, cameraGamePosition, showBoundary);
    // Video and audio recorders share this slot, so creating either one replaces the pointer left
    // by the other.
    setCallback([callback](FakeEngine::Callbacks &c) { c.recoder = callback; });
    // The recorder gets the callback itself, because its Stop reports OnQuitRecorder. It goes on
    // using this pointer even if the slot above is replaced later.
    return create<CVideoRecorder>(
        "scCreateVideoRecorder", [callback] { return new FakeVideoRecorder(callback); });
}

EngineObjectPtr<CAudioRecorder> scCreateAudioRecorder(
    CRecoderCallback *callback, int mediaFormat, const char16_t path[kScMediaPathLen], AudioOption audio)
{
    logCall("scCreateAudioRecorder", callback, mediaFormat, Text{path, kScMediaPathLen}, audio);
    setCallback([callback](FakeEngine::Callbacks &c) { c.recoder = callback; });
    // Made without the callback, so a test that wants a report from an audio recorder fires it
    // through callbacks().recoder.
    return create<CAudioRecorder>("scCreateAudioRecorder", [] { return new FakeAudioRecorder(); });
}

std::int64_t scGetMediaFileInfo(const char16_t path[kScNameLen], MediaFileInfo *info)
{
    logCall("scGetMediaFileInfo", Text{path, kScNameLen});
    // Looks the path up as text and opens no file, so a path that doesn't exist still gets a
    // duration.
    const qint64 duration = fake().mediaDuration(fromEngineString(path, kScNameLen));
    // The duration goes to both the record and the return value. Other fields of the record are
    // left as the caller had them.
    if (info)
        info->duration = duration;
    return duration;
}

// The setters from here to scSetWatermark only leave a log line. Nothing is stored or checked, so
// a later recorder does not reflect them.
void scSetVideoEncoderType(int type)
{
    logCall("scSetVideoEncoderType", type);
}

void scSetUse10Bit(bool use)
{
    logCall("scSetUse10Bit", use);
}

void scSetKeyFrameInterval(int seconds)
{
    logCall("scSetKeyFrameInterval", seconds);
}

void scSetRecordingFrameColors(ScColor line, ScColor fill)
{
    logCall("scSetRecordingFrameColors", line, fill);
}

void scSetPausedFrameColors(ScColor line, ScColor fill)
{
    logCall("scSetPausedFrameColors", line, fill);
}

void scShowMouseClickStatus(bool show)
{
    logCall("scShowMouseClickStatus", show);
}

void scShowKeystrokes(bool show)
{
    logCall("scShowKeystrokes", show);
}

void scSetKeystrokeSize(int size)
{
    logCall("scSetKeystrokeSize", size);
}

void scSetKeystrokeVerticalPosition(int position)
{
    logCall("scSetKeystrokeVerticalPosition", position);
}

void scSetKeystrokeHorizontalPosition(int position)
{
    logCall("scSetKeystrokeHorizontalPosition", position);
}

void scSetMouseHighlightColor(ScColor color)
{
    logCall("scSetMouseHighlightColor", color);
}

void scSetMouseClickColor(ScColor color)
{
    logCall("scSetMouseClickColor", color);
}

void scSetLeftClickSound(const char16_t *path)
{
    logCall("scSetLeftClickSound", Text{path, kScFilePathLen});
}

void scSetRightClickSound(const char16_t *path)
{
    logCall("scSetRightClickSound", Text{path, kScFilePathLen});
}

void scSetWatermark(const char16_t *path, int x, int y, int width, int height)
{
    logCall("scSetWatermark", Text{path, kScFilePathLen}, x, y, width, height);
}

int scIsHardwareEncoderAvailable(int codec)
{
    logCall("scIsHardwareEncoderAvailable", codec);
    // Asked per codec: for codec 2 the key is "scIsHardwareEncoderAvailable.2". The default of 0
    // means a test has to enable each codec it needs.
    return int(fake().result(QStringLiteral("scIsHardwareEncoderAvailable.%1").arg(codec), 0));
}

EngineObjectPtr<COverlayImage> scCreateOverlayImage(const char16_t path[kScFilePathLen], const ScRect *rect)
{
    logCall("scCreateOverlayImage", Text{path, kScFilePathLen}, rect);
    return create<COverlayImage>("scCreateOverlayImage", [] { return new FakeOverlayImage(); });
}

// --- Windows ---------------------------------------------------------------

void scExcludeOwnWindows(int exclude)
{
    // Only logged; it does not change the list that scIsWindowExcluded searches.
    logCall("scExcludeOwnWindows", exclude);
}

void scIncludeWindowInCapture(ScWindow window)
{
    // Leaves the excluded list as it is. scRemoveExcludedWindow is the call that takes a window
    // off it.
    logCall("scIncludeWindowInCapture", window);
}

void scAddExcludedWindow(ScWindow window)
{
    logCall("scAddExcludedWindow", window);
    // Adding a window that is already on the list keeps a single entry, moved to the end.
    fake().setWindowExcluded(window, true);
}

void scRemoveExcludedWindow(ScWindow window)
{
    logCall("scRemoveExcludedWindow", window);
    fake().setWindowExcluded(window, false);
}

int scIsWindowExcluded(ScWindow window)
{
    logCall("scIsWindowExcluded", window);
    // Answers from the list kept by the add, remove and clear calls, so a test can check the state
    // as well as the log.
    return fake().excludedWindows().contains(window) ? 1 : 0;
}

void scClearExcludedWindows()
{
    logCall("scClearExcludedWindows");
    fake().clearExcludedWindows();
}

EngineObjectPtr<CWindowList> scGetRecordableWindowList()
{
    logCall("scGetRecordableWindowList");
    // A copy taken now, so a later setWindowList doesn't alter the list being built. The lambda
    // may capture it by reference because create runs it at once, before this function returns.
    const QVector<ScWindow> windows = fake().windowList();
    return create<CWindowList>(
        "scGetRecordableWindowList", [&windows] { return new FakeWindowList(windows); });
}

EngineObjectPtr<CWindowList> scGetExcludableWindowList()
{
    logCall("scGetExcludableWindowList");
    // Both window lists come from the same test data; windows that are already excluded are not
    // filtered out here.
    const QVector<ScWindow> windows = fake().windowList();
    return create<CWindowList>(
        "scGetExcludableWindowList", [&windows] { return new FakeWindowList(windows); });
}

void scGetWindowTitle(ScWindow window, char16_t *title, int capacity)
{
    logCall("scGetWindowTitle", window, capacity);
    // The check on capacity also guards the cast: a negative int turned into size_t would become a
    // huge buffer size.
    if (title && capacity > 0)
        toEngineString(fake().windowTitle(window), title, size_t(capacity));
}

ScRect scGetWindowRect(ScWindow window)
{
    logCall("scGetWindowRect", window);
    return fake().windowRect(window);
}

int scGetWindowDisplayIndex(ScWindow window)
{
    logCall("scGetWindowDisplayIndex", window);
    // Display 0 by default. It is not worked out from the window's rectangle, so a test that moves
    // a window to a second display sets this as well.
    return intResult("scGetWindowDisplayIndex");
}

void scShowDesktopIcons(int show)
{
    logCall("scShowDesktopIcons", show);
}

void scAutoHideTaskbar(int hide)
{
    logCall("scAutoHideTaskbar", hide);
}

// --- Area and window selection ----------------------------------------------

void scStartScreenSelection(CScreenSelectionCallback *callback)
{
    logCall("scStartScreenSelection", callback);
    // Only registers the callback. The selection stays open until the test fires the answer
    // itself.
    setCallback([callback](FakeEngine::Callbacks &c) { c.screenSelection = callback; });
}

void scCancelScreenSelection()
{
    // Only logged: the callback stays registered and is not told about the cancel.
    logCall("scCancelScreenSelection");
}

void scStartWindowSelection(CWindowSelectionCallback *callback)
{
    logCall("scStartWindowSelection", callback);
    setCallback([callback](FakeEngine::Callbacks &c) { c.windowSelection = callback; });
}

void scCancelWindowSelection()
{
    logCall("scCancelWindowSelection");
    // Clears the slot, so after a cancel a test finds null in callbacks() and has nothing to fire.
    setCallback([](FakeEngine::Callbacks &c) { c.windowSelection = nullptr; });
}

EngineObjectPtr<CScreenCropBox> scCreateScreenCropBox(
    CScreenCropCallback *callback, ScRect area, ScWindow activeWindow, ScWindow topMostOwner)
{
    logCall("scCreateScreenCropBox", callback, area, activeWindow, topMostOwner);
    // The area and windows appear only in the log; the fake box is made without them.
    setCallback([callback](FakeEngine::Callbacks &c) { c.screenCrop = callback; });
    return create<CScreenCropBox>("scCreateScreenCropBox", [] { return new FakeScreenCropBox(); });
}

EngineObjectPtr<CWindowCrop> scCreateWindowCrop(
    ScWindow dialog, const ScRect *viewRect, CWindowCropCallback *callback, ScWindow target, ScRect crop)
{
    logCall("scCreateWindowCrop", dialog, viewRect, callback, target, crop);
    setCallback([callback](FakeEngine::Callbacks &c) { c.windowCrop = callback; });
    // The target and the crop rectangle are not passed on to the fake object, so their log line is
    // the place to check them.
    return create<CWindowCrop>("scCreateWindowCrop", [] { return new FakeWindowCrop(); });
}

void scSetSelectionBoxColors(ScColor line, ScColor fill)
{
    // Like the other colour and label setters of this section, this is only logged; the values
    // have no effect on boxes made before or after.
    logCall("scSetSelectionBoxColors", line, fill);
}

void scSetSelectionAnchorColors(ScColor anchor1, ScColor anchor2)
{
    logCall("scSetSelectionAnchorColors", anchor1, anchor2);
}

void scSetSelectionCornerColor(ScColor color)
{
    logCall("scSetSelectionCornerColor", color);
}

void scSetSelectionSizeLabelFormat(const char16_t format[kScNameLen])
{
    logCall("scSetSelectionSizeLabelFormat", Text{format, kScNameLen});
}

void scSetWindowCropBackgroundColor(ScColor color)
{
    logCall("scSetWindowCropBackgroundColor", color);
}

// --- Screenshots -------------------------------------------------------------

EngineObjectPtr<CImageCapture> scCreateImageCapture(CImageCaptureCallback *callback)
{
    logCall("scCreateImageCapture", callback);
    // Each new capture object replaces the pointer of the one before, so a test with two of them
    // must keep the first pointer itself.
    setCallback([callback](FakeEngine::Callbacks &c) { c.imageCapture = callback; });
    return create<CImageCapture>("scCreateImageCapture", [] { return new FakeImageCapture(); });
}

void scPrepareImageCapture()
{
    logCall("scPrepareImageCapture");
}

EngineObjectPtr<CScrollCapture> scCreateScrollCapture(
    CScreenshotWholeCallback *callback, std::uint64_t value64, std::uint32_t value32, const ScRect *rect)
{
    logCall("scCreateScrollCapture", callback, value64, value32, rect);
    setCallback([callback](FakeEngine::Callbacks &c) { c.screenshotWhole = callback; });
    // Scroll and menu captures share one template, told apart by the interface type and the name
    // passed in. The two must be changed together.
    return create<CScrollCapture>(
        "scCreateScrollCapture", [] { return new FakePictureCapture<CScrollCapture>("CScrollCapture"); });
}

EngineObjectPtr<CMenuCapture> scCreateMenuCapture(CMenushotCallback *callback)
{
    logCall("scCreateMenuCapture", callback);
    setCallback([callback](FakeEngine::Callbacks &c) { c.menushot = callback; });
    return create<CMenuCapture>(
        "scCreateMenuCapture", [] { return new FakePictureCapture<CMenuCapture>("CMenuCapture"); });
}

// No screen of its own: the caller takes its own picture unless a test
// sets a result.
int scGrabScreen(const ScRect *rect, std::uint8_t *bits, int bytesPerLine)
{
    // The bits pointer is neither logged nor written. A test that sets the result to 0 therefore
    // gets success with the caller's buffer unchanged.
    logCall("scGrabScreen", rect, bytesPerLine);
    return intResult("scGrabScreen", -1);
}

EngineObjectPtr<CMagnifier> scCreateMagnifier(
    int magnification, int size, int border, ScColor color, int shape, ScWindow host)
{
    logCall("scCreateMagnifier", magnification, size, border, color, shape, host);
    // The size, colour and other arguments are only logged; the object is made without them.
    return create<CMagnifier>("scCreateMagnifier", [] { return new FakeMagnifier(); });
}

void scSetScrollCaptureBackColor(ScColor color)
{
    logCall("scSetScrollCaptureBackColor", color);
}

void scSetScrollCaptureCrossLineColor(ScColor color)
{
    logCall("scSetScrollCaptureCrossLineColor", color);
}

void scSetScrollCaptureBoxLineColor(ScColor color)
{
    logCall("scSetScrollCaptureBoxLineColor", color);
}

void scSetMenuCaptureBackColor(ScColor color)
{
    logCall("scSetMenuCaptureBackColor", color);
}

void scSetMenuCaptureBoxLineColor(ScColor color)
{
    logCall("scSetMenuCaptureBoxLineColor", color);
}

// --- Playback, trimming and thumbnails ---------------------------------------

EngineObjectPtr<CMediaPlayer> scCreatePlayer(ScWindow window, ScRect rect, CVLCPlayerCallback *callback,
    const char16_t path[kScMediaPathLen], bool flag, int mediaFormat)
{
    logCall("scCreatePlayer", window, rect, callback, Text{path, kScMediaPathLen}, flag, mediaFormat);
    // Only registered here. Creating the player fires nothing, so the test sends the events it
    // needs.
    setCallback([callback](FakeEngine::Callbacks &c) { c.player = callback; });
    return create<CMediaPlayer>("scCreatePlayer", [] { return new FakeMediaPlayer(); });
}

EngineObjectPtr<CTrimTask> scCreateTrimTask(CTrimCallback *callback, const char16_t source[kScMediaPathLen],
    const char16_t output[kScMediaPathLen], int mediaFormat, std::int64_t startUs, std::int64_t endUs, bool flag,
    int origin, int reserved)
{
    // std::int64_t and qint64 have the same width but can be different types, such as long and
    // long long. The casts give the formatter qint64 on each platform.
    logCall("scCreateTrimTask", callback, Text{source, kScMediaPathLen}, Text{output, kScMediaPathLen},
        mediaFormat, qint64(startUs), qint64(endUs), flag, origin, reserved);
    setCallback([callback](FakeEngine::Callbacks &c) { c.trim = callback; });
    return create<CTrimTask>("scCreateTrimTask", [] { return new FakeTrimTask(); });
}

int scCreateThumbnail(
    const char16_t media[kScFilePathLen], int mediaFormat, int option, const char16_t png[kScFilePathLen])
{
    logCall("scCreateThumbnail", Text{media, kScFilePathLen}, mediaFormat, option, Text{png, kScFilePathLen});
    // No picture is written, even when the result is 0, so a test that needs the PNG has to create
    // it.
    return intResult("scCreateThumbnail");
}

// --- Phone mirroring and keyboard --------------------------------------------

EngineObjectPtr<CMirrorRecorder> scCreateMirrorRecorder(CMirrorRecorderCallback *callback, int mode,
    std::uint64_t outputSize, ScWindow window, ScRect renderRect, const char *receiverName,
    const std::uint8_t *hardwareAddress, const char *videoEndpoint, const char *audioEndpoint)
{
    // The address is formatted by hand because it is raw bytes with no terminator. A null pointer
    // reads as null, like other pointers in the log.
    QString address = QStringLiteral("null");
    if (hardwareAddress) {
        QStringList parts;
        // Reads exactly six bytes, so the caller must supply that many. Each becomes two lowercase
        // hex digits padded with zero: the byte 10 gives 0a, and 10 followed by 1 gives 0a:01 in
        // the joined text.
        for (int i = 0; i < 6; ++i)
            parts << QStringLiteral("%1").arg(hardwareAddress[i], 2, 16, QLatin1Char('0'));
        address = parts.join(QLatin1Char(':'));
    }
    // callLine ends its line with a bracket, so chopped(1) takes it off, the last three arguments
    // are appended and the bracket is put back. The address goes in without quotes. Keep the order
    // the same as in the signature, since tests compare the text.
    fake().logCall(
        callLine("scCreateMirrorRecorder", callback, mode, outputSize, window, renderRect, receiverName)
            .chopped(1)
        + QStringLiteral(", ") + address + QStringLiteral(", ") + fakeengine::arg(videoEndpoint)
        + QStringLiteral(", ") + fakeengine::arg(audioEndpoint) + QLatin1Char(')'));
    setCallback([callback](FakeEngine::Callbacks &c) { c.mirror = callback; });
    return create<CMirrorRecorder>("scCreateMirrorRecorder", [] { return new FakeMirrorRecorder(); });
}

EngineObjectPtr<CKeyboardHook> scCreateKeyboardHook(CKeyboardHookCallback *callback)
{
    logCall("scCreateKeyboardHook", callback);
    // No keyboard hook is installed by this function; a test plays key events by firing this
    // pointer from callbacks().
    setCallback([callback](FakeEngine::Callbacks &c) { c.keyboardHook = callback; });
    return create<CKeyboardHook>("scCreateKeyboardHook", [] { return new FakeKeyboardHook(); });
}
