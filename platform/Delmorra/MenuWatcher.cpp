#include "MenuWatcher.h"

#include "EngineLog.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace delmorra {

namespace {
// A flood of pop-ups between two reads is cut; the shot only needs the last.
constexpr size_t kMaxPending = 256;
} // namespace

MenuWatcher::~MenuWatcher()
{
    stop();
}

bool MenuWatcher::openDisplay(std::string &strError)
{
    m_pDisplay = XOpenDisplay(nullptr);
    if (!m_pDisplay) {
        strError = "cannot connect to the X server";
        return false;
    }
    int nEvent = 0, nError = 0;
    int nMajor = 2, nMinor = 2;
    if (!XQueryExtension(m_pDisplay, "XInputExtension", &m_nOpcode, &nEvent, &nError)
        || XIQueryVersion(m_pDisplay, &nMajor, &nMinor) != Success) {
        strError = "the X server has no XInput2";
        XCloseDisplay(m_pDisplay);
        m_pDisplay = nullptr;
        return false;
    }
    const Window root = DefaultRootWindow(m_pDisplay);
    unsigned char mask[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(mask, XI_RawKeyPress);
    XIEventMask eventMask;
    eventMask.deviceid = XIAllMasterDevices;
    eventMask.mask_len = sizeof(mask);
    eventMask.mask = mask;
    XISelectEvents(m_pDisplay, root, &eventMask, 1);
    XSelectInput(m_pDisplay, root, SubstructureNotifyMask);
    XFlush(m_pDisplay);
    return true;
}

bool MenuWatcher::start(std::string &strError)
{
    stop();
    if (!openDisplay(strError))
        return false;
    if (pipe2(m_stopPipe, O_CLOEXEC) != 0) {
        strError = "cannot create a pipe";
        XCloseDisplay(m_pDisplay);
        m_pDisplay = nullptr;
        return false;
    }
    m_thread = std::thread(&MenuWatcher::run, this);
    return true;
}

void MenuWatcher::stop()
{
    if (m_thread.joinable()) {
        const char c = 1;
        if (write(m_stopPipe[1], &c, 1) < 0)
            engineLog("menu capture: cannot signal the stop");
        m_thread.join();
    }
    for (int &fd : m_stopPipe) {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
    if (m_pDisplay) {
        XCloseDisplay(m_pDisplay);
        m_pDisplay = nullptr;
    }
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
    if (m_vecNews.size() < kMaxPending || news.kind == KeyTake || news.kind == KeyCancel)
        m_vecNews.push_back(news);
}

void MenuWatcher::run()
{
    pollfd fds[2] = {{ConnectionNumber(m_pDisplay), POLLIN, 0}, {m_stopPipe[0], POLLIN, 0}};
    while (true) {
        readEvents();
        if (poll(fds, 2, -1) < 0)
            continue;
        if (fds[1].revents || (fds[0].revents & (POLLERR | POLLHUP)))
            break;
    }
}

// Only the keys of the shot leave this function; the others are forgotten.
void MenuWatcher::onKey(unsigned int nKeycode)
{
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
    while (XPending(m_pDisplay) > 0) {
        XEvent event;
        XNextEvent(m_pDisplay, &event);
        News news;
        switch (event.type) {
        case MapNotify: {
            if (!event.xmap.override_redirect)
                break;
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(m_pDisplay, event.xmap.window, &attributes))
                break;
            news.kind = PopupShown;
            news.window = event.xmap.window;
            news.rect = QRect(attributes.x, attributes.y, attributes.width + 2 * attributes.border_width,
                attributes.height + 2 * attributes.border_width);
            push(news);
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
