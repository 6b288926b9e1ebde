/*
 * Implements the fake engine objects: a call is written to the shared log, then answered from a
 * value set in FakeEngine or from a small field of the object itself. The usual path is log(),
 * which first checks that the object is still alive, and then result(), which looks up the answer
 * by class and operation name. A few methods do more, such as writing a small file, keeping a
 * rectangle, or handing a callback to the engine. Release methods log first and call
 * releaseObject() last, because log() aborts on an object already marked released.
 */
#include "FakeEngineObjects.h"

#include <QThread>

#include <QFile>

#include <cstdio>
#include <cstdlib>

using fakeengine::Text;

// Only an object the program must release itself is reported as created. Sub-objects with an owner
// and borrowed objects have no Release of their own, so reporting them would leave an
// objectCreated() call with no objectReleased() to match it.
FakeObjectBase::FakeObjectBase(const char *className, const FakeObjectBase *owner, bool borrowed)
    : m_szClass(className)
    , m_pOwner(owner)
{
    if (!owner && !borrowed)
        FakeEngine::instance().objectCreated();
}

// The key is the class name, two colons and the operation, so "Stop.autoQuit" asked by the video
// recorder becomes "CVideoRecorder::Stop.autoQuit". The part after the dot is plain text in the
// key, which lets one method have several separate settings. No liveness check is made here;
// callers get it from log(), which they run first.
qint64 FakeObjectBase::result(const char *operation, qint64 defaultValue) const
{
    return FakeEngine::instance().result(
        QString::fromLatin1(m_szClass) + QStringLiteral("::") + QString::fromLatin1(operation), defaultValue);
}

// Follows the owner pointers upwards: a canvas inside a released recorder counts as released
// although its own flag stays false. The owner must therefore exist for as long as the sub-object
// is used, which holds when the sub-object is a member of its owner.
bool FakeObjectBase::isReleased() const
{
    return m_bReleased || (m_pOwner && m_pOwner->isReleased());
}

void FakeObjectBase::checkAlive(const char *operation) const
{
    if (isReleased()) {
        // abort() ends the process without unwinding or running destructors, so the class and
        // operation have to be named before it.
        fprintf(stderr, "FakeEngine: %s::%s called after Release\n", m_szClass, operation);
        abort();
    }
}

// Sets the flag before telling the engine, so whatever runs inside objectReleased() already sees a
// dead object. It must come after the log() call in a Release method, and through isReleased() it
// also ends the life of embedded sub-objects.
void FakeObjectBase::releaseObject()
{
    // Kept, not deleted: a later call is reported instead of corrupting memory.
    m_bReleased = true;
    FakeEngine::instance().objectReleased(this);
}

// --- Shape object ---------------------------------------------------------

FakeCanvasShapeObject::FakeCanvasShapeObject()
    : FakeObjectBase("CCanvasShapeObject", nullptr, true)
{
}

// Falls back to a rectangle instead of the usual 0 when the test sets no type. None of the setters
// below changes this answer.
int FakeCanvasShapeObject::GetType()
{
    log("GetType");
    return int(result("GetType", CanvasShape_Rectangle));
}

// The shape's properties are stored as given, with no clamping and no result lookup. A getter
// returns the last value set, or the initial value from the class definition: after SetSize(12)
// GetSize gives 12, and a negative size comes back unchanged too.
void FakeCanvasShapeObject::SetSize(int pixels)
{
    log("SetSize", pixels);
    m_nSize = pixels;
}

int FakeCanvasShapeObject::GetSize()
{
    log("GetSize");
    return m_nSize;
}

void FakeCanvasShapeObject::SetColor(ScColor color)
{
    log("SetColor", color);
    m_color = color;
}

// Writes straight through the argument, so the caller must pass a valid address. The log shows
// that the colour was asked for, not which one was given.
void FakeCanvasShapeObject::GetColor(ScColor *color)
{
    log("GetColor");
    *color = m_color;
}

void FakeCanvasShapeObject::SetFillColor(ScColor color)
{
    log("SetFillColor", color);
    m_fillColor = color;
}

void FakeCanvasShapeObject::GetFillColor(ScColor *color)
{
    log("GetFillColor");
    *color = m_fillColor;
}

