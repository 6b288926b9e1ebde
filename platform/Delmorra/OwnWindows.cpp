/*
 * Tells the engine's own windows from the program's and lets a caller wait until hidden program
 * windows have left the screen. Engine windows register by id in a set under g_mutex, and the
 * lists of program windows leave them out. For the waits, watchHiding() installs an event filter
 * that notes where and when windows hide; waitHiddenProgramWindowsGone() waits for the X server to
 * unmap them, and waitHiddenProgramWindowsSettled() for the compositor's fade to end. The notes
 * have no lock and belong to the GUI thread.
 */
#include "OwnWindows.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QThread>
#include <QWindow>
#include <QX11Info>
#include <QtMath>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <xcb/xcb.h>

namespace delmorra {

namespace {
// Guards g_engineWindows alone; it is held for single set operations and never across a call to
// the X server.
std::mutex g_mutex;
std::set<ScWindow> g_engineWindows;

// The child of the root that holds window (the window manager's frame of a
// managed window, the window itself otherwise); none when it is gone.
xcb_window_t topOfTree(xcb_connection_t *c, xcb_window_t root, xcb_window_t window)
{
    xcb_window_t top = window;
    // Climbs one parent a step, each costing a round trip. The limit of 16 bounds the walk should
    // the tree change meanwhile; running into it counts as not found.
    for (int nDepth = 0; nDepth < 16; ++nDepth) {
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, top), nullptr);
        const xcb_window_t parent = tree ? tree->parent : XCB_WINDOW_NONE;
        free(tree);
        if (parent == XCB_WINDOW_NONE)
            return XCB_WINDOW_NONE;
        if (parent == root)
            return top;
        top = parent;
    }
    return XCB_WINDOW_NONE;
}
bool isViewable(xcb_connection_t *c, xcb_window_t window)
{
    xcb_get_window_attributes_reply_t *attributes
        = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    // Viewable means mapped with every ancestor mapped too; a failed request, as for a destroyed
    // window, counts as not viewable.
    const bool bViewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    free(attributes);
    return bViewable;
}

// How long after a hide the screen may still show the window (the
// compositors' fades take a quarter of a second or so), and how long the
// screen must stay unchanged to count as settled: a few frames of a
// compositor at 60 Hz, and more than the fading steps of the slower ones.
constexpr qint64 kHideShownMs = 1000;
constexpr qint64 kSteadyMs = 60;
constexpr int kSettlePollMs = 8;

// Where a top-level window of the program was when it was hidden, and when.
struct HiddenPlace
{
    QRect rcFrame;
    qint64 nAtMs = 0;
};

// One monotonic clock for the hide notes and the settling wait, so that their times can be
// subtracted. It starts at its first use.
QElapsedTimer &hideClock()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock;
}

// GUI thread only.
std::vector<HiddenPlace> g_vecRecentlyHidden;

void noteHidden(const QWindow *pWindow)
{
    // The handle is tested before winId(), which would otherwise create a native window just to
    // ask its id. Child windows are skipped because their top-level window covers their place.
    if (pWindow->parent() || !pWindow->handle() || OwnWindows::isEngineWindow(ScWindow(pWindow->winId())))
        return;
    const qint64 nNow = hideClock().elapsed();
    // Old notes are dropped whenever a new one comes, which keeps the list short without a timer;
    // readers still check the age themselves.
    g_vecRecentlyHidden.erase(std::remove_if(g_vecRecentlyHidden.begin(), g_vecRecentlyHidden.end(),
                                  [nNow](const HiddenPlace &place) { return nNow - place.nAtMs > kHideShownMs; }),
        g_vecRecentlyHidden.end());
    // In the X server's pixels, which a zoomed program's are not.
    const QRect rc = pWindow->frameGeometry();
    // At a ratio of 1.5 a frame at x 101, 201 wide, becomes x 152 and width 302; sizes are rounded
    // up so that the last partly covered column is not lost.
    const qreal dRatio = pWindow->devicePixelRatio();
    const QRect rcFrame(QPoint(qRound(rc.x() * dRatio), qRound(rc.y() * dRatio)),
        QSize(qCeil(rc.width() * dRatio), qCeil(rc.height() * dRatio)));
    if (!rcFrame.isEmpty())
        g_vecRecentlyHidden.push_back(HiddenPlace{rcFrame, nNow});
}

