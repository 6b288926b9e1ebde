#include "WindowHider.h"

#include "RectList.h"
#include "ScreenGrabber.h"
#include "Utility/Log.h"

#include <cstdlib>
#include <iterator>
#include <cstring>
#include <unistd.h>
#include <xcb/composite.h>
#include <xcb/shape.h>

namespace capture {

namespace {

// Places a window held between two pictures, kept one by one; beyond them
// the earlier ones are covered by their bounding box.
constexpr size_t kMaxPlaces = 32;

template <typename T> struct Reply
{
    T *p = nullptr;
    explicit Reply(T *pReply)
        : p(pReply)
    {
    }
    ~Reply() { free(p); }
    Reply(const Reply &) = delete;
    Reply &operator=(const Reply &) = delete;
    T *operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

xcb_atom_t atom(xcb_connection_t *c, const char *pszName)
{
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(strlen(pszName)), pszName), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

AreaRect outerRect(int x, int y, int nWidth, int nHeight, int nBorder)
{
    return AreaRect{x, y, nWidth + 2 * nBorder, nHeight + 2 * nBorder};
}

} // namespace

WindowHider::WindowHider(HiddenWindowsFn fnHidden)
    : m_fnHidden(std::move(fnHidden))
    , m_nOwnPid(uint32_t(getpid()))
{
}

void WindowHider::ensureRedirected(xcb_connection_t *c, xcb_window_t root)
{
    if (m_bRedirectTried)
        return;
    m_bRedirectTried = true;
    m_nPidAtom = atom(c, "_NET_WM_PID");
    m_nClientListAtom = atom(c, "_NET_CLIENT_LIST");
    const xcb_query_extension_reply_t *shape = xcb_get_extension_data(c, &xcb_shape_id);
    m_bShape = shape && shape->present;
    // Asked only of a server that has it: a request of a missing extension
    // closes the connection, and with it every grab of the recording.
    const xcb_query_extension_reply_t *composite = xcb_get_extension_data(c, &xcb_composite_id);
    Reply<xcb_composite_query_version_reply_t> version(composite && composite->present
            ? xcb_composite_query_version_reply(
                c, xcb_composite_query_version(c, XCB_COMPOSITE_MAJOR_VERSION, XCB_COMPOSITE_MINOR_VERSION), nullptr)
            : nullptr);
    if (!version || (version->major_version == 0 && version->minor_version < 2)) {
        Log("Delmorra", 1, "hidden windows: no composition on this X server, they are filled");
        return;
    }
    // Automatic redirection keeps every top-level window's picture whole
    // (also where others cover it) and may be asked by several clients at
    // once; it ends with this connection.
    xcb_generic_error_t *err
        = xcb_request_check(c, xcb_composite_redirect_subwindows_checked(c, root, XCB_COMPOSITE_REDIRECT_AUTOMATIC));
    m_bComposite = err == nullptr;
    if (m_bComposite)
        m_untrusted.init(c);
    if (err)
        Log("Delmorra", 1, "hidden windows: redirection refused (error %d), they are filled", err->error_code);
    free(err);
}

void WindowHider::warmUp(ScreenGrabber &grabber, const AreaRect &source)
{
    if (!m_fnHidden || m_fnHidden().empty())
        return;
    ensureRedirected(grabber.connection(), grabber.root());
    m_background.prepare(grabber, m_bComposite, source, source);
}

bool WindowHider::prepare(ScreenGrabber &grabber)
{
    m_want = m_fnHidden ? m_fnHidden() : HiddenWindows();
    xcb_connection_t *c = grabber.connection();
    if (m_want.empty()) {
        if (m_bWatching)
            watch(c, grabber.root(), false);
        return false;
    }
    ensureRedirected(c, grabber.root());
    if (!m_bWatching)
        watch(c, grabber.root(), true);
    return true;
}

void WindowHider::watch(xcb_connection_t *c, xcb_window_t root, bool bOn)
{
    // The root's properties tell when desktop programs put up a new
    // background picture.
    const uint32_t nMask = bOn ? XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE : 0;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &nMask);
    m_bWatching = bOn;
    m_vecLastStack.clear();
    m_setHiddenClients.clear();
    m_vecPending.clear();
    if (bOn) {
        // Asked after the watch began: every later change comes as an event.
        m_vecLastStack = lookUp(c, root, m_setHiddenClients);
        std::map<xcb_window_t, Trace> mapUnused;
        traceEvents(c, root, m_setHiddenClients, mapUnused);
        return;
    }
    m_untrusted.keepOnly(c, {});
    xcb_flush(c);
    while (xcb_generic_event_t *e = xcb_poll_for_queued_event(c))
        free(e);
}

xcb_window_t WindowHider::topLevelOf(xcb_connection_t *c, xcb_window_t root, xcb_window_t nWindow)
{
    const auto it = m_mapTopLevel.find(nWindow);
    if (it != m_mapTopLevel.end())
        return it->second;
    xcb_window_t nCurrent = nWindow;
    for (int nDepth = 0; nDepth < 32; ++nDepth) {
        Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, nCurrent), nullptr));
        if (!tree)
            return 0; // gone: asked again next time
        if (tree->parent == root || tree->parent == XCB_WINDOW_NONE)
            break;
        nCurrent = tree->parent;
    }
    m_mapTopLevel[nWindow] = nCurrent;
    return nCurrent;
}

