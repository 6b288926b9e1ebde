/*
 * Declares test versions of the engine's interfaces. Each concrete class joins one interface with
 * FakeObjectBase, so the program works through the interface while the class name, the release
 * flag and the logging sit in one shared base. The video recorder, camera window and image capture
 * embed a FakeCanvas, and the meter source embeds its view; these point back to their owner and
 * die with it. An operation calls log() first, for the liveness check, and only then reads a
 * result or touches its fields.
 */
#pragma once

// The objects the fake engine hands out. Each logs its operations to the
// fake engine's call log as "Class::Operation(args)" and answers with the
// result set for "Class::Operation" (0 by default). A released object is
// kept, so that a second Release or a use after Release stops the test with
// a message instead of corrupting memory.

#include "FakeEngine.h"
#include "FakeEngineText.h"

#include <atomic>
#include <vector>

// Knows three kinds of lifetime. An owned object has no owner, is reported as created and must be
// released by the program. A sub-object takes its life from its owner. A borrowed object has
// neither an owner nor a Release, so it stays alive throughout.
class FakeObjectBase
{
public:
    // owner: the object a borrowed sub-object belongs to (null for owned
    // objects); the sub-object dies with it.
    // borrowed: an object the program never releases (the shape object).
    explicit FakeObjectBase(
        const char *className, const FakeObjectBase *owner = nullptr, bool borrowed = false);
    // Virtual, so that deleting a fake through a FakeObjectBase pointer also destroys the derived
    // part.
    virtual ~FakeObjectBase() = default;

protected:
    // A template, so each operation can pass its own argument types on to callLine(). The liveness
    // check comes first: a call on a released object ends the process and never reaches the log.
    // Make this the first step of a new operation, as result() does no such check.
    template <class... A> void log(const char *operation, const A &...args)
    {
        checkAlive(operation);
        FakeEngine::instance().logCall(
            QString::fromLatin1(m_szClass) + QStringLiteral("::") + fakeengine::callLine(operation, args...));
    }
    // defaultValue is what the caller gets when the test has set nothing. Operations whose normal
    // answer is not 0 pass their own, such as 1 for CheckAdapter.
    qint64 result(const char *operation, qint64 defaultValue = 0) const;
    // Meant for the Release of an owned object, once, after log(). Sub-objects do not call it;
    // their owner's flag covers them.
    void releaseObject();

private:
    void checkAlive(const char *operation) const;

    bool isReleased() const;

    // The pointer is kept without copying the text, so the name must outlive the object, as a
    // string literal does.
    const char *m_szClass;
    // Null for owned and borrowed objects. It is used only to ask whether the owner has been
    // released.
    const FakeObjectBase *m_pOwner;
    // Atomic, so one thread can check it while another releases the object. It changes from false
    // to true and is not set back. It gives no protection to the fields of the derived classes.
    std::atomic<bool> m_bReleased{false};
};

// The one borrowed fake: it has no Release and its constructor passes borrowed as true. Its
// properties persist between calls, so what one caller sets the next one reads.
class FakeCanvasShapeObject : public CCanvasShapeObject, public FakeObjectBase
{
public:
    FakeCanvasShapeObject();
    int GetType() override;
    void SetSize(int pixels) override;
    int GetSize() override;
    void SetColor(ScColor color) override;
    void GetColor(ScColor *color) override;
    void SetFillColor(ScColor color) override;
    void GetFillColor(ScColor *color) override;
    void SetNumber(int number) override;
    int GetNumber() override;
    void SetOpacity(int percent) override;
    int GetOpacity() override;
    void SetShadow(const ShapeShadow *shadow) override;
    void GetShadow(ShapeShadow *shadow) override;

private:
    // Starting values, which the getters report until the matching setter is called.
    int m_nSize = 4;
    ScColor m_color = 0xFFFF0000u;
    ScColor m_fillColor = 0;
    int m_nNumber = 1;
    int m_nOpacity = 100;
    ShapeShadow m_shadow;
};

// Exists only inside another fake. The owner must not be null: with null the canvas would be
// reported as an owned object, and it has no Release to balance that.
class FakeCanvas : public CCanvas, public FakeObjectBase
{
public:
    explicit FakeCanvas(const FakeObjectBase *owner);
    void SetTool(int shape) override;
    void Redo() override;
    void Undo() override;
    void Clear() override;
    void SetStartNumber(int value) override;
    void SetPenSize(int size) override;
    void SetColor(ScColor color) override;
    void SetFillColor(ScColor color) override;
    void SetFontName(const char16_t family[kScFontNameLen]) override;
    int SetImage(const char16_t path[kScFilePathLen]) override;
    void FinishEdit() override;
    void DeleteSelectedShape() override;
    bool HasContent() override;
};

