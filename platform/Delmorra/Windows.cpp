// Windows: which ones recordings leave out, their titles and places, and the
// keyboard hook.

#include "engine/EngineApi.h"

#include "DisplayRegistry.h"
#include "EngineLog.h"
#include "EngineOptions.h"
#include "HiddenWindows.h"
#include "WindowList.h"
#include "XConnection.h"
#include "engine/EngineString.h"

#include <QString>

#include <cstdlib>
#include <cstring>

using namespace delmorra;

namespace {

// The window's title: _NET_WM_NAME (UTF-8), else WM_NAME (Latin-1).
QString windowTitle(xcb_connection_t *connection, xcb_window_t window)
{
    // internAtom does not create atoms, so either can be XCB_ATOM_NONE on a server where no client
    // has used it; then only WM_NAME is read.
    const xcb_atom_t netName = internAtom(connection, "_NET_WM_NAME");
    const xcb_atom_t utf8 = internAtom(connection, "UTF8_STRING");
    if (netName != XCB_ATOM_NONE && utf8 != XCB_ATOM_NONE) {
        // The length is counted in 4-byte units, so at most 4096 bytes of title are read.
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, netName, utf8, 0, 1024), nullptr);
        // A missing property has format 0 and one of another type comes back without a value;
        // both, like an empty title, fall through to WM_NAME.
        if (reply && reply->format == 8 && xcb_get_property_value_length(reply) > 0) {
            const QString title = QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(reply)),
                xcb_get_property_value_length(reply));
            free(reply);
            return title;
        }
        // Replies are allocated by xcb and belong to the caller; free takes the null of a failed
        // request too.
        free(reply);
    }
    xcb_get_property_reply_t *reply = xcb_get_property_reply(connection,
        xcb_get_property(connection, 0, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 1024), nullptr);
    QString title;
    if (reply && reply->format == 8)
        title = QString::fromLatin1(
            static_cast<const char *>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
    free(reply);
    return title;
}

// The window's rectangle on the desktop; false when there is no such window.
bool windowRect(xcb_window_t window, ScRect *rect)
{
    xcb_connection_t *connection = sharedXConnection();
    if (!connection || window == XCB_WINDOW_NONE)
        return false;
    xcb_get_geometry_reply_t *geometry
        = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    if (!geometry)
        return false;
    // Geometry gives a position relative to the parent, which is often the window manager's frame,
    // so the window's own corner is translated to the root instead. With that corner at (105, 230)
    // and a size of 800 by 600 the rectangle is {105, 230, 905, 830}.
    xcb_translate_coordinates_reply_t *place = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, window, sharedXRoot(), 0, 0), nullptr);
    // The window can close between the two requests; then place is null and *rect stays untouched.
    bool ok = place != nullptr;
    if (ok)
        *rect = ScRect{
            place->dst_x, place->dst_y, place->dst_x + geometry->width, place->dst_y + geometry->height};
    free(place);
    free(geometry);
    return ok;
}

} // namespace

void scExcludeOwnWindows(int exclude)
{
    engineLog("scExcludeOwnWindows %d", exclude);
    if (exclude)
        keepWindowPictures();
    updateEngineOptions([exclude](EngineOptions &o) { o.excludeOwnWindows = exclude != 0; });
}

void scIncludeWindowInCapture(ScWindow window)
{
    updateEngineOptions([window](EngineOptions &o) { o.includedWindows.insert(window); });
}

void scAddExcludedWindow(ScWindow window)
{
    engineLog("scAddExcludedWindow 0x%llx", (unsigned long long)window);
    keepWindowPictures();
    updateEngineOptions([window](EngineOptions &o) { o.excludedWindows.insert(window); });
}

void scRemoveExcludedWindow(ScWindow window)
{
    engineLog("scRemoveExcludedWindow 0x%llx", (unsigned long long)window);
    updateEngineOptions([window](EngineOptions &o) { o.excludedWindows.erase(window); });
}

int scIsWindowExcluded(ScWindow window)
{
    // Looks at the list alone: own windows left out through scExcludeOwnWindows are not reported
    // here.
    return engineOptions().excludedWindows.count(window) ? 1 : 0;
}

void scClearExcludedWindows()
{
    // Leaves excludeOwnWindows and includedWindows as they are.
    updateEngineOptions([](EngineOptions &o) { o.excludedWindows.clear(); });
}

EngineObjectPtr<CWindowList> scGetRecordableWindowList()
{
    // Gathers the same windows as scGetExcludableWindowList; only the name in the log differs.
    return WindowList::create("scGetRecordableWindowList");
}

EngineObjectPtr<CWindowList> scGetExcludableWindowList()
{
    return WindowList::create("scGetExcludableWindowList");
}

void scGetWindowTitle(ScWindow window, char16_t *title, int capacity)
{
    if (!title || capacity <= 0)
        return;
    QString text;
    if (xcb_connection_t *connection = sharedXConnection())
        text = windowTitle(connection, xcb_window_t(window));
    // Without a connection text stays empty and is still passed on to the caller's buffer.
    toEngineString(text, title, size_t(capacity));
}

ScRect scGetWindowRect(ScWindow window)
{
    ScRect rect;
    windowRect(xcb_window_t(window), &rect);
    return rect;
}

int scGetWindowDisplayIndex(ScWindow window)
{
    ScRect rect;
    // A window that is gone gives -1 without asking the registry.
    if (!windowRect(xcb_window_t(window), &rect))
        return -1;
    return DisplayRegistry::instance().indexForRect(rect);
}

void scShowDesktopIcons(int show)
{
    engineLog("scShowDesktopIcons %d: not available", show);
}

void scAutoHideTaskbar(int hide)
{
    engineLog("scAutoHideTaskbar %d: not available", hide);
}