uint32_t WindowHider::processOf(xcb_connection_t *c, xcb_window_t nWindow)
{
    const auto it = m_mapPid.find(nWindow);
    if (it != m_mapPid.end())
        return it->second;
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, nWindow, m_nPidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr));
    uint32_t nPid = 0;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply.p) >= 4)
        nPid = *static_cast<const uint32_t *>(xcb_get_property_value(reply.p));
    m_mapPid[nWindow] = nPid;
    return nPid;
}

std::set<xcb_window_t> WindowHider::hiddenTopLevels(xcb_connection_t *c, xcb_window_t root,
    const xcb_get_property_reply_t *pClientList, std::set<xcb_window_t> &setClients,
    std::set<xcb_window_t> &setLetIn)
{
    std::set<xcb_window_t> setHidden;
    for (const uint64_t nWindow : m_want.vecWindows) {
        setClients.insert(xcb_window_t(nWindow));
        if (const xcb_window_t nTop = topLevelOf(c, root, xcb_window_t(nWindow)))
            setHidden.insert(nTop);
    }
    if (!m_want.bOwnProcess)
        return setHidden;
    for (const uint64_t nWindow : m_want.vecLetIn) {
        if (const xcb_window_t nTop = topLevelOf(c, root, xcb_window_t(nWindow)))
            setLetIn.insert(nTop);
    }
    if (!pClientList || pClientList->format != 32)
        return setHidden;
    const auto *pClients = static_cast<const xcb_window_t *>(
        xcb_get_property_value(const_cast<xcb_get_property_reply_t *>(pClientList)));
    const int nClients = xcb_get_property_value_length(pClientList) / 4;
    for (int i = 0; i < nClients; ++i) {
        if (processOf(c, pClients[i]) != m_nOwnPid)
            continue;
        const xcb_window_t nTop = topLevelOf(c, root, pClients[i]);
        if (nTop && !setLetIn.count(nTop)) {
            setHidden.insert(nTop);
            setClients.insert(pClients[i]);
        }
    }
    return setHidden;
}