void FakeCanvasShapeObject::SetNumber(int number)
{
    log("SetNumber", number);
    m_nNumber = number;
}

int FakeCanvasShapeObject::GetNumber()
{
    log("GetNumber");
    return m_nNumber;
}

void FakeCanvasShapeObject::SetOpacity(int percent)
{
    log("SetOpacity", percent);
    m_nOpacity = percent;
}

int FakeCanvasShapeObject::GetOpacity()
{
    log("GetOpacity");
    return m_nOpacity;
}

// The fields are read for the log at once, so the pointer must not be null. The struct is then
// copied, and the caller may change or drop its own afterwards.
void FakeCanvasShapeObject::SetShadow(const ShapeShadow *shadow)
{
    log("SetShadow", shadow->enabled, shadow->blur, shadow->color, shadow->offsetX, shadow->offsetY);
    m_shadow = *shadow;
}

void FakeCanvasShapeObject::GetShadow(ShapeShadow *shadow)
{
    log("GetShadow");
    *shadow = m_shadow;
}

// --- Canvas ---------------------------------------------------------------

FakeCanvas::FakeCanvas(const FakeObjectBase *owner)
    : FakeObjectBase("CCanvas", owner)
{
}

// Canvas operations are recorded without any drawing state behind them: Undo after Clear brings
// nothing back, and HasContent does not depend on either. A test checks the log, or sets the
// result it needs.
void FakeCanvas::SetTool(int shape)
{
    log("SetTool", shape);
}

void FakeCanvas::Redo()
{
    log("Redo");
}

void FakeCanvas::Undo()
{
    log("Undo");
}

void FakeCanvas::Clear()
{
    log("Clear");
}

void FakeCanvas::SetStartNumber(int value)
{
    log("SetStartNumber", value);
}

void FakeCanvas::SetPenSize(int size)
{
    log("SetPenSize", size);
}

void FakeCanvas::SetColor(ScColor color)
{
    log("SetColor", color);
}

void FakeCanvas::SetFillColor(ScColor color)
{
    log("SetFillColor", color);
}

void FakeCanvas::SetFontName(const char16_t family[kScFontNameLen])
{
    // An array parameter is really a pointer in C++, so the buffer length is lost and has to
    // travel in Text. The constant used here must match the one in the parameter list.
    log("SetFontName", Text{family, kScFontNameLen});
}

int FakeCanvas::SetImage(const char16_t path[kScFilePathLen])
{
    log("SetImage", Text{path, kScFilePathLen});
    return int(result("SetImage"));
}

void FakeCanvas::FinishEdit()
{
    log("FinishEdit");
}

void FakeCanvas::DeleteSelectedShape()
{
    log("DeleteSelectedShape");
}

// False until the test sets "CCanvas::HasContent" to something other than 0. The canvases of the
// video recorder, the camera window and the image capture share this key, since they share the
// class name.
bool FakeCanvas::HasContent()
{
    log("HasContent");
    return result("HasContent") != 0;
}

// --- Video recorder -------------------------------------------------------

FakeVideoRecorder::FakeVideoRecorder(CRecoderCallback *callback)
    : FakeObjectBase("CVideoRecorder")
    , m_pCallback(callback)
{
}

void FakeVideoRecorder::Release()
{
    log("Release");
    releaseObject();
}

// The quit report is sent by default; setting "CVideoRecorder::Stop.autoQuit" to 0 holds it back,
// and a recorder made without a callback sends none. The lambda reaches m_pCallback through this,
// so it relies on the recorder staying in memory even once it has been released.
void FakeVideoRecorder::Stop()
{
    log("Stop");
    // The real engine finishes the file and then reports, on its own thread.
    if (m_pCallback && result("Stop.autoQuit", 1))
        FakeEngine::fireOnThread([this] { m_pCallback->OnQuitRecorder(); });
}

int FakeVideoRecorder::Start()
{
    log("Start");
    return int(result("Start"));
}

int FakeVideoRecorder::Pause()
{
    log("Pause");
    return int(result("Pause"));
}

int FakeVideoRecorder::Resume()
{
    log("Resume");
    return int(result("Resume"));
}