// Stop() can report through the callback on another thread, so the callback object must still
// exist when that report arrives.
class FakeVideoRecorder : public CVideoRecorder, public FakeObjectBase
{
public:
    explicit FakeVideoRecorder(CRecoderCallback *callback);
    void Release() override;
    void Stop() override;
    int Start() override;
    int Pause() override;
    int Resume() override;
    int GetInfo(RecordResultInfo *info) override;
    int Snapshot(int imageFormat, const char16_t path[kScFilePathLen]) override;
    int NextSegment(CNextSegmentCallback *callback, const char16_t path[kScMediaPathLen]) override;
    void SetZoom(int zoom) override;
    void ResetZoom() override;
    void EnableFocus(bool enable) override;
    void SetFocusParams(int value) override;
    void SetFollowMode(int mode) override;
    CCanvas *GetCanvas() override;
    void StartAudioMeter() override;
    void StopAudioMeter() override;
    void SetWhiteboard(int on) override;

private:
    // Not owned. May be null, and Stop() then reports nothing.
    CRecoderCallback *m_pCallback;
    // The recorder is still being constructed when it passes this. That works because its
    // FakeObjectBase part is already complete and the canvas constructor only tests and stores the
    // pointer.
    FakeCanvas m_canvas{this};
};

// Has no Stop, unlike the video recorder: Release ends the recording, and
// "CAudioRecorder::Release.holdMs" makes it take time.
class FakeAudioRecorder : public CAudioRecorder, public FakeObjectBase
{
public:
    FakeAudioRecorder();
    void Release() override;
    int Start() override;
    int Pause() override;
    int Resume() override;
    int GetInfo(RecordResultInfo *info) override;
    int NextSegment(CNextSegmentCallback *callback, const char16_t path[kScMediaPathLen]) override;
    void StartAudioMeter() override;
    void StopAudioMeter() override;
};

// Remembers only the flip type and the window rectangle between calls. Shape, border, opacity and
// the other settings leave a trace in the log alone.
class FakeCameraWindow : public CCameraWindow, public FakeObjectBase
{
public:
    // rect: where the window starts, as the program asked.
    explicit FakeCameraWindow(const ScRect &rect);
    void Release() override;
    int TakePhoto(int imageFormat, const char16_t path[kScFilePathLen]) override;
    void Flip(int axis) override;
    int GetFlipType() override;
    void SetFlipType(int flipType) override;
    void MoveRenderWindow(int left, int top) override;
    void GetRenderWindowRect(ScRect *rect) override;
    void ShowPropertyPage(ScWindow parent) override;
    int HasPropertyPage() override;
    void SetShape(int shape) override;
    void SetBorder(int width, ScColor color) override;
    void SetTopMost(bool topMost) override;
    void SetOpacity(int percent) override;
    void Show(bool show, bool raise) override;
    void BringToFront() override;
    void SetRecorded(bool recorded) override;
    int CheckAdapter(bool value) override;
    int GetResolutionCount() override;
    void GetResolution(ScSize *size, int index) override;
    int SetResolution(ScSize size) override;
    CCanvas *EnterCanvas(ScWindow dialog, ScRect *viewport) override;
    void LeaveCanvas() override;
    void SetCanvasRect(ScRect rect) override;
    void SetScrollPosition(int horizontal, int vertical) override;
    void SetDenoise(int level) override;

private:
    int m_nFlipType = 0;
    ScRect m_rect;
    FakeCanvas m_canvas{this};
};

// Keeps no state, so a test checks the settings made on it through the log.
class FakeMirrorRecorder : public CMirrorRecorder, public FakeObjectBase
{
public:
    FakeMirrorRecorder();
    void Release() override;
    int Snapshot(int imageFormat, const char16_t path[kScNameLen]) override;
    void Enable(bool render) override;
    void SetDisplayRect(ScRect screenRect) override;
    void SetAudioMute(bool mute, int volume) override;
};

class FakeMediaPlayer : public CMediaPlayer, public FakeObjectBase
{
public:
    FakeMediaPlayer();
    void Release() override;
    int Snapshot(const char16_t path[kScFilePathLen]) override;
    void Pause() override;
    void Play() override;
    void Seek(std::uint32_t seconds) override;
    void Prepare(int value) override;
    void SetVolume(int volume) override;
    void SetRate(int tenths) override;
    std::uint32_t GetPosition() override;
    void SetVideoWindow(ScWindow window, ScRect rect) override;
    void SetVideoRect(ScRect rect) override;
    void ShowVideo(bool show) override;
};

// SaveImage and GetScrollTarget both read the selection left by SetSelectRect, so that call has to
// come before them to have an effect.
class FakeImageCapture : public CImageCapture, public FakeObjectBase
{
public:
    FakeImageCapture();
    void Release() override;
    int SaveImage(int imageFormat, const char16_t path[kScFilePathLen]) override;
    void CopyToClipboard() override;
    void SetBlurLevel(int level) override;
    void SetSelectRect(int left, int top, int right, int bottom) override;
    ScWindow GetWindowHandle() override;
    CCanvas *GetCanvas() override;
    int GetScrollTarget(ScrollTarget *target) override;
    void SelectFullScreen() override;

private:
    ScRect m_select;
    FakeCanvas m_canvas{this};
};

