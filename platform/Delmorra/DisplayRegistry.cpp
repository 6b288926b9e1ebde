/*
 * Reads the monitors and work areas from the X server into a fixed array of records and remembers
 * which one is captured. queryDisplays() builds a fresh list; refresh() merges it into the records
 * under m_mutex and tells what changed. Queries other than captureIndex() first go through
 * refreshUnlessWatching(), which asks the server itself until the thread in watch() has taken over
 * that duty. That thread turns server events into a refresh and queued notifications.
 * startWatching() opens the pipe through which stopWatching() ends the thread.
 */
#include "DisplayRegistry.h"

#include "EngineLog.h"
#include "EngineState.h"
#include "XConnection.h"
#include "engine/EngineString.h"

#include <xcb/randr.h>

#include <QString>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace delmorra {

namespace {

ScRect intersect(const ScRect &a, const ScRect &b)
{
    ScRect r;
    r.left = std::max(a.left, b.left);
    r.top = std::max(a.top, b.top);
    r.right = std::min(a.right, b.right);
    r.bottom = std::min(a.bottom, b.bottom);
    // Rectangles that only touch, such as one ending at x 1920 and one starting there, do not
    // overlap.
    if (r.right <= r.left || r.bottom <= r.top)
        return ScRect();
    return r;
}

std::int64_t area(const ScRect &r)
{
    // Negative sizes count as 0. The cast comes before the multiplication, so 65536 by 65536 gives
    // 4294967296 instead of overflowing an int.
    return std::int64_t(std::max(0, r.width())) * std::max(0, r.height());
}

bool sameRecord(const DisplayInfo &a, const DisplayInfo &b)
{
    // The comparison covers the names as well as the rectangles, so a renamed monitor counts as
    // changed.
    return std::memcmp(&a, &b, sizeof(DisplayInfo)) == 0;
}

// The desktop's work area on the current desktop (_NET_WORKAREA); the whole
// root window when the window manager publishes none.
ScRect workArea(xcb_connection_t *connection, xcb_window_t root, const ScRect &rootRect)
{
    std::uint32_t desktop = 0;
    const xcb_atom_t currentAtom = internAtom(connection, "_NET_CURRENT_DESKTOP");
    if (currentAtom != XCB_ATOM_NONE) {
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, root, currentAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        // Desktop 0 stays in use unless the property really holds one 32-bit value.
        if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
            desktop = *static_cast<std::uint32_t *>(xcb_get_property_value(reply));
        free(reply);
    }
    ScRect result = rootRect;
    const xcb_atom_t workAtom = internAtom(connection, "_NET_WORKAREA");
    if (workAtom == XCB_ATOM_NONE)
        return result;
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, workAtom, XCB_ATOM_CARDINAL, 0, 4096), nullptr);
    if (reply && reply->format == 32) {
        const int values = xcb_get_property_value_length(reply) / 4;
        const auto *v = static_cast<std::uint32_t *>(xcb_get_property_value(reply));
        if (values >= 4) {
            // The property holds four values per desktop. With 8 values, desktop 1 needs 1 * 4 + 4
            // = 8 and fits; desktop 2 would need 12, so the first desktop's area is taken.
            if (int(desktop) * 4 + 4 > values)
                desktop = 0;
            const std::uint32_t *w = v + desktop * 4;
            // The server gives x, y, width and height, while ScRect wants edges: 0, 27, 1920, 1053
            // becomes 0, 27, 1920, 1080.
            result = ScRect{int(w[0]), int(w[1]), int(w[0] + w[2]), int(w[1] + w[3])};
        }
    }
    free(reply);
    return result;
}

void fillNames(DisplayInfo &info, const QString &name)
{
    toEngineString(name, info.name);
    toEngineString(QString::fromUtf16(kScDisplayDevicePrefix) + name, info.deviceName);
}

} // namespace

DisplayRegistry &DisplayRegistry::instance()
{
    // Built on the first call; its destructor runs at normal program exit and joins a watcher that
    // is still there.
    static DisplayRegistry registry;
    return registry;
}

DisplayRegistry::~DisplayRegistry()
{
    stopWatching();
}