// Sees every window's hide event before the window does; changes nothing.
class HideWatch : public QObject
{
public:
    using QObject::QObject;
    // As a filter on the application it sees the events of all objects on the GUI thread. A widget
    // gets a hide event of its own, which isWindowType() screens out; that test also makes the
    // cast valid. Returning false lets the event go on to its receiver.
    bool eventFilter(QObject *pObject, QEvent *pEvent) override
    {
        if (pEvent->type() == QEvent::Hide && pObject->isWindowType())
            noteHidden(static_cast<QWindow *>(pObject));
        return false;
    }
};

// A compositing manager owns the selection _NET_WM_CM_Sn for its screen n, so an owner means one
// is running. The atom is looked up without creating it: if nobody ever made it, nobody can own
// the selection.
bool compositorRuns(xcb_connection_t *c)
{
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(QX11Info::appScreen());
    xcb_intern_atom_reply_t *atom
        = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(name.size()), name.constData()), nullptr);
    const xcb_atom_t nAtom = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(atom);
    if (nAtom == XCB_ATOM_NONE)
        return false;
    xcb_get_selection_owner_reply_t *owner
        = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, nAtom), nullptr);
    const bool bRuns = owner && owner->owner != XCB_WINDOW_NONE;
    free(owner);
    return bRuns;
}

// The screen's pixels in rc (root coordinates); empty when they cannot be read.
QByteArray screenPixels(xcb_connection_t *c, xcb_window_t root, const QRect &rc)
{
    // The casts to 16 bits need rc clipped to the screen beforehand, as the settling wait does;
    // the server also refuses an area that reaches beyond the root window.
    xcb_get_image_reply_t *image = xcb_get_image_reply(c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, int16_t(rc.x()), int16_t(rc.y()), uint16_t(rc.width()),
            uint16_t(rc.height()), ~0u),
        nullptr);
    QByteArray pixels;
    if (image)
        pixels = QByteArray(reinterpret_cast<const char *>(xcb_get_image_data(image)), xcb_get_image_data_length(image));
    free(image);
    return pixels;
}

// The screen still shows a window the program has hidden.
bool hiddenWindowSeen(xcb_connection_t *c, xcb_window_t root)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    for (QWindow *pWindow : QGuiApplication::topLevelWindows()) {
        // Looks for windows that Qt already counts as hidden while their top-level X window, often
        // the window manager's frame, is still mapped. Those without a handle have nothing on the
        // server to ask about.
        if (pWindow->isVisible() || !pWindow->handle())
            continue;
        const xcb_window_t top = topOfTree(c, root, xcb_window_t(pWindow->winId()));
        if (top != XCB_WINDOW_NONE && isViewable(c, top))
            return true;
    }
    return false;
}
} // namespace

void OwnWindows::addEngineWindow(ScWindow window)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_engineWindows.insert(window);
}

void OwnWindows::removeEngineWindow(ScWindow window)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_engineWindows.erase(window);
}

std::set<ScWindow> OwnWindows::engineWindows()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_engineWindows;
}

bool OwnWindows::isEngineWindow(ScWindow window)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_engineWindows.count(window) != 0;
}

QVector<QWindow *> OwnWindows::programWindows()
{
    QVector<QWindow *> windows;
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return windows;
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        // A window without a handle cannot be registered, so it passes as the program's; testing
        // the handle first keeps winId() from creating one.
        if (!window->isVisible() || (window->handle() && isEngineWindow(ScWindow(window->winId()))))
            continue;
        windows.append(window);
    }
    return windows;
}