// Fills info whatever return value is set, so a test can choose the data and the result code
// separately. The audio recorder reads the same record result from the engine.
int FakeVideoRecorder::GetInfo(RecordResultInfo *info)
{
    log("GetInfo");
    *info = FakeEngine::instance().recordResult();
    return int(result("GetInfo"));
}

int FakeVideoRecorder::Snapshot(int imageFormat, const char16_t path[kScFilePathLen])
{
    log("Snapshot", imageFormat, Text{path, kScFilePathLen});
    // Off by default: a file appears only when the test sets "CVideoRecorder::Snapshot.write".
    if (result("Snapshot.write", 0))
    {
        // As the engine: a picture that cannot be written fails the call.
        QFile file(fromEngineString(path, kScFilePathLen));
        // The text "snapshot" is 8 bytes long, so any other count means a failed or short write.
        // The -1 then takes the place of whatever the test set for "Snapshot".
        if (!file.open(QIODevice::WriteOnly) || file.write("snapshot") != 8)
            return -1;
    }
    return int(result("Snapshot"));
}

// Does not call the callback but stores it in the engine's shared Callbacks. Both recorders write
// the same nextSegment slot, so a later call replaces the earlier pointer. It is stored even when
// the result set for the call is a failure.
int FakeVideoRecorder::NextSegment(CNextSegmentCallback *callback, const char16_t path[kScMediaPathLen])
{
    log("NextSegment", callback, Text{path, kScMediaPathLen});
    FakeEngine::instance().updateCallbacks(
        [callback](FakeEngine::Callbacks &c) { c.nextSegment = callback; });
    return int(result("NextSegment"));
}

void FakeVideoRecorder::SetZoom(int zoom)
{
    log("SetZoom", zoom);
}

void FakeVideoRecorder::ResetZoom()
{
    log("ResetZoom");
}

void FakeVideoRecorder::EnableFocus(bool enable)
{
    log("EnableFocus", enable);
}

void FakeVideoRecorder::SetFocusParams(int value)
{
    log("SetFocusParams", value);
}

void FakeVideoRecorder::SetFollowMode(int mode)
{
    log("SetFollowMode", mode);
}

// Hands out the embedded canvas, at the same address on each call. The caller does not own it;
// once the recorder is released, an operation on the canvas aborts.
CCanvas *FakeVideoRecorder::GetCanvas()
{
    log("GetCanvas");
    return &m_canvas;
}

void FakeVideoRecorder::StartAudioMeter()
{
    log("StartAudioMeter");
}

void FakeVideoRecorder::StopAudioMeter()
{
    log("StopAudioMeter");
}

void FakeVideoRecorder::SetWhiteboard(int on)
{
    log("SetWhiteboard", on);
}

// --- Audio recorder -------------------------------------------------------

FakeAudioRecorder::FakeAudioRecorder()
    : FakeObjectBase("CAudioRecorder")
{
}

// The log line comes before the wait and the release mark after it. During the hold a test can
// thus already see the Release in the log, while other calls on the recorder still pass the
// liveness check.
void FakeAudioRecorder::Release()
{
    log("Release");
    // As the engine's, Release finishes the file before it returns: that
    // takes as long as the test says.
    const qint64 nHoldMs = FakeEngine::instance().result("CAudioRecorder::Release.holdMs", 0);
    // Zero and negative values skip the sleep; a negative one cast to unsigned long would become a
    // huge wait.
    if (nHoldMs > 0)
        QThread::msleep(static_cast<unsigned long>(nHoldMs));
    releaseObject();
}

int FakeAudioRecorder::Start()
{
    log("Start");
    return int(result("Start"));
}

int FakeAudioRecorder::Pause()
{
    log("Pause");
    return int(result("Pause"));
}

int FakeAudioRecorder::Resume()
{
    log("Resume");
    return int(result("Resume"));
}

int FakeAudioRecorder::GetInfo(RecordResultInfo *info)
{
    log("GetInfo");
    *info = FakeEngine::instance().recordResult();
    return int(result("GetInfo"));
}