std::vector<WindowHider::TopWindow> WindowHider::lookUp(
    xcb_connection_t *c, xcb_window_t root, std::set<xcb_window_t> &setClients)
{
    std::vector<TopWindow> vecStack;
    // The stack and the window manager's client list in one wait.
    const xcb_query_tree_cookie_t treeCookie = xcb_query_tree(c, root);
    m_nLookUpStart = treeCookie.sequence;
    xcb_get_property_cookie_t listCookie{};
    if (m_want.bOwnProcess)
        listCookie = xcb_get_property(c, 0, root, m_nClientListAtom, XCB_ATOM_WINDOW, 0, 1u << 12);
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, treeCookie, nullptr));
    Reply<xcb_get_property_reply_t> list(m_want.bOwnProcess ? xcb_get_property_reply(c, listCookie, nullptr) : nullptr);
    if (!tree)
        return vecStack;
    const xcb_window_t *pChildren = xcb_query_tree_children(tree.p);
    const int nChildren = xcb_query_tree_children_length(tree.p);
    // Asked all at once: one wait for the whole stack.
    std::vector<xcb_get_window_attributes_cookie_t> vecAttr(static_cast<size_t>(nChildren));
    std::vector<xcb_get_geometry_cookie_t> vecGeo(static_cast<size_t>(nChildren));
    for (int i = 0; i < nChildren; ++i) {
        vecAttr[size_t(i)] = xcb_get_window_attributes(c, pChildren[i]);
        vecGeo[size_t(i)] = xcb_get_geometry(c, pChildren[i]);
    }
    // Windows re-parented or gone since they were looked up are looked up
    // again.
    const std::set<xcb_window_t> setChildren(pChildren, pChildren + nChildren);
    for (auto it = m_mapTopLevel.begin(); it != m_mapTopLevel.end();)
        it = setChildren.count(it->second) ? std::next(it) : m_mapTopLevel.erase(it);
    if (m_mapPid.size() > 4096)
        m_mapPid.clear();
    std::set<xcb_window_t> setLetIn;
    const std::set<xcb_window_t> setHidden = hiddenTopLevels(c, root, list.p, setClients, setLetIn);
    // The shapes of the hidden ones, also in one wait.
    std::vector<xcb_shape_query_extents_cookie_t> vecShape(static_cast<size_t>(nChildren));
    std::vector<bool> vecShapeAsked(static_cast<size_t>(nChildren), false);
    for (int i = 0; i < nChildren && m_bShape; ++i) {
        if (setHidden.count(pChildren[i])) {
            vecShape[size_t(i)] = xcb_shape_query_extents(c, pChildren[i]);
            vecShapeAsked[size_t(i)] = true;
        }
    }
    for (int i = 0; i < nChildren; ++i) {
        Reply<xcb_get_window_attributes_reply_t> attr(xcb_get_window_attributes_reply(c, vecAttr[size_t(i)], nullptr));
        Reply<xcb_get_geometry_reply_t> geo(xcb_get_geometry_reply(c, vecGeo[size_t(i)], nullptr));
        Reply<xcb_shape_query_extents_reply_t> shape(
            vecShapeAsked[size_t(i)] ? xcb_shape_query_extents_reply(c, vecShape[size_t(i)], nullptr) : nullptr);
        if (!attr || !geo || attr->_class == XCB_WINDOW_CLASS_INPUT_ONLY)
            continue;
        TopWindow w;
        w.nId = pChildren[i];
        w.rc = outerRect(geo->x, geo->y, geo->width, geo->height, geo->border_width);
        w.nBorder = geo->border_width;
        w.rcShape = w.rc;
        // The shape's box lies around the window's inside corner.
        if (shape && shape->bounding_shaped)
            w.rcShape = intersected(w.rc,
                AreaRect{geo->x + geo->border_width + shape->bounding_shape_extents_x,
                    geo->y + geo->border_width + shape->bounding_shape_extents_y,
                    shape->bounding_shape_extents_width, shape->bounding_shape_extents_height});
        w.bViewable = attr->map_state == XCB_MAP_STATE_VIEWABLE;
        w.bHidden = setHidden.count(w.nId) != 0;
        // Menus and tips of this process are no clients; they go by their
        // process mark.
        if (!w.bHidden && m_want.bOwnProcess && attr->override_redirect && !setLetIn.count(w.nId))
            w.bHidden = processOf(c, w.nId) == m_nOwnPid;
        vecStack.push_back(w);
    }
    return vecStack;
}

