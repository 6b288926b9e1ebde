/*
 * Runs a camera window across three threads: program calls arrive on the GUI thread, a capture
 * thread loops over the camera's pictures, and a callback thread delivers the reports. Pictures go
 * into m_pictures, which serves the window while it is shown, photos and the drawing view. Stop,
 * flip and denoise are shared as atomics; the open state, the size list and a pending size change
 * sit behind m_mutex. The GUI side only requests a size change, and the capture loop carries it
 * out between two pictures. Release takes everything down in a strict order and then deletes the
 * object.
 */
#include "CameraWindow.h"

#include "CallbackThread.h"
#include "CameraList.h"
#include "CameraCanvasView.h"
#include "CameraFeed.h"
#include "CameraRenderWindow.h"
#include "CameraScreenLayer.h"
#include "DrawingCanvas.h"
#include "CameraSource.h"
#include "EngineLog.h"
#include "EngineText.h"
#include "SnapshotWriter.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <QApplication>
#include <QThread>

#include <algorithm>

namespace delmorra {

namespace {

// The window's size when the program gives none.
constexpr int kDefaultWidth = 608;
constexpr int kDefaultHeight = 342;

bool sameSize(const ScSize &a, const ScSize &b)
{
    return a.cx == b.cx && a.cy == b.cy;
}

} // namespace

EngineObjectPtr<CCameraWindow> CameraWindow::create(CCameraCallback *callback, const std::string &deviceId,
    int width, int height, int flipType, const ScRect *windowRect, int denoiseLevel)
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread()) {
        engineLog("scCreateCameraWindow: no widget application on this thread");
        return {};
    }
    auto *camera = new CameraWindow();
    camera->m_pCallback = callback;
    // Callbacks, feed and window must exist before the capture thread starts below: it posts
    // reports and uses the window without a null check.
    camera->m_pCallbacks = std::make_unique<CallbackThread>();
    camera->m_nFlipType = flipType & (CameraPictures::FlipHorizontal | CameraPictures::FlipVertical);
    camera->m_nDenoise = std::max(0, denoiseLevel);
    camera->m_pFeed = std::make_shared<CameraFeed>(camera->m_pictures, camera->m_nFlipType);
    CameraFeed::setLive(camera->m_pFeed);
    camera->m_pWindow = new CameraRenderWindow(callback, camera->m_pCallbacks.get());
    QRect rc(0, 0, kDefaultWidth, kDefaultHeight);
    // A rectangle without area counts as none, its position included.
    if (windowRect && windowRect->width() > 0 && windowRect->height() > 0)
        rc = QRect(windowRect->left, windowRect->top, windowRect->width(), windowRect->height());
    camera->m_pWindow->setGeometry(rc);
    // The listener holds a bare pointer to this object, so Release clears it before deleting the
    // window.
    camera->m_pWindow->setPlaceListener([camera] { camera->updateStandIn(); });
    engineLog("scCreateCameraWindow \"%s\" %dx%d flip %d denoise %d at %d,%d %dx%d", deviceId.c_str(), width, height,
        flipType, denoiseLevel, rc.x(), rc.y(), rc.width(), rc.height());
    // Opening a camera can take a while: it happens on the capture thread.
    camera->m_capture = std::thread([camera, deviceId, width, height] {
        camera->capture(deviceId, ScSize{std::max(0, width), std::max(0, height)});
    });
    return EngineObjectPtr<CCameraWindow>(camera);
}

CameraWindow::~CameraWindow() = default;

void CameraWindow::Release()
{
    // Cleared first, so that LeaveCanvas does not show the window again just before it is deleted.
    m_bShownBeforeCanvas = false;
    LeaveCanvas();
    if (m_pCanvas)
        m_pCanvas->silence();
    m_pCanvas.reset();
    // Set before the join: the source watches this flag, so a wait in open or read ends early.
    m_stop = true;
    if (m_capture.joinable())
        m_capture.join();
    // A recording still painting keeps the last picture.
    m_pFeed->detach();
    // A window created since may have put its own feed here; that one stays.
    if (CameraFeed::live() == m_pFeed)
        CameraFeed::setLive(nullptr);
    // Stopped only after the join, as the capture thread can post reports until it ends.
    m_pCallbacks->stop();
    logShowStats();
    if (m_bRecordedSet)
        CameraScreenLayer::setStandIn(QRect());
    if (m_pWindow)
        m_pWindow->setPlaceListener({});
    delete m_pWindow.data();
    engineLog("camera window: released");
    delete this;
}

// The closure carries the callback pointer itself and does not touch this object when it runs.
// Without a callback the report is dropped.
void CameraWindow::post(std::function<void(CCameraCallback *)> call)
{
    if (m_pCallback)
        m_pCallbacks->post([cb = m_pCallback, call = std::move(call)] { call(cb); });
}