// The result is empty only without a connection, a root window or its geometry; past that point
// there is at least one display, and at most kMaxDisplays.
std::vector<DisplayInfo> DisplayRegistry::queryDisplays(xcb_connection_t *connection, xcb_window_t root)
{
    std::vector<DisplayInfo> displays;
    if (!connection || root == XCB_WINDOW_NONE)
        return displays;
    xcb_get_geometry_reply_t *geometry
        = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, root), nullptr);
    if (!geometry)
        return displays;
    const ScRect rootRect{0, 0, geometry->width, geometry->height};
    free(geometry);
    const ScRect work = workArea(connection, root, rootRect);

    bool haveMonitors = false;
    const xcb_query_extension_reply_t *ext = xcb_get_extension_data(connection, &xcb_randr_id);
    if (ext && ext->present) {
        xcb_randr_query_version_reply_t *version
            = xcb_randr_query_version_reply(connection, xcb_randr_query_version(connection, 1, 5), nullptr);
        // The monitor request exists from RandR 1.5 on, so a server that answers 1.4 gets the
        // single-display fallback below.
        haveMonitors = version && (version->major_version > 1 || version->minor_version >= 5);
        free(version);
    }
    if (haveMonitors) {
        xcb_randr_get_monitors_reply_t *reply
            = xcb_randr_get_monitors_reply(connection, xcb_randr_get_monitors(connection, root, 1), nullptr);
        if (reply) {
            for (auto it = xcb_randr_get_monitors_monitors_iterator(reply); it.rem;
                 xcb_randr_monitor_info_next(&it)) {
                const xcb_randr_monitor_info_t *m = it.data;
                if (m->width == 0 || m->height == 0)
                    continue;
                DisplayInfo info;
                // Right and bottom are exclusive: a monitor at x 1920 that is 1280 wide ends at
                // 3200, where a neighbour may start.
                info.monitor = ScRect{m->x, m->y, m->x + m->width, m->y + m->height};
                info.work = intersect(work, info.monitor);
                // A work area that misses this monitor altogether would leave it with no usable
                // space, so the whole monitor counts instead.
                if (area(info.work) == 0)
                    info.work = info.monitor;
                QString name = QString::fromStdString(atomName(connection, m->name));
                // The number follows the displays kept so far, so skipped monitors of zero size
                // leave no gap.
                if (name.isEmpty())
                    name = QStringLiteral("DISPLAY%1").arg(displays.size() + 1);
                fillNames(info, name);
                displays.push_back(info);
                // refresh() copies the list into m_records without a bounds check of its own and
                // relies on this limit.
                if (int(displays.size()) == kMaxDisplays)
                    break;
            }
            free(reply);
        }
    }
    if (displays.empty()) {
        // No monitor information: the whole root window is one display.
        DisplayInfo info;
        info.monitor = rootRect;
        info.work = intersect(work, rootRect);
        if (area(info.work) == 0)
            info.work = rootRect;
        fillNames(info, QStringLiteral("DISPLAY1"));
        displays.push_back(info);
    }
    return displays;
}

DisplayRegistry::Change DisplayRegistry::refresh()
{
    // The server is asked before the lock is taken, so its round trips do not hold up threads that
    // only need the records.
    const std::vector<DisplayInfo> displays = queryDisplays(sharedXConnection(), sharedXRoot());
    std::lock_guard<std::mutex> lock(m_mutex);
    Change change;
    const int count = int(displays.size());
    // Copied by value, because the loop below may overwrite this very record.
    const DisplayInfo oldCapture = m_nCount > 0 ? m_records[size_t(m_nCaptureIndex)] : DisplayInfo();
    change.listChanged = count != m_nCount;
    for (int i = 0; i < count; ++i) {
        if (!sameRecord(m_records[size_t(i)], displays[size_t(i)])) {
            change.listChanged = true;
            m_records[size_t(i)] = displays[size_t(i)];
        }
    }
    // Records beyond the new count are cleared, so that nothing of a removed monitor remains in
    // them.
    for (int i = count; i < m_nCount; ++i)
        m_records[size_t(i)] = DisplayInfo();
    m_nCount = count;
    // When the captured display drops off the end, capture moves to the first one: index 2 becomes
    // 0 when three displays shrink to two.
    if (m_nCaptureIndex >= m_nCount)
        m_nCaptureIndex = 0;
    const DisplayInfo newCapture = m_nCount > 0 ? m_records[size_t(m_nCaptureIndex)] : DisplayInfo();
    // Only the rectangles matter here, so a mere change of name sets listChanged alone. A fallback
    // to display 0 shows up as a change if its rectangles differ.
    change.captureRectChanged
        = newCapture.monitor != oldCapture.monitor || newCapture.work != oldCapture.work;
    return change;
}

void DisplayRegistry::refreshUnlessWatching()
{
    // The Change is dropped: a plain query updates the records but sends no notification.
    if (!m_bWatching)
        refresh();
}

int DisplayRegistry::count()
{
    refreshUnlessWatching();
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nCount;
}

const DisplayInfo *DisplayRegistry::info(int index)
{
    refreshUnlessWatching();
    std::lock_guard<std::mutex> lock(m_mutex);
    if (index < 0 || index >= m_nCount)
        return nullptr;
    return &m_records[size_t(index)];
}

void DisplayRegistry::setCaptureIndex(int index)
{
    refreshUnlessWatching();
    std::lock_guard<std::mutex> lock(m_mutex);
    if (index < 0 || index >= m_nCount) {
        engineLog(
            "scSetCaptureDisplay: index %d out of range (%d displays), display 0 used", index, m_nCount);
        // Index 0 is stored even with no displays; captureInfo() checks the count before it uses
        // it.
        index = 0;
    }
    m_nCaptureIndex = index;
}

int DisplayRegistry::captureIndex()
{
    // Gives the stored index without asking the server first, unlike the other queries.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nCaptureIndex;
}

const DisplayInfo *DisplayRegistry::captureInfo()
{
    refreshUnlessWatching();
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_nCount == 0)
        return nullptr;
    return &m_records[size_t(m_nCaptureIndex)];
}

