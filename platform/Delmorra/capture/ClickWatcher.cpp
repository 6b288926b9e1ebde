#include "ClickWatcher.h"

#include "MediaClock.h"
#include "ThreadName.h"
#include "Utility/Log.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <algorithm>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace capture {

namespace {
// A burst of clicks larger than this between two pictures is cut.
constexpr size_t kMaxPending = 64;
} // namespace

ClickWatcher::~ClickWatcher()
{
    stop();
}

bool ClickWatcher::openDisplay(std::string &strError)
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
    // Raw events reach every client that asks, whoever holds a grab.
    unsigned char mask[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(mask, XI_RawButtonPress);
    if (!m_vecKeysyms.empty())
        XISetMask(mask, XI_RawKeyPress);
    XIEventMask eventMask;
    eventMask.deviceid = XIAllMasterDevices;
    eventMask.mask_len = sizeof(mask);
    eventMask.mask = mask;
    XISelectEvents(m_pDisplay, DefaultRootWindow(m_pDisplay), &eventMask, 1);
    // Raw events name the device's buttons; a left-handed user has them
    // swapped.
    m_vecButtonMap.assign(256, 0);
    const int nButtons = XGetPointerMapping(m_pDisplay, m_vecButtonMap.data(), int(m_vecButtonMap.size()));
    m_vecButtonMap.resize(size_t(std::max(0, nButtons)));
    XFlush(m_pDisplay);
    return true;
}

bool ClickWatcher::start(std::string &strError)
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
    m_thread = std::thread(&ClickWatcher::run, this);
    return true;
}

void ClickWatcher::stop()
{
    if (m_thread.joinable()) {
        const char c = 1;
        if (write(m_stopPipe[1], &c, 1) < 0)
            Log("Delmorra", 1, "click watcher: cannot signal the stop");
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

std::vector<ClickWatcher::Click> ClickWatcher::take()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<Click> vecClicks;
    vecClicks.swap(m_vecClicks);
    return vecClicks;
}

int ClickWatcher::logicalButton(int nDeviceButton) const
{
    if (nDeviceButton >= 1 && size_t(nDeviceButton) <= m_vecButtonMap.size())
        return m_vecButtonMap[size_t(nDeviceButton) - 1];
    return nDeviceButton;
}

void ClickWatcher::run()
{
    nameThisThread("rec-clicks");
    pollfd fds[2] = {{ConnectionNumber(m_pDisplay), POLLIN, 0}, {m_stopPipe[0], POLLIN, 0}};
    while (true) {
        readEvents();
        if (poll(fds, 2, -1) < 0)
            continue;
        if (fds[1].revents || (fds[0].revents & (POLLERR | POLLHUP)))
            break;
    }
}

void ClickWatcher::readEvents()
{
    while (XPending(m_pDisplay) > 0) {
        XEvent event;
        XNextEvent(m_pDisplay, &event);
        XGenericEventCookie *cookie = &event.xcookie;
        if (cookie->type != GenericEvent || cookie->extension != m_nOpcode
            || !XGetEventData(m_pDisplay, cookie))
            continue;
        const auto *raw = static_cast<const XIRawEvent *>(cookie->data);
        Click click;
        if (cookie->evtype == XI_RawButtonPress)
            click.nButton = logicalButton(raw->detail);
        else if (cookie->evtype == XI_RawKeyPress)
            click.nKeysym = XkbKeycodeToKeysym(m_pDisplay, KeyCode(raw->detail), 0, 0);
        XFreeEventData(m_pDisplay, cookie);
        const bool bKey = click.nKeysym != 0;
        if (bKey && std::find(m_vecKeysyms.begin(), m_vecKeysyms.end(), click.nKeysym) == m_vecKeysyms.end())
            continue;
        if (!bKey && click.nButton == 0)
            continue;
        click.nAtNs = MediaClock::nowNs();
        // Raw events carry no place: the pointer is asked at once.
        Window root = 0, child = 0;
        int wx = 0, wy = 0;
        unsigned int nMask = 0;
        if (XQueryPointer(m_pDisplay, DefaultRootWindow(m_pDisplay), &root, &child, &click.x, &click.y, &wx,
                &wy, &nMask))
            keep(click);
    }
}

void ClickWatcher::keep(Click click)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_vecClicks.size() >= kMaxPending)
            return;
        m_vecClicks.push_back(click);
    }
    if (m_fnWake)
        m_fnWake();
}

} // namespace capture