// ---- Capture thread -----------------------------------------------------------

void CameraWindow::capture(std::string deviceId, ScSize size)
{
    std::string path;
    // An id that is not listed leaves path empty and is reported as a camera gone; of two equal
    // ids the last wins.
    for (const CameraDevice &camera : listCameras()) {
        if (camera.id == deviceId)
            path = camera.path;
    }
    if (path.empty()) {
        engineLog("camera \"%s\": not present", deviceId.c_str());
        post([](CCameraCallback *cb) { cb->OnOpenResult(kHrCameraGone); });
        return;
    }
    std::unique_ptr<CameraSource> source;
    if (!openSource(source, path, size))
        return;
    if (size.cx <= 0 || size.cy <= 0)
        fitHeightTo(source->size());
    post([](CCameraCallback *cb) { cb->OnOpenResult(kHrOk); });
    // The size the camera runs at, also when the program left it to the camera.
    const ScSize opened = source->size();
    post([opened](CCameraCallback *cb) { cb->OnResolutionChanged(opened.cx, opened.cy); });
    CameraRenderWindow *window = m_pWindow.data(); // lives until Release has joined this thread
    AVFrame *frame = av_frame_alloc();
    while (!m_stop) {
        ScSize change;
        if (takeResolutionRequest(&change)) {
            // The assignment destroys the old source before open runs, so the two never hold the
            // camera at once.
            source = CameraSource::create(path, m_stop);
            const ScHResult hr = source->open(change);
            if (hr != kHrOk) {
                reportLost(hr);
                break;
            }
            {
                // Sizes and flag change under one lock, so the next SetResolution is judged by the
                // new list; until here it is refused as pending.
                std::lock_guard<std::mutex> lock(m_mutex);
                m_sizes = source->sizes();
                m_current = source->size();
                m_bChangeAsked = false;
            }
            const ScSize now = source->size();
            post([now](CCameraCallback *cb) { cb->OnResolutionChanged(now.cx, now.cy); });
            continue;
        }
        std::int64_t captureUs = 0;
        const ScHResult hr = source->read(frame, &captureUs);
        if (hr != kHrOk) {
            // Release also makes a read fail; that is no loss and goes unreported.
            if (!m_stop)
                reportLost(hr);
            break;
        }
        // Taken also while hidden: a photo takes the last picture.
        if (m_pictures.take(frame, m_nDenoise) && window->isShown())
            window->offerPicture(m_pictures.windowPicture(window->pictureSize(), m_nFlipType), captureUs);
        av_frame_unref(frame);
    }
    av_frame_free(&frame);
    // However the loop ended, SetResolution now refuses and EnterCanvas returns null.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bOpen = false;
}

bool CameraWindow::openSource(std::unique_ptr<CameraSource> &source, const std::string &path, ScSize size)
{
    source = CameraSource::create(path, m_stop);
    const ScHResult hr = source->open(size);
    if (hr == kHrCameraInUse) {
        // As a camera taken by another program reports itself: it opens,
        // then cannot start its pictures.
        post([](CCameraCallback *cb) { cb->OnOpenResult(kHrOk); });
        post([](CCameraCallback *cb) { cb->OnErrorOccurred(kHrCameraInUse); });
        return false;
    }
    if (hr != kHrOk) {
        post([hr](CCameraCallback *cb) { cb->OnOpenResult(hr); });
        return false;
    }
    // Filled in before capture posts the open result, so a program that asks for the sizes on that
    // report finds them.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bOpen = true;
    m_sizes = source->sizes();
    m_current = source->size();
    return true;
}

// Made before the camera's size was known: the window keeps its width and
// takes the camera's proportions, so the whole picture shows. Queued ahead of
// the open report, so the program sees the final size when it places it.
void CameraWindow::fitHeightTo(ScSize picture)
{
    CameraRenderWindow *window = m_pWindow.data(); // lives until Release has joined this thread
    if (!window || picture.cx <= 0 || picture.cy <= 0)
        return;
    // Queued because the geometry belongs to the GUI thread. A blocking call could deadlock with
    // the join in Release. With the window as context, Qt drops the call if the window is deleted
    // first.
    QMetaObject::invokeMethod(
        window,
        [window, picture] {
            QRect rc = window->geometry();
            // A window 608 wide and a 640x480 picture give 608 * 480 / 640 = 456; the 64-bit
            // product cannot overflow.
            rc.setHeight(std::max(1, int(std::int64_t(rc.width()) * picture.cy / picture.cx)));
            window->setGeometry(rc);
        },
        Qt::QueuedConnection);
}

