/*
 * Asks the window manager over a private X connection to activate and raise a window, then checks
 * once, after a delay, whether the focus arrived. If the focus is neither on that window nor on
 * another one of this program, the window is marked urgent. m_setPending links the two halves: it
 * holds the windows whose check is still due.
 */
#include "os/WindowRaiser.h"

#include "Utility/Log.h"
#include "os/X11Connection.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>
#include <QTimer>

#include <cstdlib>

namespace {
WindowRaiser *g_pInstalled = nullptr;

const quint32 kSourceApplication = 1; // _NET_ACTIVE_WINDOW: a normal application asks
const quint32 kStateAdd = 1; // _NET_WM_STATE: add
const quint32 kUrgencyHint = 1u << 8; // WM_HINTS flags: XUrgencyHint
const quint32 kWmHintsItems = 9;

// The event goes to the root window with the substructure masks because that is where a window
// manager listens; the window meant is named inside the event. Sending only queues it, so the
// caller has to flush.
void sendRootMessage(X11Connection *pX, xcb_window_t nWindow, xcb_atom_t nType, const quint32 (&data)[5])
{
    xcb_client_message_event_t event = {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = nWindow;
    event.type = nType;
    for (int i = 0; i < 5; ++i)
        event.data.data32[i] = data[i];
    xcb_send_event(pX->connection(), 0, pX->root(),
        XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char *>(&event));
}

xcb_window_t activeWindow(X11Connection *pX)
{
    const QVector<quint32> vecActive
        = pX->property32(pX->root(), pX->atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 1);
    return vecActive.isEmpty() ? 0 : vecActive.first();
}
} // namespace

WindowRaiser::WindowRaiser() = default;

WindowRaiser::~WindowRaiser()
{
    delete m_pX;
}

WindowRaiser *WindowRaiser::instance()
{
    static WindowRaiser real;
    return g_pInstalled ? g_pInstalled : &real;
}

void WindowRaiser::setInstance(WindowRaiser *pRaiser)
{
    g_pInstalled = pRaiser;
}

void WindowRaiser::bringToFront(WId nWindow)
{
    // The connection is opened on first use and then kept, even when it turned out invalid.
    if (!m_pX)
        m_pX = new X11Connection;
    if (!m_pX->isValid() || nWindow == 0)
        return;
    const xcb_window_t nWin = xcb_window_t(nWindow);
    const quint32 data[5] = {kSourceApplication, XCB_CURRENT_TIME, activeWindow(m_pX), 0, 0};
    sendRootMessage(m_pX, nWin, m_pX->atom("_NET_ACTIVE_WINDOW"), data);
    const quint32 nStackMode = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(m_pX->connection(), nWin, XCB_CONFIG_WINDOW_STACK_MODE, &nStackMode);
    // xcb buffers requests; without the flush they could wait until the delayed check talks to the
    // server.
    xcb_flush(m_pX->connection());
    // One look at the focus for a burst of requests for the same window.
    if (!QCoreApplication::instance() || m_setPending.contains(nWindow))
        return;
    // Three calls within the wait send three requests but start one timer, counted from the first
    // call.
    m_setPending.insert(nWindow);
    QTimer::singleShot(kFocusWaitMs, QCoreApplication::instance(), [this, nWindow]() {
        // Removed before the outcome is known, so a later call can schedule a new check.
        m_setPending.remove(nWindow);
        const xcb_window_t nActive = activeWindow(m_pX);
        // The focus went to another window of this program (shown at the
        // same moment): nothing for the user to be told.
        if (nActive != xcb_window_t(nWindow) && !isOwnWindow(nActive))
            markUrgent(nWindow);
    });
}

bool WindowRaiser::isOwnWindow(WId nWindow)
{
    // With no active window the answer is false, so the waiting window gets marked urgent.
    if (nWindow == 0 || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    for (QWindow *pWindow : QGuiApplication::allWindows()) {
        // handle() is tested first because winId() would create a native window for a QWindow that
        // has none yet.
        if (pWindow->handle() && pWindow->winId() == nWindow)
            return true;
    }
    return false;
}

void WindowRaiser::markUrgent(WId nWindow)
{
    const xcb_window_t nWin = xcb_window_t(nWindow);
    Log("WindowRaiser", 1, "focus refused for 0x%lx: raised and marked urgent", static_cast<unsigned long>(nWindow));
    const quint32 data[5] = {kStateAdd, m_pX->atom("_NET_WM_STATE_DEMANDS_ATTENTION"), 0, kSourceApplication, 0};
    sendRootMessage(m_pX, nWin, m_pX->atom("_NET_WM_STATE"), data);
    QVector<quint32> vecHints = m_pX->property32(nWin, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, kWmHintsItems);
    // A missing or short property is filled up with zeros, while items already read stay as they
    // are.
    vecHints.resize(int(kWmHintsItems));
    // The property is replaced as a whole below, so the bit is added to the flags just read: 3
    // becomes 259 and the other hints survive.
    vecHints[0] |= kUrgencyHint;
    xcb_change_property(m_pX->connection(), XCB_PROP_MODE_REPLACE, nWin, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32,
        kWmHintsItems, vecHints.constData());
    xcb_flush(m_pX->connection());
}
