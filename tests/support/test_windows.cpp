// Windows of "another program" for tests: each argument (and each line
// "open <plan>" on standard input) opens one window, plan being
//   title;class;RRGGBB;x;y;width;height[;normal|dock|desktop|lazy|panel]
// filled with the colour; a panel is a dock that keeps its strip of the
// top of the screen out of the work area, as a desktop's top bar does. Prints "window <index> <id>" once each is mapped;
// "close <index>" on standard input destroys one; end of input ends all.
// Without an answer, as fast as they come: "move <index> <x> <y>",
// "map <index>", "unmap <index>", "raise <index>", "lower <index>" (over or
// under all others, as the window manager lets it) and "colour <index> <RRGGBB>" (a new
// background, the whole window cleared to it) or "colour <index> <RRGGBB>
// <x> <y> <width> <height>" (only that part painted, window coordinates).
// "wallpaper <RRGGBB> <RRGGBB> <side>" puts a picture on the desktop as
// wallpaper setters do (the root's background, announced in _XROOTPMAP_ID
// and ESETROOT_PMAP_ID): a square of side pixels, its left half in the first
// colour, repeated from the screen's corner; prints "wallpaper <pixmap>".
// "gone-wallpaper" announces a picture that does not exist (a setter that
// ended without keeping it), the root's background left as it is.

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

xcb_connection_t *g_conn = nullptr;
xcb_screen_t *g_screen = nullptr;
std::vector<xcb_window_t> g_windows;