bool WindowHider::traceEvents(xcb_connection_t *c, xcb_window_t root, const std::set<xcb_window_t> &setClients,
    std::map<xcb_window_t, Trace> &mapTraces)
{
    // Each window's trace starts where the last look-up saw it.
    const auto traceOf = [&](xcb_window_t nWindow) -> Trace & {
        auto it = mapTraces.find(nWindow);
        if (it != mapTraces.end())
            return it->second;
        Trace &t = mapTraces[nWindow];
        for (const TopWindow &w : m_vecLastStack) {
            if (w.nId == nWindow) {
                t.vecPlaces.push_back(w.rc);
                t.bShown = w.bViewable;
            }
        }
        return t;
    };
    // The last place stays last (its size tells a resize), the earlier ones
    // are kept few.
    const auto addPlace = [](Trace &t, const AreaRect &rc) {
        if (t.vecPlaces.size() > kMaxPlaces) {
            const AreaRect last = t.vecPlaces.back();
            keepFew(t.vecPlaces, 0);
            t.vecPlaces.push_back(last);
        }
        t.vecPlaces.push_back(rc);
    };
    // A window moved or restacked while parts of its picture wait for its
    // own drawing (a window manager raises a window it has just shown): the
    // server reports the parts so uncovered of a window without background
    // as drawn while they still hold what the screen showed there, hidden
    // windows included. They are marked again, to be trusted by the drawing
    // that comes after.
    const auto moved = [&](xcb_window_t nWindow, const AreaRect &rc) {
        Trace &t = traceOf(nWindow);
        const bool bResized = !t.vecPlaces.empty()
            && (t.vecPlaces.back().nWidth != rc.nWidth || t.vecPlaces.back().nHeight != rc.nHeight);
        if (bResized || m_untrusted.tracks(nWindow))
            t.bNewPicture = true;
        addPlace(t, rc);
    };
    const auto movedTo = [&](xcb_window_t nWindow, int x, int y) {
        Trace &t = traceOf(nWindow);
        if (!t.vecPlaces.empty())
            addPlace(t, AreaRect{x, y, t.vecPlaces.back().nWidth, t.vecPlaces.back().nHeight});
    };
    // The changes the last look-up may have missed first, then the new ones.
    std::vector<xcb_generic_event_t> vecEvents;
    vecEvents.swap(m_vecPending);
    while (xcb_generic_event_t *e = xcb_poll_for_queued_event(c)) {
        // Errors of requests that had no answer to wait for (a window gone)
        // change nothing; drawing reports and the root's properties go to
        // their keepers.
        if (e->response_type != 0 && !m_untrusted.take(e) && !m_background.take(e))
            vecEvents.push_back(*e);
        free(e);
    }
    for (const xcb_generic_event_t &event : vecEvents) {
        const xcb_generic_event_t *e = &event;
        switch (e->response_type & 0x7f) {
        case XCB_CREATE_NOTIFY: {
            const auto *ev = reinterpret_cast<const xcb_create_notify_event_t *>(e);
            if (ev->parent == root)
                moved(ev->window, outerRect(ev->x, ev->y, ev->width, ev->height, ev->border_width));
            break;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto *ev = reinterpret_cast<const xcb_configure_notify_event_t *>(e);
            if (ev->event == root)
                moved(ev->window, outerRect(ev->x, ev->y, ev->width, ev->height, ev->border_width));
            break;
        }
        case XCB_GRAVITY_NOTIFY: {
            const auto *ev = reinterpret_cast<const xcb_gravity_notify_event_t *>(e);
            if (ev->event == root)
                movedTo(ev->window, ev->x, ev->y);
            break;
        }
        case XCB_REPARENT_NOTIFY: {
            // A hidden client put into a frame hides the frame, also when
            // the frame is gone again by the look-up; the next look-up asks
            // afresh where the hidden windows are.
            const auto *ev = reinterpret_cast<const xcb_reparent_notify_event_t *>(e);
            m_mapTopLevel.clear();
            if (ev->parent == root)
                movedTo(ev->window, ev->x, ev->y);
            else if (setClients.count(ev->window) || m_setHiddenClients.count(ev->window))
                traceOf(ev->parent).bHoldsHidden = true;
            break;
        }
        case XCB_MAP_NOTIFY: {
            const auto *ev = reinterpret_cast<const xcb_map_notify_event_t *>(e);
            if (ev->event == root) {
                Trace &t = traceOf(ev->window);
                t.bShown = t.bNewPicture = true;
            }
            break;
        }
        default:
            break;
        }
        // What the server did once this look-up had begun may be missing
        // from it: the next picture takes it again.
        if (int32_t(e->full_sequence - m_nLookUpStart) >= 0)
            m_vecPending.push_back(event);
    }
    return !vecEvents.empty();
}

std::vector<AreaRect> WindowHider::seenNow(const std::vector<TopWindow> &vecStack, const AreaRect &source) const
{
    // A hidden window's rectangle less every shown window above it.
    std::vector<AreaRect> vecSeen;
    for (size_t i = 0; i < vecStack.size(); ++i) {
        if (!vecStack[i].bHidden || !vecStack[i].bViewable)
            continue;
        std::vector<AreaRect> vecParts;
        addTo(vecParts, intersected(vecStack[i].rcShape, source));
        // A shape is no structure change: one that shrank after the grab
        // still showed in it as it was.
        for (const TopWindow &last : m_vecLastStack) {
            if (last.nId == vecStack[i].nId && last.bHidden && last.rcShape != vecStack[i].rcShape)
                addTo(vecParts, intersected(intersected(last.rcShape, vecStack[i].rc), source));
        }
        for (size_t j = i + 1; j < vecStack.size() && !vecParts.empty(); ++j) {
            if (!vecStack[j].bHidden && vecStack[j].bViewable)
                vecParts = subtracted(vecParts, vecStack[j].rc);
        }
        for (const AreaRect &r : vecParts)
            addTo(vecSeen, r);
    }
    return vecSeen;
}

