/*
 * Grabs a rectangle of the X screen into a QImage with a chosen set of windows left out. The
 * public grab functions all lead to grabInto, which holds g_grabMutex, has one process-wide
 * ScreenGrabber fetch the pixels and copies them into the caller's image. prepareGrab runs the
 * same path on a background thread, and releaseKeptGrabber joins that thread before it drops the
 * grabber. keepWindowPictures stands apart: it asks the X server to redirect the top-level windows
 * through the Composite extension.
 */
#include "HiddenWindows.h"

#include "EngineLog.h"
#include "EngineOptions.h"
#include "OwnWindows.h"
#include "ScreenGrabber.h"
#include "WindowHider.h"
#include "XConnection.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <cstdlib>
#include <xcb/composite.h>

namespace delmorra {

capture::HiddenWindows hiddenWindows()
{
    const EngineOptions options = engineOptions();
    capture::HiddenWindows hidden;
    hidden.vecWindows.assign(options.excludedWindows.begin(), options.excludedWindows.end());
    // The engine's overlays are added whatever the options say, so they stay out even when the
    // program's other windows may be seen.
    const std::set<ScWindow> setEngine = OwnWindows::engineWindows();
    hidden.vecWindows.insert(hidden.vecWindows.end(), setEngine.begin(), setEngine.end());
    hidden.bOwnProcess = options.excludeOwnWindows;
    // The windows let in are exceptions to hiding the program's own windows, so they are filled in
    // only when that is on.
    if (hidden.bOwnProcess)
        hidden.vecLetIn.assign(options.includedWindows.begin(), options.includedWindows.end());
    return hidden;
}

namespace {

// The grabber of the last picture, kept for the next one: memory the
// process has not used before costs far more on its first use than the
// grab itself (most on virtual machines), and a screenshot reads the whole
// desktop each time.
std::mutex g_grabMutex;
std::unique_ptr<capture::ScreenGrabber> g_pGrabber;
// The grab made ready ahead of the first shot.
std::mutex g_prepareMutex;
std::thread g_prepareThread;

// The grab into the grabber's buffer; the caller holds g_grabMutex.
bool grabLocked(const QRect &rc, const capture::HiddenWindowsFn &fnHidden)
{
    // The buffer has one fixed size, but the position is passed to each grab. After a grab of
    // 1920x1080, the same size at another position reuses the grabber, while 800x600 replaces it.
    if (!g_pGrabber || g_pGrabber->width() != rc.width() || g_pGrabber->height() != rc.height()) {
        // Not touched beforehand: the grab itself is the first use.
        g_pGrabber = std::make_unique<capture::ScreenGrabber>();
        std::string strError;
        if (!g_pGrabber->connect(rc.width(), rc.height(), strError) || !g_pGrabber->createBuffers(1, strError, false)) {
            engineLog("screen picture: cannot read the screen (%s)", strError.c_str());
            g_pGrabber.reset();
            return false;
        }
    }
    capture::WindowHider hider(fnHidden);
    // The hider lives in this call while the grabber outlives it, so the pointer is taken back
    // right after the grab, whether it worked or not.
    g_pGrabber->setHider(&hider);
    const bool bGrabbed = g_pGrabber->grab(0, rc.x(), rc.y(), false);
    g_pGrabber->setHider(nullptr);
    // A grabber that failed is dropped, which makes the next call connect anew.
    if (!bGrabbed)
        g_pGrabber.reset();
    return bGrabbed;
}

bool grabInto(const QRect &rc, const capture::HiddenWindowsFn &fnHidden, QImage &image)
{
    // Held until the rows are copied, because the source is the grabber's own buffer and another
    // grab would overwrite or free it.
    std::lock_guard<std::mutex> lock(g_grabMutex);
    if (!grabLocked(rc, fnHidden))
        return false;
    // The caller's memory is kept only if size and format fit and nobody shares it; on a shared
    // image scanLine would first copy old pixels that are about to be overwritten.
    if (image.size() != rc.size() || image.format() != QImage::Format_RGB32 || !image.isDetached())
        image = QImage(rc.size(), QImage::Format_RGB32);
    // Qt gives a null image when rc is empty or the memory cannot be had.
    if (image.isNull())
        return false;
    const uint8_t *pSource = g_pGrabber->buffer(0);
    const int nStride = g_pGrabber->stride();
    // Four bytes a pixel, so a width of 1366 copies 5464 bytes a row; going row by row lets the
    // two strides differ.
    const size_t nRow = size_t(rc.width()) * 4;
    for (int y = 0; y < rc.height(); ++y)
        std::memcpy(image.scanLine(y), pSource + size_t(y) * nStride, nRow);
    return true;
}

} // namespace

QImage grabWithoutHiddenWindows(const QRect &rc)
{
    return grabWithoutWindows(rc, &hiddenWindows);
}

QImage grabWithoutWindows(const QRect &rc, const capture::HiddenWindowsFn &fnHidden)
{
    QImage image;
    if (!grabInto(rc, fnHidden, image))
        return QImage();
    return image;
}

bool grabWithoutHiddenWindowsInto(const QRect &rc, QImage &image)
{
    return grabInto(rc, &hiddenWindows, image);
}

void prepareGrab(const QRect &rc, std::function<void(QImage)> ready)
{
    std::lock_guard<std::mutex> lock(g_prepareMutex);
    // A thread stays joinable after its work has ended, so until releaseKeptGrabber joins it a
    // further call returns here and its ready is not run.
    if (g_prepareThread.joinable())
        return;
    g_prepareThread = std::thread([rc, ready = std::move(ready)] {
        QImage image;
        // When the grab fails, ready is not called at all.
        if (grabInto(rc, &hiddenWindows, image))
            ready(image);
    });
}

void releaseKeptGrabber()
{
    {
        std::lock_guard<std::mutex> lock(g_prepareMutex);
        // The join comes before g_grabMutex is taken: the thread needs that mutex for its grab,
        // and waiting for it with the mutex held would deadlock.
        if (g_prepareThread.joinable())
            g_prepareThread.join();
    }
    std::lock_guard<std::mutex> lock(g_grabMutex);
    g_pGrabber.reset();
}

void keepWindowPictures()
{
    static std::atomic<xcb_connection_t *> s_pDone{nullptr};
    xcb_connection_t *c = sharedXConnection();
    // Runs once per connection: the same pointer again returns at once, a different one goes
    // through. The pointer is stored before the outcome is known, so a refusal is not tried again.
    if (!c || s_pDone.exchange(c) == c)
        return;
    // A request of a missing extension would close the shared connection.
    const xcb_query_extension_reply_t *composite = xcb_get_extension_data(c, &xcb_composite_id);
    xcb_composite_query_version_reply_t *version = composite && composite->present
        ? xcb_composite_query_version_reply(c, xcb_composite_query_version(c, 0, 4), nullptr)
        : nullptr;
    // Version 0.1 fails, 0.2 and 1.0 pass, and a missing reply counts as no extension.
    const bool bHas = version && (version->major_version > 0 || version->minor_version >= 2);
    free(version);
    if (!bHas) {
        engineLog("window pictures: no composition, hidden windows are filled");
        return;
    }
    // Automatic redirection leaves it to the server to put the windows on the screen, and it lasts
    // as long as this connection. The checked form waits for the answer, so an error can be logged
    // here.
    xcb_generic_error_t *err = xcb_request_check(
        c, xcb_composite_redirect_subwindows_checked(c, sharedXRoot(), XCB_COMPOSITE_REDIRECT_AUTOMATIC));
    if (err)
        engineLog("window pictures: redirection refused (error %d)", err->error_code);
    free(err);
}

} // namespace delmorra
