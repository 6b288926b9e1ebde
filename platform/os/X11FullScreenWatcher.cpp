/*
 * Tracks the active window through property events and passes its full-screen state to the base
 * class. A change of the active window on the root moves the event selection to the new window; a
 * change of that window's state only has the state read again. A socket notifier starts the
 * reading, which then empties xcb's event queue.
 */
#include "os/X11FullScreenWatcher.h"

#include "Utility/Log.h"
#include "os/X11Connection.h"

#include <QPointer>
#include <QSocketNotifier>
#include <cstdlib>

X11FullScreenWatcher::X11FullScreenWatcher(QObject *pParent)
    : FullScreenWatcher(pParent)
    , m_pX(new X11Connection)
{
    if (!m_pX->isValid()) {
        Log("FullScreenWatcher", 1, "no X server: full-screen programs are not reported");
        return;
    }
    // Events are selected before the property is read, so a change between the two still arrives
    // as an event.
    selectPropertyEvents(m_pX->root(), true);
    const QVector<quint32> vecActive
        = m_pX->property32(m_pX->root(), m_pX->atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 1);
    follow(vecActive.isEmpty() ? 0 : WId(vecActive.first()));
    setInitialState(activeIsFullScreen());

    m_pNotifier
        = new QSocketNotifier(xcb_get_file_descriptor(m_pX->connection()), QSocketNotifier::Read, this);
    connect(m_pNotifier, &QSocketNotifier::activated, this, &X11FullScreenWatcher::onReadable);
    onReadable(); // events that arrived with the replies above
}

// Defined here because the header only declares X11Connection, and unique_ptr needs the full type
// to delete it.
X11FullScreenWatcher::~X11FullScreenWatcher() = default;

void X11FullScreenWatcher::selectPropertyEvents(WId nWindow, bool bOn)
{
    if (nWindow == 0)
        return;
    const uint32_t nMask = bOn ? XCB_EVENT_MASK_PROPERTY_CHANGE : XCB_EVENT_MASK_NO_EVENT;
    // The server keeps an event mask for each client, so this leaves Qt's own selection on the
    // same window alone.
    xcb_change_window_attributes(m_pX->connection(), xcb_window_t(nWindow), XCB_CW_EVENT_MASK, &nMask);
    xcb_flush(m_pX->connection());
}

void X11FullScreenWatcher::follow(WId nWindow)
{
    if (nWindow == m_nWatched)
        return;
    selectPropertyEvents(m_nWatched, false);
    m_nWatched = nWindow;
    // Selected before callers read the state, so no later change is missed. For 0 nothing is
    // selected.
    selectPropertyEvents(m_nWatched, true);
}

bool X11FullScreenWatcher::activeIsFullScreen() const
{
    if (m_nWatched == 0)
        return false;
    const QVector<quint32> vecStates
        = m_pX->property32(xcb_window_t(m_nWatched), m_pX->atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 64);
    return vecStates.contains(m_pX->atom("_NET_WM_STATE_FULLSCREEN"));
}

void X11FullScreenWatcher::onReadable()
{
    xcb_connection_t *pConn = m_pX->connection();
    const xcb_atom_t nActive = m_pX->atom("_NET_ACTIVE_WINDOW");
    const xcb_atom_t nState = m_pX->atom("_NET_WM_STATE");
    const QPointer<X11FullScreenWatcher> pAlive(this); // a receiver may delete us
    // Every round trip below happens before the next poll, so events that
    // arrive with a reply are still handled here.
    while (xcb_generic_event_t *pEvent = xcb_poll_for_event(pConn)) {
        // Errors (response type 0) come from windows that went away meanwhile.
        if ((pEvent->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            const auto *pNotify = reinterpret_cast<xcb_property_notify_event_t *>(pEvent);
            if (pNotify->window == m_pX->root() && pNotify->atom == nActive) {
                const QVector<quint32> vecActive
                    = m_pX->property32(m_pX->root(), nActive, XCB_ATOM_WINDOW, 1);
                // The new window must be followed first, because activeIsFullScreen() reads
                // m_nWatched.
                follow(vecActive.isEmpty() ? 0 : WId(vecActive.first()));
                setFullScreen(activeIsFullScreen());
            } else if (pNotify->window == m_nWatched && pNotify->atom == nState) {
                // Events still queued from a window followed earlier fail the test above and are
                // dropped.
                setFullScreen(activeIsFullScreen());
            }
        }
        free(pEvent);
        // If a receiver deleted this object, its connection is gone too, so neither pConn nor a
        // member may be touched again.
        if (!pAlive)
            return;
    }
    if (xcb_connection_has_error(pConn)) {
        Log("FullScreenWatcher", 1, "lost the X server");
        // A closed socket stays readable, so an enabled notifier would fire without end.
        m_pNotifier->setEnabled(false);
    }
}