int FakeAudioRecorder::NextSegment(CNextSegmentCallback *callback, const char16_t path[kScMediaPathLen])
{
    log("NextSegment", callback, Text{path, kScMediaPathLen});
    FakeEngine::instance().updateCallbacks(
        [callback](FakeEngine::Callbacks &c) { c.nextSegment = callback; });
    return int(result("NextSegment"));
}

void FakeAudioRecorder::StartAudioMeter()
{
    log("StartAudioMeter");
}

void FakeAudioRecorder::StopAudioMeter()
{
    log("StopAudioMeter");
}

// --- Camera window --------------------------------------------------------

FakeCameraWindow::FakeCameraWindow(const ScRect &rect)
    : FakeObjectBase("CCameraWindow")
    , m_rect(rect)
{
}

void FakeCameraWindow::Release()
{
    log("Release");
    releaseObject();
}

// Writes no picture, unlike the video recorder's Snapshot with its write setting: there is just
// the log line and the set result.
int FakeCameraWindow::TakePhoto(int imageFormat, const char16_t path[kScFilePathLen])
{
    log("TakePhoto", imageFormat, Text{path, kScFilePathLen});
    return int(result("TakePhoto"));
}

// Leaves m_nFlipType alone, so GetFlipType keeps answering with the last SetFlipType value, or 0
// before the first one.
void FakeCameraWindow::Flip(int axis)
{
    log("Flip", axis);
}

int FakeCameraWindow::GetFlipType()
{
    log("GetFlipType");
    return m_nFlipType;
}

void FakeCameraWindow::SetFlipType(int flipType)
{
    log("SetFlipType", flipType);
    m_nFlipType = flipType;
}

// Keeps the size and moves the top left corner. The new rectangle is built in full from the old
// width and height before it is assigned. A 320 x 240 window moved to 100, 50 gets right 100 + 320
// = 420 and bottom 50 + 240 = 290.
void FakeCameraWindow::MoveRenderWindow(int left, int top)
{
    log("MoveRenderWindow", left, top);
    m_rect = ScRect{left, top, left + m_rect.width(), top + m_rect.height()};
}

void FakeCameraWindow::GetRenderWindowRect(ScRect *rect)
{
    log("GetRenderWindowRect");
    *rect = m_rect;
}

void FakeCameraWindow::ShowPropertyPage(ScWindow parent)
{
    log("ShowPropertyPage", parent);
}

int FakeCameraWindow::HasPropertyPage()
{
    log("HasPropertyPage");
    return int(result("HasPropertyPage"));
}

void FakeCameraWindow::SetShape(int shape)
{
    log("SetShape", shape);
}

void FakeCameraWindow::SetBorder(int width, ScColor color)
{
    log("SetBorder", width, color);
}

void FakeCameraWindow::SetTopMost(bool topMost)
{
    log("SetTopMost", topMost);
}

void FakeCameraWindow::SetOpacity(int percent)
{
    log("SetOpacity", percent);
}

void FakeCameraWindow::Show(bool show, bool raise)
{
    log("Show", show, raise);
}

void FakeCameraWindow::BringToFront()
{
    log("BringToFront");
}

void FakeCameraWindow::SetRecorded(bool recorded)
{
    log("SetRecorded", recorded);
}

// The default here is 1 rather than 0, so a test has to set "CCameraWindow::CheckAdapter" to 0 to
// get the other answer.
int FakeCameraWindow::CheckAdapter(bool value)
{
    log("CheckAdapter", value);
    return int(result("CheckAdapter", 1));
}

// The default of 2 keeps the third entry of the table in GetResolution out of a normal listing.
// Setting the count to 3 makes the program meet the size with a zero side.
int FakeCameraWindow::GetResolutionCount()
{
    log("GetResolutionCount");
    return int(result("GetResolutionCount", 2));
}

// The index is clamped, not rejected: -1 gives 640x480 and 7 gives the last entry, 0x720. The
// table does not follow GetResolutionCount, so a count set above 3 repeats the last entry.
void FakeCameraWindow::GetResolution(ScSize *size, int index)
{
    log("GetResolution", index);
    // 640x480, 1280x720, then a size with a zero side, as some drivers list.
    static const ScSize kSizes[] = {{640, 480}, {1280, 720}, {0, 720}};
    *size = kSizes[qBound(0, index, 2)];
}