// A camera gone gives two reports, OnDisconnected and then OnErrorOccurred; other errors give only
// the second.
void CameraWindow::reportLost(ScHResult hr)
{
    engineLog("camera window: the camera stopped (0x%x)", unsigned(hr));
    if (hr == kHrCameraGone)
        post([](CCameraCallback *cb) { cb->OnDisconnected(); });
    post([hr](CCameraCallback *cb) { cb->OnErrorOccurred(hr); });
}

// Leaves m_bChangeAsked set: capture clears it once the new source is open, so a second request
// cannot overwrite the first.
bool CameraWindow::takeResolutionRequest(ScSize *size)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_bChangeAsked)
        return false;
    *size = m_requested;
    return true;
}

void CameraWindow::logShowStats() const
{
    if (!m_pWindow)
        return;
    const CameraRenderWindow::ShowStats s = m_pWindow->showStats();
    if (s.pictures < 2)
        return;
    const double seconds = double(s.lastPaintUs - s.firstPaintUs) / 1e6;
    // The pictures span one interval fewer than their number: 31 with 1 s between first and last
    // paint make 30.0 a second. The latency is averaged over all of them.
    engineLog("camera window: %lld pictures shown in %.1f s (%.1f a second); capture to paint %.1f ms on average, "
              "%.1f ms at most",
        static_cast<long long>(s.pictures), seconds, seconds > 0 ? double(s.pictures - 1) / seconds : 0.0,
        double(s.latencySumUs) / double(s.pictures) / 1000.0, double(s.latencyMaxUs) / 1000.0);
}

// ---- Operations (GUI thread) --------------------------------------------------

int CameraWindow::TakePhoto(int imageFormat, const char16_t path[kScFilePathLen])
{
    const std::string strPath = engineUtf8(path, kScFilePathLen);
    // Taken from the stored picture with the current flip, not from the window, so a hidden window
    // does not matter.
    const QImage picture = m_pictures.fullPicture(m_nFlipType);
    if (picture.isNull() || strPath.empty()) {
        engineLog("camera window: no picture for a photo");
        return 1;
    }
    std::string strError;
    if (!capture::SnapshotWriter::encode(picture.constBits(), int(picture.bytesPerLine()), picture.width(),
            picture.height(), imageFormat, strPath, strError)) {
        engineLog("camera window: photo not written: %s", strError.c_str());
        return 1;
    }
    return 0;
}

void CameraWindow::Flip(int axis)
{
    // Toggles one bit, vertical for axis 1 and horizontal for other values, so the same call twice
    // restores the flip.
    m_nFlipType ^= axis == 1 ? CameraPictures::FlipVertical : CameraPictures::FlipHorizontal;
}

int CameraWindow::GetFlipType()
{
    return m_nFlipType;
}

void CameraWindow::SetFlipType(int flipType)
{
    m_nFlipType = flipType & (CameraPictures::FlipHorizontal | CameraPictures::FlipVertical);
}

void CameraWindow::MoveRenderWindow(int left, int top)
{
    if (m_pWindow)
        m_pWindow->move(left, top);
    // A hidden window hears of its move only when shown.
    updateStandIn();
}

void CameraWindow::GetRenderWindowRect(ScRect *rect)
{
    if (!rect || !m_pWindow)
        return;
    // QRect's right() is left + width - 1, so the far edges are computed: 608x342 at 10,20 gives
    // right 618 and bottom 362.
    const QRect rc = m_pWindow->geometry();
    *rect = ScRect{rc.left(), rc.top(), rc.left() + rc.width(), rc.top() + rc.height()};
}

void CameraWindow::ShowPropertyPage(ScWindow parent)
{
    engineLog("camera window: no property page (parent 0x%llx)", static_cast<unsigned long long>(parent));
}

int CameraWindow::HasPropertyPage()
{
    return 0;
}

void CameraWindow::SetShape(int shape)
{
    if (m_pWindow)
        m_pWindow->setShape(shape);
}

void CameraWindow::SetBorder(int width, ScColor color)
{
    // The colour is read as 0xRRGGBB: 0xff8000 gives 255, 128, 0.
    if (m_pWindow)
        m_pWindow->setBorder(width, QColor((color >> 16) & 0xff, (color >> 8) & 0xff, color & 0xff));
}

void CameraWindow::SetTopMost(bool topMost)
{
    if (m_pWindow)
        m_pWindow->setTopMost(topMost);
}

void CameraWindow::SetOpacity(int percent)
{
    // Held between 10 and 100: a percent of 0 becomes an opacity of 0.1.
    if (m_pWindow)
        m_pWindow->setWindowOpacity(qBound(10, percent, 100) / 100.0);
}

void CameraWindow::Show(bool show, bool raise)
{
    if (!m_pWindow)
        return;
    if (!show) {
        m_pWindow->hide();
        return;
    }
    m_pWindow->show();
    if (raise)
        m_pWindow->raise();
}