// Splits the program's windows in two: programPanels() takes those that float,
// programPlainWindows() the others.
bool OwnWindows::floats(const QWindow *window)
{
    return (window->flags() & Qt::WindowStaysOnTopHint) || window->type() == Qt::Popup
        || window->type() == Qt::ToolTip;
}

QVector<QWindow *> OwnWindows::programPanels()
{
    QVector<QWindow *> panels;
    for (QWindow *window : programWindows()) {
        if (floats(window))
            panels.append(window);
    }
    return panels;
}

QVector<QRect> OwnWindows::programPanelFrames()
{
    QVector<QRect> frames;
    for (QWindow *window : programPanels())
        frames.append(window->frameGeometry());
    return frames;
}

std::vector<ScWindow> OwnWindows::programPlainWindows()
{
    std::vector<ScWindow> windows;
    for (QWindow *window : programWindows()) {
        // Only windows that exist at the X server have an id to give, so those without a handle
        // are left out here, though programWindows() lists them.
        if (!floats(window) && window->handle())
            windows.push_back(ScWindow(window->winId()));
    }
    return windows;
}

// Polls every 2 ms and blocks the calling thread meanwhile. True means nothing hidden is mapped
// any more, or there is no X connection to ask; false means the time ran out. With nMaxMs at 0 it
// looks once.
bool OwnWindows::waitHiddenProgramWindowsGone(int nMaxMs)
{
    xcb_connection_t *c = QX11Info::connection();
    if (!c)
        return true;
    const xcb_window_t root = xcb_window_t(QX11Info::appRootWindow());
    QElapsedTimer clock;
    clock.start();
    while (hiddenWindowSeen(c, root)) {
        if (clock.elapsed() >= nMaxMs)
            return false;
        QThread::msleep(2);
    }
    return true;
}

void OwnWindows::watchHiding()
{
    static bool s_bWatching = false;
    QCoreApplication *pApp = QCoreApplication::instance();
    if (s_bWatching || !qobject_cast<QGuiApplication *>(pApp) || QThread::currentThread() != pApp->thread())
        return;
    // Set only once the filter really goes in, so a call made too early, or from another thread,
    // can be repeated later. Further calls do nothing, and the application owns the filter.
    s_bWatching = true;
    pApp->installEventFilter(new HideWatch(pApp));
}

// An unmapped window can still be on screen while a compositor fades it out, so this compares the
// pixels where windows were hidden until they hold still for 60 ms. Returns false only when the
// deadline passes first. Blocks the GUI thread.
bool OwnWindows::waitHiddenProgramWindowsSettled(int nMaxMs)
{
    xcb_connection_t *c = QX11Info::connection();
    const qint64 nNow = hideClock().elapsed();
    QRect rcArea;
    qint64 nLastHide = -1;
    for (const HiddenPlace &place : g_vecRecentlyHidden) {
        if (nNow - place.nAtMs <= kHideShownMs) {
            // Unites to one bounding rectangle, so two windows far apart also bring the space
            // between them under watch, and any change there counts as unsettled.
            rcArea |= place.rcFrame;
            nLastHide = std::max(nLastHide, place.nAtMs);
        }
    }
    const xcb_window_t root = xcb_window_t(QX11Info::appRootWindow());
    const xcb_screen_t *screen = c ? xcb_setup_roots_iterator(xcb_get_setup(c)).data : nullptr;
    if (screen)
        rcArea &= QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels);
    // With no recent hide on the screen, or without a compositor to fade it, there is nothing to
    // wait for. The compositor is asked last because that takes round trips.
    if (!c || rcArea.isEmpty() || !compositorRuns(c))
        return true;
    // The wait ends at the caller's limit or 1000 ms after the last hide, whichever is earlier.
    // Hidden at 5000, called at 5200 with 500: 5700. Called at 5800 with 500: 6000, not 6300.
    const qint64 nDeadline = std::min(nNow + nMaxMs, nLastHide + kHideShownMs);
    QByteArray lastPixels = screenPixels(c, root, rcArea);
    qint64 nSteadySince = hideClock().elapsed();
    while (!lastPixels.isEmpty()) {
        const qint64 nAt = hideClock().elapsed();
        // Tested before the deadline, so a screen that has just become steady still counts as
        // settled. If a change is seen at 24 ms, the 60 ms start over there, and polling every 8
        // ms finds them complete at about 88.
        if (nAt - nSteadySince >= kSteadyMs)
            return true;
        if (nAt >= nDeadline)
            return false;
        QThread::msleep(kSettlePollMs);
        QByteArray pixels = screenPixels(c, root, rcArea);
        if (pixels != lastPixels) {
            // Each change becomes the new reference, so a slow fade has to stop, not merely pass a
            // step. A failed read gives an empty array, which ends the loop as settled.
            lastPixels = pixels;
            nSteadySince = hideClock().elapsed();
        }
    }
    return true;
}