int FakeCameraWindow::SetResolution(ScSize size)
{
    log("SetResolution", size);
    return int(result("SetResolution"));
}

// Gives the embedded canvas unless "CCameraWindow::EnterCanvas" is set to 0, which gives null.
// Nothing is written to viewport, it is only logged. LeaveCanvas does not end the canvas's life;
// releasing the camera window does.
CCanvas *FakeCameraWindow::EnterCanvas(ScWindow dialog, ScRect *viewport)
{
    log("EnterCanvas", dialog, static_cast<const ScRect *>(viewport));
    return result("EnterCanvas", 1) ? &m_canvas : nullptr;
}

void FakeCameraWindow::LeaveCanvas()
{
    log("LeaveCanvas");
}

void FakeCameraWindow::SetCanvasRect(ScRect rect)
{
    log("SetCanvasRect", rect);
}

void FakeCameraWindow::SetScrollPosition(int horizontal, int vertical)
{
    log("SetScrollPosition", horizontal, vertical);
}

void FakeCameraWindow::SetDenoise(int level)
{
    log("SetDenoise", level);
}

// --- Mirror recorder ------------------------------------------------------

FakeMirrorRecorder::FakeMirrorRecorder()
    : FakeObjectBase("CMirrorRecorder")
{
}

void FakeMirrorRecorder::Release()
{
    log("Release");
    releaseObject();
}

// The path buffer is kScNameLen long here, not kScFilePathLen as in the Snapshot methods of the
// video recorder and the media player, and the length given to Text follows that.
int FakeMirrorRecorder::Snapshot(int imageFormat, const char16_t path[kScNameLen])
{
    log("Snapshot", imageFormat, Text{path, kScNameLen});
    return int(result("Snapshot"));
}

void FakeMirrorRecorder::Enable(bool render)
{
    log("Enable", render);
}

void FakeMirrorRecorder::SetDisplayRect(ScRect screenRect)
{
    log("SetDisplayRect", screenRect);
}

void FakeMirrorRecorder::SetAudioMute(bool mute, int volume)
{
    log("SetAudioMute", mute, volume);
}

// --- Media player ---------------------------------------------------------

FakeMediaPlayer::FakeMediaPlayer()
    : FakeObjectBase("CMediaPlayer")
{
}

void FakeMediaPlayer::Release()
{
    log("Release");
    releaseObject();
}

int FakeMediaPlayer::Snapshot(const char16_t path[kScFilePathLen])
{
    log("Snapshot", Text{path, kScFilePathLen});
    return int(result("Snapshot"));
}

void FakeMediaPlayer::Pause()
{
    log("Pause");
}

void FakeMediaPlayer::Play()
{
    log("Play");
}

void FakeMediaPlayer::Seek(std::uint32_t seconds)
{
    log("Seek", seconds);
}

void FakeMediaPlayer::Prepare(int value)
{
    log("Prepare", value);
}

void FakeMediaPlayer::SetVolume(int volume)
{
    log("SetVolume", volume);
}

void FakeMediaPlayer::SetRate(int tenths)
{
    log("SetRate", tenths);
}

// The position does not move by itself: Play, Pause and Seek leave it alone, and a test changes it
// by setting "CMediaPlayer::GetPosition".
std::uint32_t FakeMediaPlayer::GetPosition()
{
    log("GetPosition");
    return std::uint32_t(result("GetPosition"));
}

void FakeMediaPlayer::SetVideoWindow(ScWindow window, ScRect rect)
{
    log("SetVideoWindow", window, rect);
}

void FakeMediaPlayer::SetVideoRect(ScRect rect)
{
    log("SetVideoRect", rect);
}

void FakeMediaPlayer::ShowVideo(bool show)
{
    log("ShowVideo", show);
}

// --- Image capture --------------------------------------------------------

FakeImageCapture::FakeImageCapture()
    : FakeObjectBase("CImageCapture")
{
}

void FakeImageCapture::Release()
{
    log("Release");
    releaseObject();
}

