#include "HiddenWindows.h"

#include "EngineLog.h"
#include "EngineOptions.h"
#include "OwnWindows.h"
#include "ScreenGrabber.h"
#include "WindowHider.h"
#include "XConnection.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <cstdlib>
#include <xcb/composite.h>

namespace delmorra {

capture::HiddenWindows hiddenWindows()
{
    const EngineOptions options = engineOptions();
    capture::HiddenWindows hidden;
    hidden.vecWindows.assign(options.excludedWindows.begin(), options.excludedWindows.end());
    const std::set<ScWindow> setEngine = OwnWindows::engineWindows();
    hidden.vecWindows.insert(hidden.vecWindows.end(), setEngine.begin(), setEngine.end());
    hidden.bOwnProcess = options.excludeOwnWindows;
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

} // namespace

QImage grabWithoutHiddenWindows(const QRect &rc)
{
    return grabWithoutWindows(rc, &hiddenWindows);
}

QImage grabWithoutWindows(const QRect &rc, const capture::HiddenWindowsFn &fnHidden)
{
    std::lock_guard<std::mutex> lock(g_grabMutex);
    if (!g_pGrabber || g_pGrabber->width() != rc.width() || g_pGrabber->height() != rc.height()) {
        // Not touched beforehand: the grab itself is the first use.
        g_pGrabber = std::make_unique<capture::ScreenGrabber>();
        std::string strError;
        if (!g_pGrabber->connect(rc.width(), rc.height(), strError) || !g_pGrabber->createBuffers(1, strError, false)) {
            engineLog("screen picture: cannot read the screen (%s)", strError.c_str());
            g_pGrabber.reset();
            return QImage();
        }
    }
    capture::WindowHider hider(fnHidden);
    g_pGrabber->setHider(&hider);
    const bool bGrabbed = g_pGrabber->grab(0, rc.x(), rc.y(), false);
    g_pGrabber->setHider(nullptr);
    if (!bGrabbed) {
        g_pGrabber.reset();
        return QImage();
    }
    return QImage(g_pGrabber->buffer(0), rc.width(), rc.height(), g_pGrabber->stride(), QImage::Format_RGB32).copy();
}

void releaseKeptGrabber()
{
    std::lock_guard<std::mutex> lock(g_grabMutex);
    g_pGrabber.reset();
}

void keepWindowPictures()
{
    static std::atomic<xcb_connection_t *> s_pDone{nullptr};
    xcb_connection_t *c = sharedXConnection();
    if (!c || s_pDone.exchange(c) == c)
        return;
    xcb_composite_query_version_reply_t *version
        = xcb_composite_query_version_reply(c, xcb_composite_query_version(c, 0, 4), nullptr);
    const bool bHas = version && (version->major_version > 0 || version->minor_version >= 2);
    free(version);
    if (!bHas) {
        engineLog("window pictures: no composition, hidden windows are filled");
        return;
    }
    xcb_generic_error_t *err = xcb_request_check(
        c, xcb_composite_redirect_subwindows_checked(c, sharedXRoot(), XCB_COMPOSITE_REDIRECT_AUTOMATIC));
    if (err)
        engineLog("window pictures: redirection refused (error %d)", err->error_code);
    free(err);
}

} // namespace delmorra
