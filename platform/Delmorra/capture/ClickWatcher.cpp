/*
 * Gathers raw button and key presses from the X server into a bounded list that another thread
 * empties with take. selectEvents asks for the events and reads the button map that logicalButton
 * needs; readEvents turns each event into a Click and hands it to keep, which stores it and calls
 * the wake function. Only m_vecClicks is guarded by m_mutex; the keys and the wake function are
 * read without a lock, so they must be set before start.
 */
#include "ClickWatcher.h"

#include "MediaClock.h"
#include "ThreadName.h"
#include "Utility/Log.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <algorithm>

namespace capture {

namespace {
// A burst of clicks larger than this between two pictures is cut.
constexpr size_t kMaxPending = 64;
} // namespace

ClickWatcher::~ClickWatcher()
{
    // The reading thread uses this class's overrides and members, which are gone once the base
    // destructor runs.
    stop();
}

void ClickWatcher::selectEvents()
{
    // Raw events reach every client that asks, whoever holds a grab.
    unsigned char mask[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(mask, XI_RawButtonPress);
    if (!m_vecKeysyms.empty() || m_bAllKeys)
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
    // With a map of 3, 2, 1 device button 1 becomes 3. A disabled button maps to 0, which
    // readEvents drops; a number past the map's end stays as it is.
    if (nDeviceButton >= 1 && size_t(nDeviceButton) <= m_vecButtonMap.size())
        return m_vecButtonMap[size_t(nDeviceButton) - 1];
    return nDeviceButton;
}

void ClickWatcher::readEvents()
{
    while (XPending(m_pDisplay) > 0) {
        XEvent event;
        XNextEvent(m_pDisplay, &event);
        XGenericEventCookie *cookie = &event.xcookie;
        // XGetEventData comes last because its success obliges us to call XFreeEventData.
        if (cookie->type != GenericEvent || cookie->extension != m_nOpcode
            || !XGetEventData(m_pDisplay, cookie))
            continue;
        const auto *raw = static_cast<const XIRawEvent *>(cookie->data);
        Click click;
        // Copied out because raw points into data that is freed before the shown keysym is looked
        // up.
        const int nKeycode = raw->detail;
        if (cookie->evtype == XI_RawButtonPress)
            click.nButton = logicalButton(raw->detail);
        else if (cookie->evtype == XI_RawKeyPress)
            click.nKeysym = XkbKeycodeToKeysym(m_pDisplay, KeyCode(raw->detail), 0, 0);
        XFreeEventData(m_pDisplay, cookie);
        const bool bKey = click.nKeysym != 0;
        if (bKey && !m_bAllKeys
            && std::find(m_vecKeysyms.begin(), m_vecKeysyms.end(), click.nKeysym) == m_vecKeysyms.end())
            continue;
        if (!bKey && click.nButton == 0)
            continue;
        // Taken before XQueryPointer, whose round trip to the server would make the press look
        // later.
        click.nAtNs = MediaClock::nowNs();
        // Raw events carry no place: the pointer is asked at once.
        Window root = 0, child = 0;
        int wx = 0, wy = 0;
        unsigned int nMask = 0;
        if (!XQueryPointer(m_pDisplay, DefaultRootWindow(m_pDisplay), &root, &child, &click.x, &click.y, &wx,
                &wy, &nMask))
            continue;
        click.nModifiers = nMask;
        if (bKey)
            click.nShownKeysym = XkbKeycodeToKeysym(m_pDisplay, KeyCode(nKeycode), 0, (nMask & ShiftMask) ? 1 : 0);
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
    // Called with the mutex released, so the function may itself call take.
    if (m_fnWake)
        m_fnWake();
}

} // namespace capture