// Puts window directly below the lowest of the program's windows, not counting except, or on top
// of everything when there are none.
void OwnWindows::stackUnderProgramWindows(ScWindow window, ScWindow except)
{
    xcb_connection_t *c = QX11Info::connection();
    if (!c)
        return;
    const xcb_window_t root = xcb_window_t(QX11Info::appRootWindow());
    std::vector<xcb_window_t> vecTops;
    for (QWindow *pWindow : programWindows()) {
        if (!pWindow->handle() || ScWindow(pWindow->winId()) == except)
            continue;
        // Stacking order exists only among siblings, so each program window is represented by the
        // root's child that holds it, usually its frame.
        const xcb_window_t top = topOfTree(c, root, xcb_window_t(pWindow->winId()));
        if (top != XCB_WINDOW_NONE)
            vecTops.push_back(top);
    }
    const xcb_window_t self = xcb_window_t(window);
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    if (!tree)
        return;
    // Bottom to top.
    const xcb_window_t *pChildren = xcb_query_tree_children(tree);
    const int nChildren = xcb_query_tree_children_length(tree);
    int nLowest = -1;
    int nSelf = -1;
    for (int i = 0; i < nChildren; ++i) {
        // Tested first, so that window never becomes its own sibling even if it is among the
        // program's windows.
        if (pChildren[i] == self)
            nSelf = i;
        else if (nLowest < 0 && std::find(vecTops.begin(), vecTops.end(), pChildren[i]) != vecTops.end())
            nLowest = i;
    }
    const xcb_window_t sibling = nLowest >= 0 ? pChildren[nLowest] : XCB_WINDOW_NONE;
    // Being right below the lowest one, or last when there is none, is already in place, and no
    // request is sent. For A, W, P, Q with P and Q the program's, the lowest is 2 and W is 1:
    // nothing to do. For W, A, P it is 2 against 0, and W moves to just below P.
    const bool bInPlace = nLowest >= 0 ? nSelf == nLowest - 1 : nSelf == nChildren - 1;
    free(tree);
    // A window that is not a direct child of the root cannot be stacked against one, so it is left
    // alone.
    if (bInPlace || nSelf < 0)
        return;
    if (sibling == XCB_WINDOW_NONE) {
        const uint32_t values[] = {XCB_STACK_MODE_ABOVE};
        xcb_configure_window(c, self, XCB_CONFIG_WINDOW_STACK_MODE, values);
    } else {
        const uint32_t values[] = {sibling, XCB_STACK_MODE_BELOW};
        xcb_configure_window(c, self, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
    }
    // The request only waits in the connection's buffer until it is flushed; no reply is read that
    // would send it along.
    xcb_flush(c);
}

} // namespace delmorra
