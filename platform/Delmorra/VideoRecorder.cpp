#include "VideoRecorder.h"

#include "CanvasFrameLayer.h"
#include "CanvasScreenHost.h"
#include "camera/CameraScreenLayer.h"
#include "DrawingCanvas.h"
#include "EngineLog.h"
#include "EngineText.h"
#include "FrameLayerStack.h"
#include "RecorderSetup.h"
#include "ScreenGrabber.h"
#include "SnapshotWriter.h"
#include "SoundDevices.h"

#include <QCoreApplication>
#include <QThread>

namespace delmorra {

VideoRecorder::VideoRecorder(CRecoderCallback *callback, const capture::SessionConfig &config)
    : m_callbacks(callback)
    , m_pCanvas(std::make_shared<DrawingCanvas>(callback, m_callbacks.thread()))
    , m_pSession(std::make_unique<capture::CaptureSession>(config, m_callbacks.events()))
{
    m_pCanvas->setSize(QSize(config.video.nWidth, config.video.nHeight));
}

VideoRecorder::~VideoRecorder() = default;

void VideoRecorder::attachCanvas()
{
    const capture::VideoSettings &v = m_pSession->config().video;
    // The webcam's picture where its hidden window lies goes under the
    // drawing, as the window would on the screen.
    if (const auto overlay = m_pSession->overlay()) {
        overlay->setFrameLayer(std::make_shared<capture::FrameLayerStack>(
            std::vector<std::shared_ptr<capture::FrameLayer>>{std::make_shared<CameraScreenLayer>(),
                std::make_shared<CanvasFrameLayer>(*m_pCanvas, QPoint(v.x, v.y))}));
    }
}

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

void VideoRecorder::Release()
{
    // Waits for a Stop still finishing the file, or finishes it here.
    m_pSession->release();
    // The reports of the end reach the program before Release returns;
    // none follows it, nor any canvas event.
    m_pCanvas->silence();
    m_callbacks.finish();
    if (m_pCanvasHost) {
        if (QThread::currentThread() == m_pCanvasHost->thread())
            delete m_pCanvasHost.data();
        else
            m_pCanvasHost->deleteLater();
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

void VideoRecorder::SetWhiteboard(int on)
{
    if (on)
        engineLog("SetWhiteboard: not available");
}

} // namespace delmorra