int FakeImageCapture::SaveImage(int imageFormat, const char16_t path[kScFilePathLen])
{
    log("SaveImage", imageFormat, Text{path, kScFilePathLen});
    // With "SaveImage.picture" set, a grey picture of the selection's size
    // is written (as a PPM, which image readers know by its content), for
    // what opens the saved file afterwards.
    if (result("SaveImage.picture")) {
        // The selection set on it, else one of 400 x 300.
        const bool bSelected = m_select.right > m_select.left && m_select.bottom > m_select.top;
        // A selection with left 10, top 20, right 110 and bottom 70 gives 100 x 50. If either axis
        // is empty or reversed, both sides take their defaults. The cap of 4000 keeps the byte
        // count below within int: 4000 * 4000 * 3 is 48,000,000.
        const int nWidth = bSelected ? qMin(m_select.right - m_select.left, 4000) : 400;
        const int nHeight = bSelected ? qMin(m_select.bottom - m_select.top, 4000) : 300;
        QFile file(fromEngineString(path, kScFilePathLen));
        if (file.open(QIODevice::WriteOnly)) {
            // The header has to agree with the data after it: for 100 x 50 it announces that size,
            // and 100 * 50 * 3 = 15,000 bytes follow. The three bytes of a pixel are equal, which
            // is what makes it grey. imageFormat has no say in what is written.
            file.write(QStringLiteral("P6\n%1 %2\n255\n").arg(nWidth).arg(nHeight).toLatin1());
            file.write(QByteArray(nWidth * nHeight * 3, char(0x90)));
        }
    }
    // Looked up apart from "SaveImage.picture", so a test can have a picture written and still
    // report a failure.
    return int(result("SaveImage"));
}

void FakeImageCapture::CopyToClipboard()
{
    log("CopyToClipboard");
}

void FakeImageCapture::SetBlurLevel(int level)
{
    log("SetBlurLevel", level);
}

// Stored as given, even when empty or reversed. SaveImage takes its picture size from it, and
// GetScrollTarget falls back on it.
void FakeImageCapture::SetSelectRect(int left, int top, int right, int bottom)
{
    log("SetSelectRect", left, top, right, bottom);
    m_select = ScRect{left, top, right, bottom};
}

ScWindow FakeImageCapture::GetWindowHandle()
{
    log("GetWindowHandle");
    return ScWindow(result("GetWindowHandle"));
}

CCanvas *FakeImageCapture::GetCanvas()
{
    log("GetCanvas");
    return &m_canvas;
}

int FakeImageCapture::GetScrollTarget(ScrollTarget *target)
{
    log("GetScrollTarget");
    target->target = std::uint64_t(result("GetScrollTarget.target"));
    // Comes from the engine's own capture setting and not from a result key like the other fields.
    target->displayIndex = std::uint32_t(FakeEngine::instance().captureDisplayIndex());
    // The selection the test chose, else the one set through SetSelectRect.
    target->rect.left = int(result("GetScrollTarget.left", m_select.left));
    // Each side is looked up by itself. With a selection of 10, 20, 110, 70 and only
    // "GetScrollTarget.right" set to 300, the rectangle becomes 10, 20, 300, 70.
    target->rect.top = int(result("GetScrollTarget.top", m_select.top));
    target->rect.right = int(result("GetScrollTarget.right", m_select.right));
    target->rect.bottom = int(result("GetScrollTarget.bottom", m_select.bottom));
    return int(result("GetScrollTarget"));
}

// Leaves m_select as it was, so a following SaveImage still goes by the last SetSelectRect.
void FakeImageCapture::SelectFullScreen()
{
    log("SelectFullScreen");
}

// --- Small objects --------------------------------------------------------

FakeMagnifier::FakeMagnifier()
    : FakeObjectBase("CMagnifier")
{
}

void FakeMagnifier::Release()
{
    log("Release");
    releaseObject();
}

void FakeMagnifier::SetMagnification(int magnification)
{
    log("SetMagnification", magnification);
}

void FakeMagnifier::SetSize(int size)
{
    log("SetSize", size);
}

void FakeMagnifier::SetBorder(int border)
{
    log("SetBorder", border);
}

void FakeMagnifier::SetShape(int shape)
{
    log("SetShape", shape);
}

FakeScreenCropBox::FakeScreenCropBox()
    : FakeObjectBase("CScreenCropBox")
{
}

