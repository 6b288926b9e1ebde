/*
 * Turns the X server's events into a short queue of pop-up and key news. selectEvents() subscribes
 * on the root window and then adds the pop-ups already open; readEvents() decodes what arrives
 * later. Both put their news through push(), and the owner empties the queue with take() from its
 * own thread, so the queue is the state shared between threads and m_mutex guards it.
 */
#include "MenuWatcher.h"

#include "EngineLog.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>

namespace delmorra {

namespace {
// A flood of pop-ups between two reads is cut; the shot only needs the last.
constexpr size_t kMaxPending = 256;

MenuWatcher::News shown(Window nWindow, const XWindowAttributes &attributes)
{
    MenuWatcher::News news;
    news.kind = MenuWatcher::PopupShown;
    news.window = nWindow;
    // X counts the border outside width and height but places x and y at its outer corner: a
    // 200x100 window with a border of 1 gives 202x102 at the same position.
    news.rect = QRect(attributes.x, attributes.y, attributes.width + 2 * attributes.border_width,
        attributes.height + 2 * attributes.border_width);
    return news;
}
} // namespace

MenuWatcher::~MenuWatcher()
{
    // Must come first: the reading thread uses this class's overrides, queue and mutex, which are
    // destroyed right after this body.
    stop();
}

void MenuWatcher::selectEvents()
{
    const Window root = DefaultRootWindow(m_pDisplay);
    unsigned char mask[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(mask, XI_RawKeyPress);
    XIEventMask eventMask;
    eventMask.deviceid = XIAllMasterDevices;
    eventMask.mask_len = sizeof(mask);
    eventMask.mask = mask;
    XISelectEvents(m_pDisplay, root, &eventMask, 1);
    // Covers the root's direct children only, so windows nested inside a pop-up make no news.
    XSelectInput(m_pDisplay, root, SubstructureNotifyMask);
    addOpenPopups();
}

// A menu opened before the shot began is one too. Looked for once the
// changes are watched: one closed meanwhile is then reported gone after it.
void MenuWatcher::addOpenPopups()
{
    Window root = 0, parent = 0;
    Window *pChildren = nullptr;
    unsigned int nChildren = 0;
    if (!XQueryTree(m_pDisplay, DefaultRootWindow(m_pDisplay), &root, &parent, &pChildren, &nChildren))
        return;
    // Bottom to top: the last one reported is the one on top.
    for (unsigned int i = 0; i < nChildren; ++i) {
        // Fails for a window closed since the tree was read, which is then passed over. Input-only
        // windows are left out as they have no pixels.
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(m_pDisplay, pChildren[i], &attributes) || !attributes.override_redirect
            || attributes.map_state != IsViewable || attributes.c_class != InputOutput)
            continue;
        // A pop-up mapped between the subscription and the tree query is reported here and again
        // by its MapNotify, so the taker has to bear duplicates.
        push(shown(pChildren[i], attributes));
    }
    if (pChildren)
        XFree(pChildren);
}

std::vector<MenuWatcher::News> MenuWatcher::take()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<News> vecNews;
    vecNews.swap(m_vecNews);
    return vecNews;
}

void MenuWatcher::push(const News &news)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Key news gets in even when 256 entries wait, or a flood of pop-ups could leave the shot
    // without its end.
    if (m_vecNews.size() < kMaxPending || news.kind == KeyTake || news.kind == KeyCancel)
        m_vecNews.push_back(news);
}

// Only the keys of the shot leave this function; the others are forgotten.
void MenuWatcher::onKey(unsigned int nKeycode)
{
    // Group 0, level 0 is the key's plain symbol: Space pressed with Shift held is still XK_space.
    const KeySym sym = XkbKeycodeToKeysym(m_pDisplay, KeyCode(nKeycode), 0, 0);
    News news;
    switch (sym) {
    case XK_space:
    case XK_Control_L:
    case XK_Control_R:
    case XK_Shift_L:
    case XK_Shift_R:
        news.kind = KeyTake;
        break;
    case XK_Escape:
        news.kind = KeyCancel;
        break;
    default:
        return;
    }
    push(news);
}

void MenuWatcher::readEvents()
{
    // Drains Xlib's own queue too: the attribute request below can pull further events into it,
    // which the socket would no longer announce.
    while (XPending(m_pDisplay) > 0) {
        XEvent event;
        XNextEvent(m_pDisplay, &event);
        News news;
        switch (event.type) {
        case MapNotify: {
            if (!event.xmap.override_redirect)
                break;
            XWindowAttributes attributes;
            if (XGetWindowAttributes(m_pDisplay, event.xmap.window, &attributes))
                push(shown(event.xmap.window, attributes));
            break;
        }
        case ConfigureNotify:
            if (!event.xconfigure.override_redirect)
                break;
            news.kind = PopupMoved;
            news.window = event.xconfigure.window;
            news.rect = QRect(event.xconfigure.x, event.xconfigure.y,
                event.xconfigure.width + 2 * event.xconfigure.border_width,
                event.xconfigure.height + 2 * event.xconfigure.border_width);
            push(news);
            break;
        case UnmapNotify:
            // The kind stays at its default, PopupGone. A window that closes can send both an
            // unmap and a destroy, and neither event tells whether it was a pop-up, so the taker
            // may see a window gone twice or one it never knew.
            news.window = event.xunmap.window;
            push(news);
            break;
        case DestroyNotify:
            news.window = event.xdestroywindow.window;
            push(news);
            break;
        case GenericEvent: {
            XGenericEventCookie *cookie = &event.xcookie;
            if (cookie->extension != m_nOpcode || !XGetEventData(m_pDisplay, cookie))
                break;
            if (cookie->evtype == XI_RawKeyPress)
                onKey(static_cast<unsigned int>(static_cast<const XIRawEvent *>(cookie->data)->detail));
            XFreeEventData(m_pDisplay, cookie);
            break;
        }
        default:
            break;
        }
    }
}

} // namespace delmorra