std::vector<AreaRect> WindowHider::heldSince(const std::vector<TopWindow> &vecStack,
    const std::map<xcb_window_t, Trace> &mapTraces, const AreaRect &source) const
{
    // Every window hidden now or at the last look-up, or holding a hidden
    // client meanwhile, with every place it held; whole, as the stack
    // between the look-ups is not known.
    std::map<xcb_window_t, Trace> mapHeld;
    const auto add = [&](const TopWindow &w) {
        Trace &t = mapHeld[w.nId];
        t.vecPlaces.push_back(w.rcShape);
        t.bShown = t.bShown || w.bViewable;
    };
    for (const TopWindow &w : m_vecLastStack) {
        if (w.bHidden)
            add(w);
    }
    for (const TopWindow &w : vecStack) {
        if (w.bHidden)
            add(w);
    }
    for (const auto &trace : mapTraces) {
        const auto it = mapHeld.find(trace.first);
        if (it == mapHeld.end() && !trace.second.bHoldsHidden)
            continue;
        Trace &t = mapHeld[trace.first];
        t.vecPlaces.insert(t.vecPlaces.end(), trace.second.vecPlaces.begin(), trace.second.vecPlaces.end());
        t.bShown = t.bShown || trace.second.bShown;
    }
    std::vector<AreaRect> vecHeld;
    for (const auto &held : mapHeld) {
        if (!held.second.bShown)
            continue;
        for (const AreaRect &rc : held.second.vecPlaces) {
            const AreaRect part = intersected(rc, source);
            if (!isEmpty(part))
                addTo(vecHeld, part);
        }
    }
    return vecHeld;
}

void WindowHider::fill(const AreaRect &part, uint8_t *pData, int nStride, const FrameMapping &map)
{
    const int x0 = std::max(0, map.toFrameX(part.x)), y0 = std::max(0, map.toFrameY(part.y));
    const int x1 = std::min(map.nWidth, map.toFrameX(part.x + part.nWidth));
    const int y1 = std::min(map.nHeight, map.toFrameY(part.y + part.nHeight));
    for (int y = y0; y < y1; ++y) {
        uint32_t *pRow = reinterpret_cast<uint32_t *>(pData + size_t(y) * nStride);
        std::fill(pRow + x0, pRow + std::max(x0, x1), kFill);
    }
}

bool WindowHider::paintFrom(ScreenGrabber &grabber, const TopWindow &w, const AreaRect &part, uint8_t *pData,
    int nStride, const FrameMapping &map)
{
    const bool bOneToOne = map.nWidth == map.source.nWidth && map.nHeight == map.source.nHeight;
    if (!m_bComposite || !bOneToOne)
        return false;
    xcb_connection_t *c = grabber.connection();
    const xcb_pixmap_t nPixmap = xcb_generate_id(c);
    xcb_composite_name_window_pixmap(c, w.nId, nPixmap);
    uint8_t *pDst = pData + size_t(part.y - map.source.y) * nStride + size_t(part.x - map.source.x) * 4;
    const bool bOk = grabber.readDrawable(
        nPixmap, part.x - w.rc.x, part.y - w.rc.y, part.nWidth, part.nHeight, pDst, nStride);
    xcb_free_pixmap(c, nPixmap);
    return bOk;
}

void WindowHider::markNewPictures(
    xcb_connection_t *c, const std::vector<TopWindow> &vecStack, const std::map<xcb_window_t, Trace> &mapTraces)
{
    std::vector<AreaRect> vecCovered;
    for (const TopWindow &w : vecStack) {
        const auto it = mapTraces.find(w.nId);
        if (w.bHidden || it == mapTraces.end() || !it->second.bNewPicture)
            continue;
        if (vecCovered.empty())
            vecCovered = heldSince(vecStack, mapTraces, AreaRect{-32768, -32768, 65536, 65536});
        std::vector<AreaRect> vecPlaces = it->second.vecPlaces;
        vecPlaces.push_back(w.rc);
        m_untrusted.mark(c, w.nId, w.nBorder, vecPlaces, vecCovered);
    }
}