// Scrolling and pop-up menu shots: a 4x2 white picture by default; the
// results "<class>::GetImageSize.width" and ".height" change the size it
// reports (and gives, up to 4000x16000), "<class>::GetImageBits.none" set to
// 1 makes it give no pixels.
template <class Interface> class FakePictureCapture : public Interface, public FakeObjectBase
{
public:
    // One template serves several interfaces, so the name is passed in; it starts both the log
    // lines and the result keys. With the base class defaults the object is owned, and the program
    // must release it.
    explicit FakePictureCapture(const char *className)
        : FakeObjectBase(className)
    {
    }
    void Release() override
    {
        log("Release");
        releaseObject();
    }
    // Writes no file, unlike FakeImageCapture with its picture setting.
    ScHResult SaveImage(int imageFormat, const char16_t path[kScFilePathLen]) override
    {
        log("SaveImage", imageFormat, fakeengine::Text{path, kScFilePathLen});
        return ScHResult(result("SaveImage"));
    }
    void CopyToClipboard() override { log("CopyToClipboard"); }
    void GetImageSize(int *width, int *height) override
    {
        log("GetImageSize");
        *width = int(result("GetImageSize.width", 4));
        *height = int(result("GetImageSize.height", 2));
    }
    void GetImageBits(const std::uint8_t **bits, int *bytesPerLine) override
    {
        log("GetImageBits");
        // The lower bound of 1 keeps the buffer from being empty when a test sets 0 or less. A
        // width set to 5000 is still reported as 5000 by GetImageSize, but rows here are 4000
        // pixels long.
        const int nWidth = int(qBound<qint64>(1, result("GetImageSize.width", 4), 4000));
        const int nHeight = int(qBound<qint64>(1, result("GetImageSize.height", 2), 16000));
        // Each pixel is one 32-bit value with all bits set, hence white. The default 4 x 2 makes 8
        // pixels and a line of 4 * 4 = 16 bytes. assign() may move the buffer, so a pointer given
        // out earlier must not be used after another GetImageBits call.
        m_pixels.assign(std::size_t(nWidth) * std::size_t(nHeight), 0xFFFFFFFFu);
        *bits = result("GetImageBits.none") ? nullptr : reinterpret_cast<const std::uint8_t *>(m_pixels.data());
        *bytesPerLine = nWidth * 4;
    }

private:
    // A member and not a local, since the caller reads the pixels after GetImageBits has returned.
    // Release does not clear it.
    std::vector<std::uint32_t> m_pixels;
};

class FakeMagnifier : public CMagnifier, public FakeObjectBase
{
public:
    FakeMagnifier();
    void Release() override;
    void SetMagnification(int magnification) override;
    void SetSize(int size) override;
    void SetBorder(int border) override;
    void SetShape(int shape) override;
};

class FakeScreenCropBox : public CScreenCropBox, public FakeObjectBase
{
public:
    FakeScreenCropBox();
    void Release() override;
    int SetRect(int left, int top, int right, int bottom) override;
    void SetAspectRatio(ScSize ratio) override;
    void Show(bool show) override;
};

class FakeWindowCrop : public CWindowCrop, public FakeObjectBase
{
public:
    FakeWindowCrop();
    void Release() override;
    void ScrollTo(int x, int y) override;
    void SetViewRect(const ScRect *screenRect) override;
    void Show(bool show) override;
};

// The list is fixed when the object is made, so Count and At agree with each other for its whole
// life.
class FakeWindowList : public CWindowList, public FakeObjectBase
{
public:
    explicit FakeWindowList(const QVector<ScWindow> &windows);
    void Release() override;
    int Count() override;
    ScWindow At(int index) override;

private:
    QVector<ScWindow> m_windows;
};

class FakeKeyboardHook : public CKeyboardHook, public FakeObjectBase
{
public:
    FakeKeyboardHook();
    void Release() override;
    void SetEditMode(bool editing) override;
};

class FakeWaveletMeterView : public CWaveletMeterView, public FakeObjectBase
{
public:
    explicit FakeWaveletMeterView(const FakeObjectBase *owner);
    void Move(ScPoint screenPos) override;
    void SetColor(int index, ScColor color) override;
};

class FakeWaveletMeterSource : public CWaveletMeterSource, public FakeObjectBase
{
public:
    FakeWaveletMeterSource();
    void Release() override;
    CWaveletMeterView *GetMeterView() override;

private:
    // Needs this source as its owner. Without one the view would be reported as a separate owned
    // object and would still accept calls after the source's Release.
    FakeWaveletMeterView m_view{this};
};

class FakePeakMeter : public CPeakMeter, public FakeObjectBase
{
public:
    FakePeakMeter();
    void Release() override;
    float GetPeak() override;
};

// Offers nothing besides Release, so a test can see just that it was created and released.
class FakeAuditionTest : public CAuditionTest, public FakeObjectBase
{
public:
    FakeAuditionTest();
    void Release() override;
};

class FakeOverlayImage : public COverlayImage, public FakeObjectBase
{
public:
    FakeOverlayImage();
    void Release() override;
    void SetImage(const char16_t path[kScFilePathLen]) override;
};

class FakeTrimTask : public CTrimTask, public FakeObjectBase
{
public:
    FakeTrimTask();
    void Release() override;
};
