/*
 * Hands start, pause, stop and segment calls to a capture session and feeds its overlay the layers
 * drawn into the pictures. create opens the session and then attaches the layers; Release ends the
 * session, lets the last reports out and frees the object. A sound-only session has no overlay, so
 * the zoom, spotlight and whiteboard calls check for one first. The windows that show canvas and
 * whiteboard on the screen are separate from the layers and are made on the GUI thread alone.
 */
#include "VideoRecorder.h"

#include "CanvasFrameLayer.h"
#include "CanvasScreenHost.h"
#include "camera/CameraScreenLayer.h"
#include "DrawingCanvas.h"
#include "EngineLog.h"
#include "EngineText.h"
#include "EngineOptions.h"
#include "FrameLayerStack.h"
#include "KeystrokeLayer.h"
#include "RecorderSetup.h"
#include "ScreenGrabber.h"
#include "SnapshotWriter.h"
#include "SoundDevices.h"
#include "WhiteboardWindow.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>

namespace delmorra {

namespace {
// Counts recorders from construction to destruction, so one that is prepared but not started
// counts, and a stopped one counts until Release.
std::atomic<int> g_nLive{0};
} // namespace

// The canvas takes the thread of m_callbacks and the session its events, so m_callbacks has to be
// built first. Destruction runs the other way round: the session goes first, the callback thread
// last.
VideoRecorder::VideoRecorder(CRecoderCallback *callback, const capture::SessionConfig &config)
    : m_callbacks(callback)
    , m_pCanvas(std::make_shared<DrawingCanvas>(callback, m_callbacks.thread()))
    , m_pWhiteboard(std::make_shared<capture::WhiteboardLayer>())
    , m_pSession(std::make_unique<capture::CaptureSession>(config, m_callbacks.events()))
{
    m_pCanvas->setSize(QSize(config.video.nWidth, config.video.nHeight));
    ++g_nLive;
}

VideoRecorder::~VideoRecorder()
{
    --g_nLive;
}

bool VideoRecorder::anyLive()
{
    return g_nLive > 0;
}

// The whiteboard layer is shared between the stack and m_pWhiteboard, so a later SetWhiteboard
// reaches the pictures without building the stack again.
void VideoRecorder::attachCanvas()
{
    const capture::VideoSettings &v = m_pSession->config().video;
    const auto overlay = m_pSession->overlay();
    if (!overlay)
        return;
    // The webcam's picture where its hidden window lies goes under the
    // whiteboard and the drawing, as the windows would on the screen; the
    // keystrokes go over everything.
    std::vector<std::shared_ptr<capture::FrameLayer>> vecLayers{std::make_shared<CameraScreenLayer>(),
        m_pWhiteboard, std::make_shared<CanvasFrameLayer>(*m_pCanvas, QPoint(v.x, v.y))};
    if (auto pKeys = keystrokeLayer())
        vecLayers.push_back(std::move(pKeys));
    overlay->setFrameLayer(std::make_shared<capture::FrameLayerStack>(std::move(vecLayers)));
}

// Reads the options once, while the recorder is being created; a change made later does not reach
// this recording.
std::shared_ptr<capture::FrameLayer> VideoRecorder::keystrokeLayer() const
{
    const EngineOptions options = engineOptions();
    if (!options.showKeystrokes && !options.showMouseClicks)
        return nullptr;
    KeystrokeLayer::Settings settings;
    settings.bKeys = options.showKeystrokes;
    settings.bButtons = options.showMouseClicks;
    settings.nSize = options.keystrokeSize;
    settings.nVertical = options.keystrokeVertical;
    settings.nHorizontal = options.keystrokeHorizontal;
    engineLog("keystrokes shown: keys %d, buttons %d, size %d, place %d,%d", settings.bKeys, settings.bButtons,
        settings.nSize, settings.nHorizontal, settings.nVertical);
    auto pLayer = std::make_shared<KeystrokeLayer>(settings);
    pLayer->start();
    return pLayer;
}

capture::AreaRect VideoRecorder::recordedArea() const
{
    const capture::VideoSettings &v = m_pSession->config().video;
    return {v.x, v.y, v.nWidth, v.nHeight};
}

// Returns the canvas in every case; the window is an extra, made by the first call that finds an
// overlay, a usable screen and the GUI thread. A call from another thread skips it, and a later
// one can still make it. The caller gets a bare pointer with no share in the ownership, so it must
// not be used after Release.
CCanvas *VideoRecorder::GetCanvas()
{
    // The windows belong to the GUI thread.
    if (!m_pCanvasHost && m_pSession->overlay() && CanvasScreenHost::isPossible()
        && QThread::currentThread() == QCoreApplication::instance()->thread()) {
        const capture::VideoSettings &v = m_pSession->config().video;
        m_pCanvasHost = new CanvasScreenHost(m_pCanvas, QRect(v.x, v.y, v.nWidth, v.nHeight));
    }
    return m_pCanvas.get();
}

// A failed open deletes the recorder here, which also takes it out of the live count; layers are
// attached only to a session that has opened.
VideoRecorder *VideoRecorder::create(CRecoderCallback *callback, const capture::SessionConfig &config)
{
    VideoRecorder *recorder = new VideoRecorder(callback, config);
    if (!RecorderSetup::openSession(*recorder->m_pSession, "scCreateVideoRecorder", config.strPath)) {
        delete recorder;
        return nullptr;
    }
    recorder->attachCanvas();
    return recorder;
}

// The order matters: the session ends while the callback thread still runs to carry its last
// reports, then the canvas falls silent and the thread is finished, and the windows and the object
// go last.
void VideoRecorder::Release()
{
    // Waits for a Stop still finishing the file, or finishes it here.
    m_pSession->release();
    // The reports of the end reach the program before Release returns;
    // none follows it, nor any canvas event.
    m_pCanvas->silence();
    m_callbacks.finish();
    // A widget has to be destroyed on its own thread. Elsewhere deleteLater leaves that to the
    // thread's event loop, so the window may outlast the recorder for a moment. The QPointer is
    // null when no window was made or it is already gone.
    if (m_pCanvasHost) {
        if (QThread::currentThread() == m_pCanvasHost->thread())
            delete m_pCanvasHost.data();
        else
            m_pCanvasHost->deleteLater();
    }
    if (m_pWhiteboardWindow) {
        if (QThread::currentThread() == m_pWhiteboardWindow->thread())
            delete m_pWhiteboardWindow.data();
        else
            m_pWhiteboardWindow->deleteLater();
    }
    delete this;
}

void VideoRecorder::Stop()
{
    m_pSession->stopAsync();
}

int VideoRecorder::Start()
{
    return RecorderSetup::startSession(*m_pSession) ? 0 : -1;
}

int VideoRecorder::Pause()
{
    m_pSession->pause();
    return 0;
}

int VideoRecorder::Resume()
{
    m_pSession->resume();
    return 0;
}

int VideoRecorder::GetInfo(RecordResultInfo *info)
{
    return RecorderSetup::resultInfo(*m_pSession, info);
}

// For a window source, windowArea supplies the present corner; the width and height it reports are
// not used, and the picture keeps the configured size. -1 means that the window was not found or
// the picture could not be written.
int VideoRecorder::Snapshot(int imageFormat, const char16_t path[kScFilePathLen])
{
    const capture::VideoSettings &v = m_pSession->config().video;
    int x = v.x, y = v.y, w = 0, h = 0;
    if (v.nSource == capture::SourceWindow && !capture::ScreenGrabber::windowArea(v.nWindow, x, y, w, h))
        return -1;
    // An area that follows the pointer is pictured where it is now.
    const auto overlay = m_pSession->overlay();
    if (v.nSource == capture::SourceScreen && overlay)
        overlay->movedArea(x, y);
    std::string strError;
    const std::string strPath = engineUtf8(path, kScFilePathLen);
    if (!capture::SnapshotWriter::write(
            x, y, v.nWidth, v.nHeight, v.bCursor, imageFormat, strPath, strError, v.hiddenWindows)) {
        engineLog("Snapshot \"%s\": %s", strPath.c_str(), strError.c_str());
        return -1;
    }
    return 0;
}

int VideoRecorder::NextSegment(CNextSegmentCallback *callback, const char16_t path[kScMediaPathLen])
{
    return m_pSession->nextSegment(engineUtf8(path, kScMediaPathLen), m_callbacks.segmentDone(callback));
}

// Zoom, spotlight and area following act on the pictures from the next one
// on; a sound-only session has nothing to act on.
void VideoRecorder::SetZoom(int zoom)
{
    if (const auto overlay = m_pSession->overlay())
        overlay->setZoom(zoom);
}

void VideoRecorder::ResetZoom()
{
    if (const auto overlay = m_pSession->overlay())
        overlay->resetZoom();
}

void VideoRecorder::EnableFocus(bool enable)
{
    engineLog("EnableFocus %d", enable);
    if (const auto overlay = m_pSession->overlay())
        overlay->setSpotlight(enable);
}

void VideoRecorder::SetFocusParams(int value)
{
    if (const auto overlay = m_pSession->overlay())
        overlay->setSpotlightSize(value);
}

void VideoRecorder::SetFollowMode(int mode)
{
    engineLog("SetFollowMode %d", mode);
    // This is only a note in the log: the mode still goes to the overlay below.
    if (m_pSession->config().video.nSource != capture::SourceScreen && mode != RegionMode_Fixed)
        engineLog("SetFollowMode %d: a window recording keeps to its window", mode);
    if (const auto overlay = m_pSession->overlay())
        overlay->setFollowMode(mode);
}

void VideoRecorder::StartAudioMeter()
{
    m_pSession->setMeter(true);
}

void VideoRecorder::StopAudioMeter()
{
    m_pSession->setMeter(false);
}

// The board goes into the pictures from the next one on, and onto the
// screen when called on the GUI thread (as the program does).
void VideoRecorder::SetWhiteboard(int on)
{
    engineLog("SetWhiteboard %d", on);
    if (!m_pSession->overlay())
        return;
    const capture::AreaRect rc = capture::WhiteboardLayer::part(recordedArea(), on);
    m_pWhiteboard->setBoard(rc);
    if (!CanvasScreenHost::isPossible() || QThread::currentThread() != QCoreApplication::instance()->thread())
        return;
    // No window is made just to be hidden. One that exists is given the empty rectangle too, which
    // hides it.
    if (!m_pWhiteboardWindow && rc.nWidth > 0)
        m_pWhiteboardWindow = new WhiteboardWindow();
    if (m_pWhiteboardWindow)
        m_pWhiteboardWindow->showOver(QRect(rc.x, rc.y, rc.nWidth, rc.nHeight));
}

} // namespace delmorra