xcb_atom_t atom(const char *name)
{
    xcb_intern_atom_reply_t *r
        = xcb_intern_atom_reply(g_conn, xcb_intern_atom(g_conn, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : XCB_ATOM_NONE;
    free(r);
    return a;
}

std::vector<std::string> split(const std::string &s, char sep)
{
    std::vector<std::string> parts;
    std::stringstream ss(s);
    std::string part;
    while (std::getline(ss, part, sep))
        parts.push_back(part);
    if (!s.empty() && s.back() == sep)
        parts.push_back(std::string());
    return parts;
}

void open(const std::string &plan)
{
    const std::vector<std::string> p = split(plan, ';');
    if (p.size() < 7) {
        std::fprintf(stderr, "bad plan\n");
        return;
    }
    const uint32_t colour = uint32_t(std::strtoul(p[2].c_str(), nullptr, 16));
    const xcb_window_t w = xcb_generate_id(g_conn);
    // A lazy window has no background: it shows what its "colour" commands
    // paint, and until then whatever the server leaves in it.
    const bool lazy = p.size() > 7 && p[7] == "lazy";
    const uint32_t values[] = {lazy ? uint32_t(XCB_BACK_PIXMAP_NONE) : colour, XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(g_conn, XCB_COPY_FROM_PARENT, w, g_screen->root, int16_t(std::atoi(p[3].c_str())),
        int16_t(std::atoi(p[4].c_str())), uint16_t(std::atoi(p[5].c_str())), uint16_t(std::atoi(p[6].c_str())),
        0, XCB_WINDOW_CLASS_INPUT_OUTPUT, g_screen->root_visual,
        (lazy ? XCB_CW_BACK_PIXMAP : XCB_CW_BACK_PIXEL) | XCB_CW_EVENT_MASK, values);
    const std::string &title = p[0];
    xcb_change_property(g_conn, XCB_PROP_MODE_REPLACE, w, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8,
        uint32_t(title.size()), title.data());
    xcb_change_property(
        g_conn, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, uint32_t(title.size()), title.data());
    std::string cls = "testwin";
    cls.push_back('\0');
    cls += p[1];
    cls.push_back('\0');
    xcb_change_property(
        g_conn, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, uint32_t(cls.size()), cls.data());
    const uint32_t pid = uint32_t(getpid());
    xcb_change_property(g_conn, XCB_PROP_MODE_REPLACE, w, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
    // Placed where asked, not where the window manager likes.
    const uint32_t hints[18] = {1u | 4u, 0, 0, 0, 0};
    xcb_change_property(g_conn, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
    // No frame: the window lies exactly where asked.
    const uint32_t motif[5] = {2, 0, 0, 0, 0};
    xcb_change_property(g_conn, XCB_PROP_MODE_REPLACE, w, atom("_MOTIF_WM_HINTS"), atom("_MOTIF_WM_HINTS"), 32, 5, motif);
    const bool panel = p.size() > 7 && p[7] == "panel";
    if (p.size() > 7 && (p[7] == "dock" || p[7] == "desktop" || panel)) {
        const xcb_atom_t type = atom(p[7] == "desktop" ? "_NET_WM_WINDOW_TYPE_DESKTOP" : "_NET_WM_WINDOW_TYPE_DOCK");
        xcb_change_property(g_conn, XCB_PROP_MODE_REPLACE, w, atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &type);
    }
    if (panel) {
        // left, right, top, bottom, then the start and end of each edge's strip.
        const uint32_t x = uint32_t(std::atoi(p[3].c_str())), width = uint32_t(std::atoi(p[5].c_str()));
        const uint32_t strut[12] = {0, 0, uint32_t(std::atoi(p[4].c_str()) + std::atoi(p[6].c_str())), 0,
            0, 0, 0, 0, x, x + width - 1, 0, 0};
        xcb_change_property(g_conn, XCB_PROP_MODE_REPLACE, w, atom("_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL, 32, 12, strut);
        xcb_change_property(g_conn, XCB_PROP_MODE_REPLACE, w, atom("_NET_WM_STRUT"), XCB_ATOM_CARDINAL, 32, 4, strut);
    }
    xcb_map_window(g_conn, w);
    xcb_flush(g_conn);
    g_windows.push_back(w);
    std::printf("window %zu %u\n", g_windows.size() - 1, unsigned(w));
    std::fflush(stdout);
}

xcb_window_t windowAt(const char *pszIndex)
{
    const size_t n = size_t(std::atoi(pszIndex));
    return n < g_windows.size() ? g_windows[n] : 0;
}

// The commands that change a window; false for another command.
bool change(const std::string &line)
{
    std::istringstream in(line);
    std::string command, index;
    in >> command >> index;
    const xcb_window_t w = windowAt(index.c_str());
    if (command == "move") {
        int32_t xy[2] = {0, 0};
        in >> xy[0] >> xy[1];
        if (w)
            xcb_configure_window(g_conn, w, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, xy);
    } else if (command == "map" || command == "unmap") {
        if (w)
            command == "map" ? xcb_map_window(g_conn, w) : xcb_unmap_window(g_conn, w);
    } else if (command == "raise" || command == "lower") {
        const uint32_t mode = command == "raise" ? XCB_STACK_MODE_ABOVE : XCB_STACK_MODE_BELOW;
        if (w)
            xcb_configure_window(g_conn, w, XCB_CONFIG_WINDOW_STACK_MODE, &mode);
    } else if (command == "colour") {
        std::string rgb;
        int part[4] = {0, 0, 0, 0};
        in >> rgb >> part[0] >> part[1] >> part[2] >> part[3];
        const uint32_t colour = uint32_t(std::strtoul(rgb.c_str(), nullptr, 16));
        if (w && part[2] > 0 && part[3] > 0) {
            const xcb_gcontext_t gc = xcb_generate_id(g_conn);
            xcb_create_gc(g_conn, gc, w, XCB_GC_FOREGROUND, &colour);
            const xcb_rectangle_t rect{int16_t(part[0]), int16_t(part[1]), uint16_t(part[2]), uint16_t(part[3])};
            xcb_poly_fill_rectangle(g_conn, w, gc, 1, &rect);
            xcb_free_gc(g_conn, gc);
        } else if (w) {
            xcb_change_window_attributes(g_conn, w, XCB_CW_BACK_PIXEL, &colour);
            xcb_clear_area(g_conn, 0, w, 0, 0, 0, 0);
        }
    } else {
        return false;
    }
    xcb_flush(g_conn);
    return true;
}

void announce(xcb_pixmap_t pixmap)
{
    for (const char *name : {"_XROOTPMAP_ID", "ESETROOT_PMAP_ID"})
        xcb_change_property(g_conn, XCB_PROP_MODE_REPLACE, g_screen->root, atom(name), XCB_ATOM_PIXMAP, 32, 1, &pixmap);
    // Answered once the server has done it all.
    free(xcb_get_input_focus_reply(g_conn, xcb_get_input_focus(g_conn), nullptr));
    std::printf("wallpaper %u\n", unsigned(pixmap));
    std::fflush(stdout);
}

void wallpaper(const std::string &line)
{
    std::istringstream in(line);
    std::string command, left, right;
    int side = 0;
    in >> command >> left >> right >> side;
    if (side < 2 || side > 4096)
        return;
    const xcb_pixmap_t pixmap = xcb_generate_id(g_conn);
    xcb_create_pixmap(g_conn, g_screen->root_depth, pixmap, g_screen->root, uint16_t(side), uint16_t(side));
    const xcb_gcontext_t gc = xcb_generate_id(g_conn);
    xcb_create_gc(g_conn, gc, pixmap, 0, nullptr);
    for (int half = 0; half < 2; ++half) {
        const uint32_t colour = uint32_t(std::strtoul((half ? right : left).c_str(), nullptr, 16));
        xcb_change_gc(g_conn, gc, XCB_GC_FOREGROUND, &colour);
        const xcb_rectangle_t rect{int16_t(half * side / 2), 0, uint16_t(side - side / 2), uint16_t(side)};
        xcb_poly_fill_rectangle(g_conn, pixmap, gc, 1, &rect);
    }
    xcb_free_gc(g_conn, gc);
    xcb_change_window_attributes(g_conn, g_screen->root, XCB_CW_BACK_PIXMAP, &pixmap);
    xcb_clear_area(g_conn, 0, g_screen->root, 0, 0, 0, 0);
    announce(pixmap);
}

} // namespace

int main(int argc, char **argv)
{
    g_conn = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(g_conn))
        return 1;
    g_screen = xcb_setup_roots_iterator(xcb_get_setup(g_conn)).data;
    for (int i = 1; i < argc; ++i)
        open(argv[i]);
    std::string line;
    while (std::getline(std::cin, line)) {
        if (change(line)) {
        } else if (line.rfind("open ", 0) == 0) {
            open(line.substr(5));
        } else if (line.rfind("wallpaper ", 0) == 0) {
            wallpaper(line);
        } else if (line == "gone-wallpaper") {
            announce(xcb_generate_id(g_conn));
        } else if (line.rfind("close ", 0) == 0) {
            const size_t n = size_t(std::atoi(line.c_str() + 6));
            if (n < g_windows.size() && g_windows[n]) {
                xcb_destroy_window(g_conn, g_windows[n]);
                g_windows[n] = 0;
                xcb_flush(g_conn);
                std::printf("closed %zu\n", n);
                std::fflush(stdout);
            }
        }
        while (xcb_generic_event_t *e = xcb_poll_for_event(g_conn))
            free(e);
    }
    xcb_disconnect(g_conn);
    return 0;
}