void FakeScreenCropBox::Release()
{
    log("Release");
    releaseObject();
}

int FakeScreenCropBox::SetRect(int left, int top, int right, int bottom)
{
    log("SetRect", left, top, right, bottom);
    return int(result("SetRect"));
}

void FakeScreenCropBox::SetAspectRatio(ScSize ratio)
{
    log("SetAspectRatio", ratio);
}

void FakeScreenCropBox::Show(bool show)
{
    log("Show", show);
}

FakeWindowCrop::FakeWindowCrop()
    : FakeObjectBase("CWindowCrop")
{
}

void FakeWindowCrop::Release()
{
    log("Release");
    releaseObject();
}

void FakeWindowCrop::ScrollTo(int x, int y)
{
    log("ScrollTo", x, y);
}

void FakeWindowCrop::SetViewRect(const ScRect *screenRect)
{
    log("SetViewRect", screenRect);
}

void FakeWindowCrop::Show(bool show)
{
    log("Show", show);
}

// Holds its own copy of the list, so later changes to the caller's vector do not show up here.
FakeWindowList::FakeWindowList(const QVector<ScWindow> &windows)
    : FakeObjectBase("CWindowList")
    , m_windows(windows)
{
}

void FakeWindowList::Release()
{
    log("Release");
    releaseObject();
}

int FakeWindowList::Count()
{
    log("Count");
    return m_windows.size();
}

// An index outside the list gives 0 instead of reading out of range: with two windows, At(-1) and
// At(2) both return 0.
ScWindow FakeWindowList::At(int index)
{
    log("At", index);
    return index >= 0 && index < m_windows.size() ? m_windows[index] : 0;
}

FakeKeyboardHook::FakeKeyboardHook()
    : FakeObjectBase("CKeyboardHook")
{
}

void FakeKeyboardHook::Release()
{
    log("Release");
    releaseObject();
}

void FakeKeyboardHook::SetEditMode(bool editing)
{
    log("SetEditMode", editing);
}

FakeWaveletMeterView::FakeWaveletMeterView(const FakeObjectBase *owner)
    : FakeObjectBase("CWaveletMeterView", owner)
{
}

void FakeWaveletMeterView::Move(ScPoint screenPos)
{
    log("Move", screenPos);
}

void FakeWaveletMeterView::SetColor(int index, ScColor color)
{
    log("SetColor", index, color);
}

FakeWaveletMeterSource::FakeWaveletMeterSource()
    : FakeObjectBase("CWaveletMeterSource")
{
}

void FakeWaveletMeterSource::Release()
{
    log("Release");
    releaseObject();
}

// The view is part of this object and is not released separately; it stops being usable when the
// source is released.
CWaveletMeterView *FakeWaveletMeterSource::GetMeterView()
{
    log("GetMeterView");
    return &m_view;
}

FakePeakMeter::FakePeakMeter()
    : FakeObjectBase("CPeakMeter")
{
}

void FakePeakMeter::Release()
{
    log("Release");
    releaseObject();
}

// Results are whole numbers, so a test sets the peak in hundredths: 75 gives 0.75. The conversion
// to float comes before the division, as integer division would drop the fraction.
float FakePeakMeter::GetPeak()
{
    log("GetPeak");
    return float(result("GetPeak")) / 100.0f;
}

FakeAuditionTest::FakeAuditionTest()
    : FakeObjectBase("CAuditionTest")
{
}

void FakeAuditionTest::Release()
{
    log("Release");
    releaseObject();
}

FakeOverlayImage::FakeOverlayImage()
    : FakeObjectBase("COverlayImage")
{
}

void FakeOverlayImage::Release()
{
    log("Release");
    releaseObject();
}

// Records the path without opening the file, so a test may name one that does not exist.
void FakeOverlayImage::SetImage(const char16_t path[kScFilePathLen])
{
    log("SetImage", Text{path, kScFilePathLen});
}

FakeTrimTask::FakeTrimTask()
    : FakeObjectBase("CTrimTask")
{
}

// No trimming is done here. What a test can observe on the task itself is its Release.
void FakeTrimTask::Release()
{
    log("Release");
    releaseObject();
}
