#include "HiddenWindows.h"

#include "EngineLog.h"
#include "EngineOptions.h"
#include "OwnWindows.h"
#include "ScreenGrabber.h"
#include "WindowHider.h"
#include "XConnection.h"

#include <atomic>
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

QImage grabWithoutHiddenWindows(const QRect &rc)
{
    return grabWithoutWindows(rc, &hiddenWindows);
}

QImage grabWithoutWindows(const QRect &rc, const capture::HiddenWindowsFn &fnHidden)
{
    capture::ScreenGrabber grabber;
    std::string strError;
    if (!grabber.open(rc.width(), rc.height(), 1, strError)) {
        engineLog("screen picture: cannot read the screen (%s)", strError.c_str());
        return QImage();
    }
    capture::WindowHider hider(fnHidden);
    grabber.setHider(&hider);
    if (!grabber.grab(0, rc.x(), rc.y(), false))
        return QImage();
    return QImage(grabber.buffer(0), rc.width(), rc.height(), grabber.stride(), QImage::Format_RGB32).copy();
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