int DisplayRegistry::indexForRect(const ScRect &rect)
{
    refreshUnlessWatching();
    std::lock_guard<std::mutex> lock(m_mutex);
    const int cx = rect.left + rect.width() / 2;
    const int cy = rect.top + rect.height() / 2;
    int best = -1;
    std::int64_t bestArea = 0;
    for (int i = 0; i < m_nCount; ++i) {
        const ScRect &m = m_records[size_t(i)].monitor;
        // The first display that holds the centre wins, even if an earlier one overlaps rect. With
        // exclusive right edges, a centre at x 1920 belongs to the display starting there, not to
        // the one ending there.
        if (cx >= m.left && cx < m.right && cy >= m.top && cy < m.bottom)
            return i;
        const std::int64_t overlap = area(intersect(m, rect));
        // Strictly greater, so on equal overlap the lower index stays, and a display without
        // overlap is never chosen.
        if (overlap > bestArea) {
            bestArea = overlap;
            best = i;
        }
    }
    return best;
}

void DisplayRegistry::startWatching()
{
    if (m_watcher.joinable())
        return;
    if (pipe(m_stopPipe) != 0) {
        engineLog("display watcher: no pipe");
        return;
    }
    // Fills the records before the thread starts, so they hold an answer as soon as this call
    // returns.
    refresh();
    // The thread gets the descriptor by value and so never reads m_stopPipe, which stopWatching()
    // changes.
    const int stopFd = m_stopPipe[0];
    m_watcher = std::thread([this, stopFd] { watch(stopFd); });
}

void DisplayRegistry::stopWatching()
{
    if (m_watcher.joinable()) {
        const char byte = 0;
        // The byte makes the read end readable, which wakes the thread from its endless poll().
        ssize_t written = write(m_stopPipe[1], &byte, 1);
        (void)written;
        m_watcher.join();
    }
    // Closed only after the join, since the thread polls the read end until it finishes. The -1
    // makes a second call harmless.
    for (int &fd : m_stopPipe) {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nCaptureIndex = 0;
}

void DisplayRegistry::watch(int stopFd)
{
    // A connection of its own, so that waiting for events never holds up the
    // queries of other threads.
    int screenNumber = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screenNumber);
    if (!connection || xcb_connection_has_error(connection)) {
        if (connection)
            xcb_disconnect(connection);
        engineLog("display watcher: no X server");
        return;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    const xcb_window_t root = it.data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    // Property changes bring the work area and current desktop; structure changes bring a resize
    // of the root window.
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_query_extension_reply_t *ext = xcb_get_extension_data(connection, &xcb_randr_id);
    const int randrBase = ext && ext->present ? ext->first_event : -1;
    if (randrBase >= 0) {
        xcb_randr_select_input(connection, root,
            XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE | XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE
                | XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE | XCB_RANDR_NOTIFY_MASK_RESOURCE_CHANGE);
    }
    const xcb_atom_t workAtom = internAtom(connection, "_NET_WORKAREA");
    const xcb_atom_t desktopAtom = internAtom(connection, "_NET_CURRENT_DESKTOP");
    // Requests wait in a local buffer; without the flush the thread could sleep in poll() before
    // the server knew of its event selection.
    xcb_flush(connection);
    // Changes from now on arrive as events; catch up with any made before.
    refresh();
    // Set only after the refresh, so until then queries keep reading the server themselves.
    m_bWatching = true;

    pollfd fds[2] = {{xcb_get_file_descriptor(connection), POLLIN, 0}, {stopFd, POLLIN, 0}};
    bool running = true;
    while (running && !xcb_connection_has_error(connection)) {
        bool relevant = false;
        // The queue is emptied before poll(), because events that xcb has already read no longer
        // make the socket readable. It also lets a burst of events end in one refresh.
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
            // The top bit only marks events sent by another client, so it is masked off before
            // types are compared.
            const int type = event->response_type & 0x7f;
            if (type == XCB_PROPERTY_NOTIFY) {
                const auto *property = reinterpret_cast<xcb_property_notify_event_t *>(event);
                relevant |= property->atom == workAtom || property->atom == desktopAtom;
            } else if (type == XCB_CONFIGURE_NOTIFY
                || (randrBase >= 0 && type >= randrBase && type <= randrBase + XCB_RANDR_NOTIFY)) {
                relevant = true;
            }
            free(event);
        }
        if (relevant) {
            // An event that leaves the records as they were, such as a work area set to the same
            // values, notifies nobody.
            const Change change = refresh();
            if (change.listChanged)
                EngineState::notify([](CDeviceNotifies *n) { n->OnDisplayChanged(); });
            if (change.captureRectChanged)
                EngineState::notify([](CDeviceNotifies *n) { n->OnCurDisplayRectChanged(); });
        }
        if (poll(fds, 2, -1) < 0)
            continue;
        if (fds[1].revents)
            running = false;
    }
    // Also reached when the connection breaks; from here on queries read the server again.
    m_bWatching = false;
    xcb_disconnect(connection);
}

} // namespace delmorra
