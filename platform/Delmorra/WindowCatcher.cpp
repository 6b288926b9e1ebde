/*
 * Lets the user pick a window with the mouse by polling the pointer over an X connection of its
 * own. start launches run on a thread, which maps the offered windows to their top-level frames,
 * grabs the pointer and posts a report when another offered window comes under it. The catch ends
 * when the button is released, the time runs out, the connection fails or stop is called. Reports
 * go through m_pCallbacks, which therefore has to outlive the catching thread.
 */
#include "WindowCatcher.h"

#include "CallbackThread.h"
#include "EngineLog.h"
#include "WindowList.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <xcb/xcb.h>

namespace delmorra {

namespace {
constexpr int kPollMs = 15;
constexpr int kGrabTries = 40; // the program's own press may hold the pointer a moment
constexpr int kMaxCatchMs = 120000;
constexpr uint16_t kCrosshairGlyph = 34;

// Climbs from parent to parent until the next one is the root. With a client inside a frame inside
// the root, the first pass moves to the frame and the second returns it. Gives 0 when a query
// fails, for instance because the window is gone; the depth limit bounds the number of round
// trips.
xcb_window_t topLevelOf(xcb_connection_t *c, xcb_window_t root, xcb_window_t window)
{
    xcb_window_t current = window;
    for (int depth = 0; depth < 32; ++depth) {
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, current), nullptr);
        if (!tree)
            return 0;
        const xcb_window_t parent = tree->parent;
        free(tree);
        if (parent == root || parent == XCB_WINDOW_NONE)
            return current;
        current = parent;
    }
    return current;
}

xcb_cursor_t crossCursor(xcb_connection_t *c)
{
    const xcb_font_t font = xcb_generate_id(c);
    xcb_open_font(c, font, uint16_t(strlen("cursor")), "cursor");
    const xcb_cursor_t cursor = xcb_generate_id(c);
    // In the X cursor font the glyph after a shape is its mask, hence the + 1. The colours are a
    // black foreground on white.
    xcb_create_glyph_cursor(c, cursor, font, font, kCrosshairGlyph, kCrosshairGlyph + 1, 0, 0, 0, 0xffff,
        0xffff, 0xffff);
    xcb_close_font(c, font);
    return cursor;
}

// Tries 40 times with 25 ms between, so it gives up after about a second; run then goes on without
// the grab.
bool grabPointer(xcb_connection_t *c, xcb_window_t root, xcb_cursor_t cursor)
{
    for (int i = 0; i < kGrabTries; ++i) {
        xcb_grab_pointer_reply_t *reply = xcb_grab_pointer_reply(c,
            xcb_grab_pointer(c, 0, root,
                XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION,
                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_WINDOW_NONE, cursor, XCB_CURRENT_TIME),
            nullptr);
        const bool ok = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
        free(reply);
        if (ok)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
}
} // namespace

WindowCatcher &WindowCatcher::instance()
{
    static WindowCatcher catcher;
    return catcher;
}

WindowCatcher::~WindowCatcher()
{
    stop();
}

void WindowCatcher::stop()
{
    m_bStop = true;
    // The thread is joined before the callbacks go, because run posts to m_pCallbacks until it
    // ends.
    if (m_thread.joinable())
        m_thread.join();
    if (m_pCallbacks)
        m_pCallbacks->stop();
    m_pCallbacks.reset();
}

void WindowCatcher::start(CWindowSelectionCallback *callback)
{
    // The old thread must be joined before m_bStop is cleared, or it could miss the request;
    // assigning over a thread that is still joinable would also end the program.
    stop();
    m_bStop = false;
    m_pCallbacks = std::make_unique<CallbackThread>();
    m_thread = std::thread(&WindowCatcher::run, this, callback, WindowList::offeredWindows());
}

void WindowCatcher::run(CWindowSelectionCallback *callback, std::vector<ScWindow> vecOffered)
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        engineLog("scStartWindowSelection: no X server");
        xcb_disconnect(c);
        if (callback)
            m_pCallbacks->post([callback] { callback->OnWindowSelComplete(); });
        return;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // The windows offered, by the top-level window (frame) that holds each.
    std::map<xcb_window_t, ScWindow> mapByTop;
    // If two offered windows share a frame, emplace keeps the first.
    for (const ScWindow window : vecOffered) {
        if (const xcb_window_t top = topLevelOf(c, root, xcb_window_t(window)))
            mapByTop.emplace(top, window);
    }
    const xcb_cursor_t cursor = crossCursor(c);
    const bool grabbed = grabPointer(c, root, cursor);
    engineLog("scStartWindowSelection: %zu window(s), pointer %s", mapByTop.size(), grabbed ? "grabbed" : "not grabbed");
    // The button may be up when the catch starts, so only a release after a press seen here ends
    // it.
    bool sawDown = false;
    ScWindow last = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kMaxCatchMs);
    while (!m_bStop && std::chrono::steady_clock::now() < until) {
        xcb_query_pointer_reply_t *pointer = xcb_query_pointer_reply(c, xcb_query_pointer(c, root), nullptr);
        if (!pointer)
            break;
        const bool down = (pointer->mask & XCB_KEY_BUT_MASK_BUTTON_1) != 0;
        // child is the root's direct child under the pointer, which is why the map is keyed by
        // top-level window.
        const auto it = mapByTop.find(pointer->child);
        free(pointer);
        sawDown = sawDown || down;
        // last survives a move over other windows, so coming back to the same one is not reported
        // again.
        if (it != mapByTop.end() && it->second != last) {
            last = it->second;
            xcb_get_geometry_reply_t *geometry
                = xcb_get_geometry_reply(c, xcb_get_geometry(c, xcb_window_t(last)), nullptr);
            const ScRect rect{0, 0, geometry ? geometry->width : 0, geometry ? geometry->height : 0};
            free(geometry);
            engineLog("window catcher: 0x%llx", (unsigned long long)last);
            if (callback)
                m_pCallbacks->post([callback, last, rect] { callback->OnWindowSelChanged(last, 0, rect); });
        }
        if (sawDown && !down)
            break;
        // The grab queues pointer events that nobody reads, as the state is polled; they are freed
        // to keep the queue from growing.
        while (xcb_generic_event_t *event = xcb_poll_for_event(c))
            free(event);
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
    if (grabbed)
        xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
    xcb_free_cursor(c, cursor);
    xcb_flush(c);
    xcb_disconnect(c);
    if (callback && !m_bStop)
        m_pCallbacks->post([callback] { callback->OnWindowSelComplete(); });
}

} // namespace delmorra
