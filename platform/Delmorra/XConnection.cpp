/*
 * Opens one X connection on first use and hands the same pointer to every caller, with a mutex
 * over the connection, its root window and the failure flag. A failed attempt is remembered, so
 * later calls return null at once until closeSharedXConnection resets the state. Closing also
 * makes pointers handed out earlier invalid, so their users must be done by then.
 */
#include "XConnection.h"

#include "EngineLog.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace delmorra {

namespace {

std::mutex g_mutex;
xcb_connection_t *g_pConnection = nullptr;
xcb_window_t g_root = XCB_WINDOW_NONE;
bool g_bFailed = false;

} // namespace

xcb_connection_t *sharedXConnection()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_pConnection)
        return g_pConnection;
    if (g_bFailed)
        return nullptr;
    int screenNumber = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screenNumber);
    if (!connection || xcb_connection_has_error(connection)) {
        // xcb gives a connection object even on failure, and it has to be released too.
        if (connection)
            xcb_disconnect(connection);
        const char *display = getenv("DISPLAY");
        engineLog("cannot connect to the X server \"%s\"", display ? display : "");
        g_bFailed = true;
        return nullptr;
    }
    // screenNumber comes from the display name; the root kept is that screen's.
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    g_root = it.rem ? it.data->root : xcb_window_t(XCB_WINDOW_NONE);
    g_pConnection = connection;
    return g_pConnection;
}

xcb_window_t sharedXRoot()
{
    // Called before the lock is taken: it locks the same mutex, which is not recursive.
    if (!sharedXConnection())
        return XCB_WINDOW_NONE;
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_root;
}

void closeSharedXConnection()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_pConnection)
        xcb_disconnect(g_pConnection);
    g_pConnection = nullptr;
    g_root = XCB_WINDOW_NONE;
    g_bFailed = false;
}

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    if (!connection)
        return XCB_ATOM_NONE;
    // The 1 means only_if_exists: a name no client has registered gives XCB_ATOM_NONE rather than
    // a new atom.
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

std::string atomName(xcb_connection_t *connection, xcb_atom_t atom)
{
    if (!connection || atom == XCB_ATOM_NONE)
        return std::string();
    xcb_get_atom_name_reply_t *reply
        = xcb_get_atom_name_reply(connection, xcb_get_atom_name(connection, atom), nullptr);
    if (!reply)
        return std::string();
    // The name in the reply has no terminating zero, hence the explicit length.
    std::string name(xcb_get_atom_name_name(reply), size_t(xcb_get_atom_name_name_length(reply)));
    free(reply);
    return name;
}

} // namespace delmorra