bool WindowHider::apply(
    ScreenGrabber &grabber, uint8_t *pData, int nStride, const FrameMapping &map, unsigned int nGrabSequence)
{
    m_vecLastHidden.clear();
    if (!m_bWatching)
        return false;
    xcb_connection_t *c = grabber.connection();
    const xcb_window_t root = grabber.root();
    std::set<xcb_window_t> setClients;
    std::vector<TopWindow> vecStack = lookUp(c, root, setClients);
    // The events came before the answers to the look-up: all changes since
    // the last one are in.
    std::map<xcb_window_t, Trace> mapTraces;
    m_untrusted.setGrab(nGrabSequence);
    const bool bChanged = traceEvents(c, root, setClients, mapTraces);
    m_vecLastHidden = bChanged ? heldSince(vecStack, mapTraces, map.source) : seenNow(vecStack, map.source);
    if (bChanged && m_bComposite)
        markNewPictures(c, vecStack, mapTraces);
    std::set<xcb_window_t> setShown;
    for (const TopWindow &w : vecStack) {
        if (w.bViewable && !w.bHidden)
            setShown.insert(w.nId);
    }
    m_untrusted.keepOnly(c, setShown);
    m_vecLastStack = vecStack;
    m_setHiddenClients = std::move(setClients);
    if (!m_vecLastHidden.empty())
        paint(grabber, vecStack, pData, nStride, map);
    const bool bFilled = fillUntrusted(vecStack, pData, nStride, map);
    m_untrusted.settle();
    return bFilled || !m_vecLastHidden.empty();
}

bool WindowHider::fillUntrusted(
    const std::vector<TopWindow> &vecStack, uint8_t *pData, int nStride, const FrameMapping &map)
{
    // The parts of shown windows' pictures that may hold a hidden window,
    // where the picture shows them: painted from them under a hidden window,
    // or on the screen itself where the window lies above.
    bool bFilled = false;
    std::vector<AreaRect> vecAbove;
    for (size_t k = vecStack.size(); k-- > 0;) {
        const TopWindow &w = vecStack[k];
        if (w.bHidden || !w.bViewable)
            continue;
        std::vector<AreaRect> vecSeen = m_untrusted.of(w.nId, w.nBorder, w.rc);
        for (const AreaRect &above : vecAbove)
            vecSeen = subtracted(vecSeen, above);
        for (const AreaRect &r : vecSeen) {
            const AreaRect part = intersected(r, map.source);
            bFilled = bFilled || !isEmpty(part);
            fill(part, pData, nStride, map);
        }
        vecAbove.push_back(w.rc);
    }
    return bFilled;
}

void WindowHider::paint(
    ScreenGrabber &grabber, const std::vector<TopWindow> &vecStack, uint8_t *pData, int nStride, const FrameMapping &map)
{
    // Where hidden windows were the highest shown window takes their place
    // (what its picture may hold of them is filled after); the rest is bare
    // desktop.
    std::vector<AreaRect> vecLeft = m_vecLastHidden;
    for (size_t k = vecStack.size(); k-- > 0 && !vecLeft.empty();) {
        const TopWindow &w = vecStack[k];
        if (w.bHidden || !w.bViewable)
            continue;
        for (const AreaRect &r : vecLeft) {
            const AreaRect part = intersected(r, w.rc);
            if (!isEmpty(part) && !paintFrom(grabber, w, part, pData, nStride, map))
                fill(part, pData, nStride, map);
        }
        vecLeft = subtracted(vecLeft, w.rc);
    }
    paintDesktop(grabber, vecLeft, pData, nStride, map);
}

void WindowHider::paintDesktop(ScreenGrabber &grabber, const std::vector<AreaRect> &vecParts, uint8_t *pData,
    int nStride, const FrameMapping &map)
{
    if (vecParts.empty())
        return;
    std::vector<AreaRect> vecBox = vecParts;
    keepFew(vecBox, 1);
    m_background.prepare(grabber, m_bComposite, vecBox.front(), map.source);
    for (const AreaRect &r : vecParts) {
        if (!m_background.paint(r, pData, nStride, map))
            fill(r, pData, nStride, map);
    }
}

} // namespace capture