void CameraWindow::BringToFront()
{
    if (m_pWindow)
        m_pWindow->raise();
}

void CameraWindow::SetRecorded(bool recorded)
{
    engineLog("camera window: recorded %d", recorded ? 1 : 0);
    m_bRecordedSet = true;
    m_bRecorded = recorded;
    if (m_pWindow)
        m_pWindow->setRecorded(recorded);
    updateStandIn();
}

void CameraWindow::updateStandIn()
{
    if (!m_bRecordedSet)
        return;
    // A window shown but not yet on the screen is stood in for too: the
    // first pictures of a recording started as it is shown hold it.
    const bool bStandIn = m_pWindow && m_bRecorded && !m_pWindow->isOnScreen();
    const QRect rc = bStandIn ? m_pWindow->geometry() : QRect();
    if (rc != CameraScreenLayer::standIn())
        engineLog("camera window: %s", bStandIn ? "its picture stands in for it in screen recordings" : "no stand-in");
    CameraScreenLayer::setStandIn(rc);
}

int CameraWindow::CheckAdapter(bool value)
{
    (void)value;
    return 1;
}

int CameraWindow::GetResolutionCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_sizes.size());
}

void CameraWindow::GetResolution(ScSize *size, int index)
{
    if (!size)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    *size = index >= 0 && index < int(m_sizes.size()) ? m_sizes[size_t(index)] : ScSize{};
}

int CameraWindow::SetResolution(ScSize size)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const bool listed
        = std::any_of(m_sizes.begin(), m_sizes.end(), [&](const ScSize &s) { return sameSize(s, size); });
    // Refused while no camera is open, while an earlier change is pending, or for an unlisted
    // size. Returning 0 only means the request was accepted; the outcome arrives as
    // OnResolutionChanged or OnErrorOccurred.
    if (!m_bOpen || m_bChangeAsked || !listed) {
        engineLog("camera window: size %dx%d refused", size.cx, size.cy);
        return 1;
    }
    m_bChangeAsked = true;
    m_requested = size;
    return 0;
}

CCanvas *CameraWindow::EnterCanvas(ScWindow dialog, ScRect *viewport)
{
    // Finds only widgets of this process; another program's window gives null and is refused
    // below.
    QWidget *host = QWidget::find(WId(dialog));
    ScSize size;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        size = m_bOpen ? m_current : ScSize{};
    }
    if (m_bDrawing || !host || !m_pWindow || size.cx <= 0 || size.cy <= 0) {
        engineLog("camera window: no drawing here (window 0x%llx, %dx%d)", static_cast<unsigned long long>(dialog),
            size.cx, size.cy);
        return nullptr;
    }
    // The drawing of an earlier turn is edited on, unless the picture's size
    // changed meanwhile.
    if (!m_pCanvas || m_pCanvas->size() != QSize(size.cx, size.cy)) {
        if (m_pCanvas)
            m_pCanvas->silence();
        m_pCanvas = std::make_shared<DrawingCanvas>(m_pCallback, *m_pCallbacks);
        m_pCanvas->setSize(QSize(size.cx, size.cy));
        m_pFeed->setCanvas(m_pCanvas);
    }
    m_pCanvasView = new CameraCanvasView(host, m_pictures, m_nFlipType, m_pCanvas);
    if (viewport)
        SetCanvasRect(*viewport);
    // Read before the hide below, so that LeaveCanvas can restore it.
    m_bShownBeforeCanvas = m_pWindow->isVisible();
    m_bDrawing = true;
    m_pWindow->hide();
    engineLog("camera window: drawing on the %dx%d picture", size.cx, size.cy);
    // Still owned here: the pointer outlasts LeaveCanvas, but a later EnterCanvas at another
    // picture size replaces the canvas and Release drops it.
    return m_pCanvas.get();
}

void CameraWindow::LeaveCanvas()
{
    if (!m_bDrawing)
        return;
    m_bDrawing = false;
    // The QPointer is null if the view is already destroyed, and deleting null does nothing.
    delete m_pCanvasView.data();
    if (m_pWindow && m_bShownBeforeCanvas)
        m_pWindow->show();
}

void CameraWindow::SetCanvasRect(ScRect rect)
{
    if (m_pCanvasView)
        m_pCanvasView->setViewport(QRect(rect.left, rect.top, rect.width(), rect.height()));
}

void CameraWindow::SetScrollPosition(int horizontal, int vertical)
{
    if (m_pCanvasView)
        m_pCanvasView->setScroll(horizontal, vertical);
}

void CameraWindow::SetDenoise(int level)
{
    // Negative levels count as 0; the capture loop reads the value for each picture.
    m_nDenoise = std::max(0, level);
}

} // namespace delmorra
